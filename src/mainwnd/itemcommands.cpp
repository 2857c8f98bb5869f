// The commands on rows of the file list: renaming one row in place, tracing its new name, moving,
// swapping and removing rows (from the list, or to the trash as well), and the commands on the first
// selected item (its folder on the desktop, its properties, its EXIF data).

#include "mainwnd/korvanedlg.h"
#include "mainwnd/windowtr.h"

#include "app/filehelpers.h"
#include "controls/programmessagebox.h"
#include "dialogs/modalguard.h"
#include "dialogs/viewercommands.h"
#include "engine/renamerun.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/desktoplauncher.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/recomputescheduler.h"
#include "session/itemcommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>
#include <QUrl>

#include <algorithm>

namespace
{

using MainWindow::Tr;

/// Why a typed name cannot be a name in the item's folder; "" when it can. "/" would put the item
/// into another folder, and "." and ".." name the folder itself and the one above it.
QString TypedNameProblem(const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Tr("“%1”不能用作名称。").arg(name);
    if (name.contains(u'/') || name.contains(QChar(0)))
        return Tr("名称“%1”无效：名称中不能包含字符 /。").arg(name);
    return {};
}

} // namespace

int CKorvaneDlg::ShowMessage(const QString& text, unsigned flags)
{
    const CModalDialogGuard guard;
    return ShowAppMessageBox(text, flags);
}

void CKorvaneDlg::SetWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CKorvaneDlg::ShowRow(int row)
{
    m_list->scrollTo(Model().index(row, 0));
}

void CKorvaneDlg::RowCountChanged()
{
    UpdateItemCounts();
}

void CKorvaneDlg::ResetRemovalQuestions()
{
    CItemCommands::ResetRemovalQuestions();
}

// ---- building ----

void CKorvaneDlg::AddItemCommands(QMenu* edit)
{
    edit->addSeparator();
    AddCommand(edit, kCmdManualRename, Tr("手动重命名对象(&M)\tF2"), {}, [this] { OnManualRename(); });
    AddCommand(edit, kCmdDebugNewName, Tr("调试新建名称(&N)"), {}, [this] { OnDebugNewName(); });
    AddCommand(edit, kCmdMoveItemUp, Tr("向上移动所选项目(&T)\tCtrl+Alt+Up"), {}, [this] { OnMoveItemUp(); });
    AddCommand(edit, kCmdMoveItemDown, Tr("向下移动选定项目(&D)\tCtrl+Alt+Down"), {}, [this] { OnMoveItemDown(); });
    AddCommand(edit, kCmdMoveItemToTop, Tr("移动所选项目到顶部(&H)\tCtrl+Alt+PgUp"), {}, [this] { OnMoveItemTop(); });
    AddCommand(edit, kCmdMoveItemToBottom, Tr("所选项目移动到底部(&F)\tCtrl+Alt+PgDn"), {},
               [this] { OnMoveItemBottom(); });
    AddCommand(edit, kCmdSwapSelectedItems, Tr("交换所选两个项目(&S)\tCtrl+Alt+S"), {},
               [this] { SwapSelectedItems(); });
    AddCommand(edit, kCmdRemoveSelectedItems, Tr("从列表中删除所选项目(&R)\t Delete"), {},
               [this] { RemoveSelectedItems(false); });

    // The folder tree's menu, Up to Parent and the file list's menu (their menus add them).
    AddCommand(nullptr, kCmdCopyTreePath, Tr("路径名(&P)"), {}, [this] { OnCopyTreePath(); });
    AddCommand(nullptr, kCmdPasteTreePathToNewLocation, Tr("路径名，并粘贴到当前位置 (13)(&A)"), {},
               [this] { OnPasteTreePathToNewLocation(); });
    AddCommand(nullptr, kCmdUpToParentFolder, Tr("上一级文件夹"), {}, [this] { OnUpToParent(); });
    AddCommand(nullptr, kCmdOpenContainingFolder, Tr("打开包含文件夹"), {}, [this] { OnOpenContainingFolder(); });
    AddCommand(nullptr, kCmdShowFileProperties, Tr("显示文件属性列表"), {}, [this] { OnShowFileProperties(); });
    AddCommand(nullptr, kCmdShowExifInfo, Tr("显示 EXIF 信息（.JPG 文件）"), {}, [this] { OnShowExifInfo(); });
}

