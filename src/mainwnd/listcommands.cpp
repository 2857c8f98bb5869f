// The file list's context menu, its clipboard commands, the window's view for the list-wide commands, and the tip and
// help-index entries of the Help menu.

#include "mainwnd/korvanedlg.h"
#include "mainwnd/windowtr.h"

#include "app/ui/clipboardhelper.h"
#include "controls/programmessagebox.h"
#include "dialogs/modalguard.h"
#include "dialogs/tipdlg.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shellcontextmenu.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/recomputescheduler.h"
#include "session/listclipboardcommands.h"
#include "session/listcommands.h"
#include "toolkit/pathfunctions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace
{

using MainWindow::Tr;

} // namespace

void CKorvaneDlg::AddListCommands(QMenu* help)
{
    // The copy menu of the list's context menu; Ctrl+C on the list runs its last command.
    m_copyMenu = new QMenu(Tr("剪贴板复制"), this);
    m_copyMenu->setObjectName(QStringLiteral("155"));
    static const struct
    {
        int id;
        const char* text;
        bool separatorAfter;
    } copies[] = {
        {kCmdCopyPathname, "路径名(&P)", false},
        {kCmdCopyPathnameWithExtension, "路径名+扩展名(&E)", true},
        {kCmdCopyFilename, "文件名(&N)", false},
        {kCmdCopyFilenameWithExtension, "文件名 + 扩展名(&X)", true},
        {kCmdCopyNewFilename, "新文件名(&N)", false},
        {kCmdCopyNewFilenameWithExtension, "新建文件名 + 扩展名", true},
        {kCmdCopyFilenameAndNewFilename, "文件名+新文件名(&W)", false},
        {kCmdCopyFilenameAndNewFilenameWithExtension, "文件名+新文件名+扩展名(&A)", true},
        {kCmdCopyAllColumns, "全部(&B)\tCtrl+C", false},
    };
    int format = 1;
    for (const auto& copy : copies) {
        AddCommand(m_copyMenu, copy.id, Tr(copy.text), {}, [this, format] { CopyListToClipboard(format); });
        if (copy.separatorAfter)
            m_copyMenu->addSeparator();
        ++format;
    }

    if (help) {
        AddCommand(help, kCmdTipOfTheDay, Tr("每日提示(&T)"), {}, [this] {
            CTipDlg dialog(this);
            RunDialog(dialog);
        });
        // The help's index and search are its contents page here: the browser searches the pages.
        const auto contents = [this] {
            if (QAction* command = Command(kCmdHelpContents))
                command->trigger();
        };
        AddCommand(help, kCmdHelpIndex, Tr("索引(&I)"), {}, contents);
        AddCommand(help, kCmdHelpSearch, Tr("搜索(&S)"), {}, contents);
    }
}

void CKorvaneDlg::RecomputeNow()
{
    m_recompute->RunNow();
}

QString CKorvaneDlg::AskExistingFile(const QString& initialPath, const QString& filters)
{
    QFileDialog dialog(this, QString(), initialPath, filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString CKorvaneDlg::ClipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

bool CKorvaneDlg::SetClipboardText(const QString& text)
{
    return PutClipboardText(text, this);
}

void CKorvaneDlg::OnClearList()
{
    CListCommands(m_session, *this).Clear();
}

void CKorvaneDlg::OnClearUnselected()
{
    CListCommands(m_session, *this).ClearUnselected();
}

void CKorvaneDlg::OnShowOnlyAffected()
{
    CListCommands(m_session, *this).ShowOnlyAffected();
}

void CKorvaneDlg::OnRandomOrder()
{
    CListCommands(m_session, *this).RandomOrder();
}

QString CKorvaneDlg::ListClipboardText(int format)
{
    return CListClipboardCommands(m_session, *this).CopyText(format);
}

bool CKorvaneDlg::CopyListToClipboard(int format)
{
    return CListClipboardCommands(m_session, *this).Copy(format);
}

void CKorvaneDlg::OnSelectFromClipboard()
{
    CListClipboardCommands(m_session, *this).SelectFromClipboard();
}

void CKorvaneDlg::OnListContextMenu(const QStringList& paths, const QPoint& globalPos)
{
    // Not while a run or a list-wide operation holds the rows either: the desktop's trash entry
    // takes the trashed items' rows out of the list.
    if (m_session.IsBusy() || !m_list->selectionModel()->hasSelection())
        return;
    if (paths.isEmpty()) {
        // Every selected item is gone from the disk: only their names can still be copied.
        m_copyMenu->exec(globalPos);
        return;
    }
    CShellContextMenu menu(this);
    menu.SetMessageSink([this](const QString& text) { ShowAppMessageBox(text, MessageBoxFlags::kOk); });
    menu.SetObjects(paths);
    QMenu* own = menu.GetPopupMenu();
    own->addMenu(m_copyMenu);
    for (const int id : {kCmdOpenContainingFolder, kCmdShowFileProperties, kCmdShowExifInfo})
        if (QAction* command = Command(id))
            own->addAction(command);
    own->addSeparator();
    // Items the desktop moved to the trash leave the list; the others stay and are reported.
    connect(&menu, &CShellContextMenu::ItemsTrashed, this, [this](const QStringList& trashed) {
        for (int row = Model().rowCount() - 1; row >= 0; --row)
            if (trashed.contains(Model().GetItemPath(row)))
                Model().DeleteItem(row);
        UpdateItemCounts();
    });
    menu.ShowContextMenu(globalPos);
}

bool CKorvaneDlg::AcceptListDrop()
{
    if (m_session.AcceptsDrop())
        return true;
    // Told after the drop has returned: a message box inside it would hold the file manager's drag
    // until the box is closed.
    QMetaObject::invokeMethod(
        this, [this] { ShowAppMessageBox(CRenameSession::BusyText(), MessageBoxFlags::kOk); }, Qt::QueuedConnection);
    return false;
}
