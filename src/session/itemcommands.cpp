#include "session/itemcommands.h"

#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "session/sessionscreen.h"
#include "session/sessiontr.h"

using Session::Tr;

namespace
{

// The program's message box flags that the engine's set does not name.
constexpr unsigned kOkCancel = 0x1;
constexpr unsigned kIconWarning = 0x30;

// Each removal question is asked once per run: a confirmed kind is not asked again.
bool g_removeFromListConfirmed = false;
bool g_removeFromDiskConfirmed = false;

} // namespace

CItemCommands::CItemCommands(CRenameSession& session, ISessionScreen& screen)
    : m_session(session)
    , m_screen(screen)
    , m_trash(DeleteToRecycleBin)
{}

void CItemCommands::ResetRemovalQuestions()
{
    g_removeFromListConfirmed = false;
    g_removeFromDiskConfirmed = false;
}

bool CItemCommands::RefuseWhileBusy()
{
    if (!m_session.IsBusy())
        return false;
    m_screen.ShowMessage(CRenameSession::BusyText(), MessageBoxFlags::kOk);
    return true;
}

int CItemCommands::SingleSelectedRow() const
{
    return m_session.SingleSelectedRow();
}

int CItemCommands::MoveItem(int from, int to)
{
    if (from == to || RefuseWhileBusy() || !m_session.Rows().SwapItems(from, to))
        return 0;
    m_screen.ShowRow(to);
    return 1;
}

void CItemCommands::MoveUp()
{
    if (const int row = SingleSelectedRow(); row > 0)
        MoveItem(row, row - 1);
}

void CItemCommands::MoveDown()
{
    if (const int row = SingleSelectedRow(); row >= 0 && row + 1 < m_session.Rows().rowCount())
        MoveItem(row, row + 1);
}

void CItemCommands::MoveToTop()
{
    if (const int row = SingleSelectedRow(); row > 0)
        MoveItem(row, 0);
}

void CItemCommands::MoveToBottom()
{
    if (const int row = SingleSelectedRow(); row >= 0)
        MoveItem(row, m_session.Rows().rowCount() - 1);
}

void CItemCommands::SwapSelected()
{
    const QList<int> rows = m_session.SelectedRows();
    if (rows.size() == 2)
        MoveItem(rows[0], rows[1]);
}

int CItemCommands::RemoveSelected(bool alsoFromDisk)
{
    const QList<int> selected = m_session.SelectedRows();
    if (selected.isEmpty() || RefuseWhileBusy())
        return 0;
    bool& confirmed = alsoFromDisk ? g_removeFromDiskConfirmed : g_removeFromListConfirmed;
    if (!confirmed) {
        const QString question =
            alsoFromDisk ? Tr("从列表和磁盘中删除选定的项目。\r\n\r\n注意：对象将从磁盘中删除。")
                         : Tr("从列表中删除所选项目。\r\n\r\n注意：对象不会从磁盘中删除，而只是从列表中删除。\r\n\r\n"
                              "要从磁盘和列表中删除，请使用 SHIFT + DEL");
        if (m_screen.ShowMessage(question, MessageBoxFlags::kIconInformation | kOkCancel) != MessageBoxFlags::kIdOk)
            return 0; // Cancel removes nothing, and the question comes again next time
        confirmed = true;
    }

    QList<int> remove;
    if (!alsoFromDisk) {
        remove = selected;
    } else {
        // Files only, and only to the trash: nothing is deleted outright. A row leaves the list
        // only when its file went; the rest stay and are reported.
        QStringList paths;
        QList<int> fileRows;
        QStringList kept;
        for (const int row : selected) {
            if (m_session.Rows().IsItemFolder(row)) {
                kept << Tr("“%1”是文件夹，未删除。").arg(m_session.Rows().GetItemPath(row));
                continue;
            }
            paths << m_session.Rows().GetItemPath(row);
            fileRows << row;
        }
        m_screen.SetWaitCursor(true);
        const RecycleResult result = m_trash(paths);
        m_screen.SetWaitCursor(false);
        for (int i = 0; i < fileRows.size(); ++i)
            if (result.trashed.contains(paths[i]))
                remove << fileRows[i];
        for (const Failure& failure : result.failures)
            kept << failure.message;
        if (!kept.isEmpty()) {
            m_screen.ShowMessage(Tr("%1 个项目已移到回收站，%2 个项目未删除：\r\n\r\n")
                                         .arg(remove.size())
                                         .arg(selected.size() - remove.size()) +
                                     kept.join(QStringLiteral("\r\n")),
                                 kIconWarning);
        }
    }

    m_screen.SetWaitCursor(true);
    // From the bottom up, so that a removed row does not move the rows still to be removed.
    for (auto row = remove.crbegin(); row != remove.crend(); ++row)
        m_session.Rows().DeleteItem(*row);
    m_screen.SetWaitCursor(false);
    m_screen.RowCountChanged();
    return static_cast<int>(remove.size());
}