void CKorvaneDlg::ConnectItemCommands()
{
    // Manual rename and Debug New Name are for exactly one row.
    const auto updateSingle = [this] {
        const bool single = SingleSelectedRow() >= 0;
        for (const int id : {kCmdManualRename, kCmdDebugNewName})
            if (QAction* action = Command(id))
                action->setEnabled(single);
    };
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, updateSingle);
    connect(&Model(), &QAbstractItemModel::modelReset, this, updateSingle);
    updateSingle();

    // Shift+Delete, which names no command, while the list itself has the focus (never in its name
    // editor); the window's key handling gives the list its other keys.
    auto* removeFromDisk = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), m_list);
    removeFromDisk->setContext(Qt::WidgetShortcut);
    connect(removeFromDisk, &QShortcut::activated, this, [this] { RemoveSelectedItems(true); });

    // Queued: the editor ends inside a focus change, and the run after it shows dialogs.
    connect(m_list, &CShellListCtrl::LabelEdited, this, &CKorvaneDlg::OnListEndLabelEdit, Qt::QueuedConnection);
    DropMode drops;
    drops.mask = DropMode::kFiles | DropMode::kFolders | DropMode::kCallback;
    drops.dropped = [this](const QStringList& paths, const QList<int>& kinds, bool ctrlHeld) {
        OnListDrop(paths, kinds, ctrlHeld);
    };
    drops.accept = [this] { return AcceptListDrop(); };
    m_list->SetDropMode(drops);
}

// ---- selection ----

QList<int> CKorvaneDlg::SelectedRowList() const
{
    return m_session.SelectedRows();
}

int CKorvaneDlg::SingleSelectedRow() const
{
    return m_session.SingleSelectedRow();
}

void CKorvaneDlg::SelectOnlyRow(int row)
{
    const QItemSelection selection(Model().index(row, 0), Model().index(row, Model().columnCount() - 1));
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_list->selectionModel()->setCurrentIndex(Model().index(row, 0), QItemSelectionModel::NoUpdate);
}

// ---- renaming one row ----

void CKorvaneDlg::OnManualRename()
{
    const int row = SingleSelectedRow();
    if (row < 0 || m_session.IsListing())
        return;
    m_list->EditLabel(row);
}

void CKorvaneDlg::OnListEndLabelEdit(int row, const QString& text)
{
    if (row < 0 || row >= Model().rowCount() || text.isEmpty() || text == Model().GetItemName(row))
        return;
    if (const QString problem = TypedNameProblem(text); !problem.isEmpty()) {
        ShowAppMessageBox(problem, kMbIconWarning);
        return;
    }
    if (RefuseWhileListing())
        return;
    // The typed name renames that row alone, even when the editor was opened with several rows
    // selected.
    SelectOnlyRow(row);
    ItemUpdate update;
    update.newName = text;
    Model().UpdateItem(row, std::move(update));
    const std::optional<RenameRunResult> result = RunRenameCommand(RenameRunKind::RenameInPlace);
    if ((!result || result->processed == 0) && row < Model().rowCount()) {
        // Nothing was renamed (the run said why): the row shows its name unchanged again.
        ItemUpdate reset;
        reset.resetChanges = true;
        reset.name = Model().GetItemName(row);
        Model().UpdateItem(row, std::move(reset));
    }
    m_recompute->Request();
}

void CKorvaneDlg::OnDebugNewName()
{
    const QList<int> rows = SelectedRowList();
    if (rows.isEmpty())
        return;
    m_session.TraceNewName(rows.first());
    m_recompute->Request();
}

// ---- moving rows ----

int CKorvaneDlg::MoveItem(int from, int to)
{
    return CItemCommands(m_session, *this).MoveItem(from, to);
}

void CKorvaneDlg::OnMoveItemUp()
{
    CItemCommands(m_session, *this).MoveUp();
}

void CKorvaneDlg::OnMoveItemDown()
{
    CItemCommands(m_session, *this).MoveDown();
}

void CKorvaneDlg::OnMoveItemTop()
{
    CItemCommands(m_session, *this).MoveToTop();
}

void CKorvaneDlg::OnMoveItemBottom()
{
    CItemCommands(m_session, *this).MoveToBottom();
}

void CKorvaneDlg::SwapSelectedItems()
{
    CItemCommands(m_session, *this).SwapSelected();
}

// ---- removing rows ----

int CKorvaneDlg::RemoveSelectedItems(bool alsoFromDisk)
{
    return CItemCommands(m_session, *this).RemoveSelected(alsoFromDisk);
}

// ---- the first selected item ----

void CKorvaneDlg::OnOpenContainingFolder()
{
    const QList<int> rows = SelectedRowList();
    if (rows.isEmpty())
        return;
    // For a folder this is the folder above it.
    const QString folder = QFileInfo(Model().GetItemPath(rows.first())).absolutePath();
    const std::shared_ptr<IDesktopLauncher> launcher = m_launcher ? m_launcher : std::make_shared<CDesktopLauncher>();
    if (!launcher->OpenUrl(QUrl::fromLocalFile(folder)))
        ShowAppMessageBox(Tr("无法打开文件夹 ") + folder, kMbOk);
}

void CKorvaneDlg::OnShowFileProperties()
{
    const QList<int> rows = SelectedRowList();
    if (!rows.isEmpty())
        ShowFileProperties(this, Model().GetItemPath(rows.first()));
}

void CKorvaneDlg::OnShowExifInfo()
{
    const QList<int> rows = SelectedRowList();
    if (!rows.isEmpty())
        ShowExifProperties(this, Model().GetItemPath(rows.first()));
}
