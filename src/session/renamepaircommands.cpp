/*
 * Import and Clear replace or drop the pairs the session holds, tell the view, and have the names
 * computed again. SelectImportedItems looks up the rows in those pairs by name and folder, turns
 * hits and misses into the selection, recomputes, and leaves it to the view to drop the unaffected
 * rows.
 */
#include "session/renamepaircommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renamepairs.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "session/sessionscreen.h"
#include "session/sessiontr.h"

#include <QFileInfo>
#include <QItemSelectionModel>

using Session::Tr;

CRenamePairCommands::CRenamePairCommands(CRenameSession& session, ISessionScreen& screen, IRenamePairsView& view)
    : m_session(session)
    , m_screen(screen)
    , m_view(view)
{}

bool CRenamePairCommands::RefuseWhileBusy()
{
    if (!m_session.IsBusy())
        return false;
    m_screen.ShowMessage(CRenameSession::BusyText(), MessageBoxFlags::kOk);
    return true;
}

void CRenamePairCommands::Import(QString& rememberedPath)
{
    // A remembered file whose folder is gone is forgotten before the dialog opens.
    if (!rememberedPath.isEmpty() && !QFileInfo::exists(QFileInfo(rememberedPath).absolutePath()))
        rememberedPath.clear();
    const QString chosen =
        m_screen.AskExistingFile(rememberedPath, Tr("文本文件 (*.txt);;逗号分隔文件(*.csv);;所有文件 (*)"));
    if (chosen.isEmpty())
        return;
    // Kept even when the read below fails, so the next dialog can start at this file.
    rememberedPath = chosen;
    m_screen.SetStatusText(QStringLiteral("Importing Pairs from ") + QFileInfo(chosen).fileName(), false);
    // A file that cannot be read leaves no pairs either.
    CRenamePairs pairs;
    const Result<int> read = pairs.ReadRenamePairsFile(chosen);
    // The pairs viewer's "File:" line and the indicator's tip name the file the pairs came from.
    pairs.renamePairsPath = chosen;
    m_session.SetRenamePairs(std::move(pairs));
    m_view.PairsChanged();
    if (!read) {
        m_screen.ShowMessage(read.Message(), MessageBoxFlags::kIconError);
        return;
    }
    m_screen.RecomputeNow();
    // Set last, so that it replaces any text the recompute puts in the status line.
    m_screen.SetStatusText(Tr("已导入 %1 对。请根据导入的列表选择要重命名的项目。").arg(read.Value()), false);
}

void CRenamePairCommands::View()
{
    const CRenamePairs& pairs = m_session.RenamePairs();
    if (!pairs.IsEmpty())
        m_view.ShowPairs(pairs);
}

void CRenamePairCommands::SelectImportedItems()
{
    const CRenamePairs& pairs = m_session.RenamePairs();
    // Without pairs the command ends silently; the busy message appears only when there is
    // something to look up.
    if (pairs.IsEmpty() || RefuseWhileBusy())
        return;
    QList<int> found;
    QList<int> missing;
    bool escaped = false;
    {
        KeyReleaseWatch watch(m_session.CancelSource());
        // The row count is read again after each row: the loop lets events through.
        for (int row = 0; row < m_session.Rows().rowCount(); ++row) {
            QString newName;
            const bool hit =
                pairs.Lookup(m_session.Rows().GetItemName(row), m_session.Rows().GetItemFolderPath(row), newName);
            (hit ? found : missing).append(row);
            // Checked after the row is filed. With hits on rows 1 and 3 of five and Escape seen at
            // row 2, `found` is {1} and `missing` is {0, 2}; rows 3 and 4 keep their selection.
            if (watch.IsDown()) {
                escaped = true;
                break;
            }
        }
    }
    ChangeSelection(found, missing);
    if (escaped)
        return;
    if (m_session.Selection().hasSelection()) {
        // Must come before the view filters: which rows count as affected depends on names
        // computed for the new selection.
        m_screen.RecomputeNow();
        m_view.ShowOnlyAffectedRows();
    } else {
        m_screen.ShowMessage(Tr("没有找到/选择任何项目"), MessageBoxFlags::kOk);
    }
}

void CRenamePairCommands::Clear()
{
    m_session.ClearRenamePairs();
    m_view.PairsChanged();
    m_screen.ShowMessage(Tr("导入双的数据已被删除。"), MessageBoxFlags::kIconInformation);
    m_screen.RecomputeNow();
}

void CRenamePairCommands::ChangeSelection(const QList<int>& select, const QList<int>& deselect)
{
    const CFileListModel& rows = m_session.Rows();
    const int lastColumn = rows.columnCount() - 1;
    const auto rowsOf = [&rows, lastColumn](const QList<int>& list) {
        QItemSelection selection;
        // Spans column 0 to the last, because Qt's isRowSelected() needs every selectable column
        // of a row selected.
        for (const int row : list)
            selection.select(rows.index(row, 0), rows.index(row, lastColumn));
        return selection;
    };
    // Plain Deselect and Select leave rows in neither list alone, which an interrupted lookup
    // relies on.
    m_session.Selection().select(rowsOf(deselect), QItemSelectionModel::Deselect);
    m_session.Selection().select(rowsOf(select), QItemSelectionModel::Select);
}
