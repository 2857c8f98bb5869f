// The folder and path commands of the main window: the folder tree's menu and its copy commands,
// Up to Parent, Jump to Path, selecting a folder by path (a network folder later, off the UI
// thread), and the items dropped on the file list.

#include "mainwnd/korvanedlg.h"
#include "mainwnd/windowtr.h"
#include "session/recententrycommands.h"

#include "app/filehelpers.h"
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "app/timedcall.h"
#include "dialogs/jumptopath.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/desktoplauncher.h"
#include "filelist/ui/droppedfiles.h"
#include "filelist/ui/foldertreemodel.h"
#include "filelist/ui/shellcontextmenu.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/criteriabinding.h"
#include "mainwnd/folderaccess.h"
#include "mainwnd/kvnstatusbar.h"
#include "mainwnd/recomputescheduler.h"
#include "platform/settingsstore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>

namespace
{

using MainWindow::Tr;

/// "/a/b/" and "/a/b" name one folder.
QString CleanFolder(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void CKorvaneDlg::SetDesktopLauncher(std::shared_ptr<IDesktopLauncher> launcher)
{
    m_launcher = std::move(launcher);
}

// ---- the folder tree's menu ----

void CKorvaneDlg::OnTreeContextMenu(const QString& folder, const QPoint& globalPos)
{
    m_treeMenuFolder = folder;
    if (folder.isEmpty())
        return;
    CShellContextMenu menu(this, m_launcher);
    menu.SetObjects(folder);
    menu.SetMessageSink([this](const QString& text) { ShowAppMessageBox(text, MessageBoxFlags::kOk); });
    QMenu* popup = menu.GetPopupMenu();
    QMenu* copy = popup->addMenu(Tr("剪贴板复制"));
    copy->addAction(Command(kCmdCopyTreePath));
    copy->addAction(Command(kCmdPasteTreePathToNewLocation));
    popup->addSeparator();
    // While the menu is open the folder it is for looks selected; the tree's current folder (the
    // one listed) does not change, and the selection comes back when the menu closes.
    QItemSelectionModel* selection = m_tree->selectionModel();
    const QItemSelection before = selection->selection();
    const QModelIndex clicked = TreeIndexOf(folder, globalPos);
    if (clicked.isValid())
        selection->select(clicked, QItemSelectionModel::ClearAndSelect);
    // The commands run from their own actions when chosen; a desktop entry is run by the menu.
    menu.ShowContextMenu(globalPos);
    if (clicked.isValid())
        selection->select(before, QItemSelectionModel::ClearAndSelect);
}

QModelIndex CKorvaneDlg::TreeIndexOf(const QString& folder, const QPoint& globalPos) const
{
    const CFolderTreeModel* model = m_tree->FolderModel();
    const QModelIndex under = m_tree->indexAt(m_tree->viewport()->mapFromGlobal(globalPos));
    if (under.isValid() && model->PathOf(under) == folder)
        return under;
    // A menu opened from the keyboard: the folder's item among those shown.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            if (model->PathOf(child) == folder)
                return child;
            if (m_tree->isExpanded(child))
                pending << child;
        }
    }
    return {};
}

void CKorvaneDlg::OnCopyTreePath()
{
    if (!m_treeMenuFolder.isEmpty())
        QGuiApplication::clipboard()->setText(m_treeMenuFolder);
}

void CKorvaneDlg::OnPasteTreePathToNewLocation()
{
    if (!m_treeMenuFolder.isEmpty())
        SetNewLocationFolder(m_treeMenuFolder);
}

void CKorvaneDlg::SetNewLocationFolder(const QString& folder)
{
    KorvaneCriteria criteria = m_session.Criteria();
    criteria.newLocationPath = folder;
    m_binding->SetValue(criteria);
    OnCriteriaChanged(PanelId::NewLocation);
}

// ---- going to a folder ----

void CKorvaneDlg::OnUpToParent()
{
    QString folder = m_tree->SelectedFolder();
    if (folder.isEmpty())
        folder = m_pathBox->text().trimmed();
    if (folder.isEmpty())
        return;
    const QString current = CleanFolder(folder);
    const QString parent = QFileInfo(current).path();
    if (parent == current)
        return;
    if (SelectTreeFolder(parent).isEmpty()) {
        SetStatusText(Tr("找不到文件夹：%1").arg(parent), true);
        return;
    }
    SetStatusText(Tr("Moved up to parent folder: ") + parent, false);
}

void CKorvaneDlg::OnJumpToPath()
{
    CJumpToPath dialog(this);
    dialog.SetPath(m_tree->SelectedFolder());
    if (RunDialog(dialog) != QDialog::Accepted) {
        SetStatusText(Tr("跳转到路径被取消"), false);
        return;
    }
    const QString path = dialog.Path();
    // The tree falls back to the nearest folder above a path it cannot reach; that is no jump to
    // the path, so it is reported as a failure rather than as done.
    const QString selected = m_folders->CheckFolder(path) ? SelectTreeFolder(path) : QString();
    if (selected.isEmpty() || CleanFolder(selected) != CleanFolder(path)) {
        SetStatusText(Tr("无法跳转到 ") + path, true);
        return;
    }
    SetStatusText(Tr("Jumped to ") + path, false);
    m_session.RecentEntries()->RecentFolderList().Add(selected);
}

bool CKorvaneDlg::SelectTreePath(const QString& path, bool select)
{
    if (path.isEmpty())
        return false;
    if (CFolderAccess::IsNetworkPath(path)) {
        // A network folder may not answer for a long while: the tree is not touched now, and the
        // queued go-to asks for it with a time-out once the window runs.
        m_folders->DeferGoTo(path);
        return false;
    }
    if (!select && !m_folders->CheckFolder(path))
        return false;
    return !SelectTreeFolder(path).isEmpty();
}

// ---- dropped items ----

void CKorvaneDlg::OnListDrop(const QStringList& paths, const QList<int>& kinds, bool ctrlHeld)
{
    QList<DroppedItem> items;
    for (qsizetype index = 0; index < paths.size(); ++index)
        items.push_back({paths[index], kinds.value(index) != kDropKindFile});
    // Ctrl replaces what the list shows. A drop the session refuses was refused by AcceptListDrop
    // before its items were read; one made during a listing joins the rows at its end.
    m_session.Drop(items, ctrlHeld);
}

void CKorvaneDlg::OnItemsDropped(const QStringList& files, bool folders)
{
    SetStatusText(QString(), false);
    m_statusBar->SetBusy(false);
    // Dropped files join the selection once the drop is complete (the rows are sorted then): a
    // rename right after the drop acts on them and on what the user had selected, never on a row
    // that merely happens to be first.
    if (m_options.autoSelectAfterDrop != 0) {
        const QSet<QString> dropped(files.begin(), files.end());
        QItemSelection selection;
        int current = -1;
        for (int row = 0; row < Model().rowCount(); ++row) {
            if (!dropped.contains(Model().GetItemPath(row)))
                continue;
            selection.select(Model().index(row, 0), Model().index(row, Model().columnCount() - 1));
            if (current < 0)
                current = row;
        }
        if (current >= 0) {
            m_list->selectionModel()->select(selection, QItemSelectionModel::Select);
            m_list->selectionModel()->setCurrentIndex(Model().index(current, 0), QItemSelectionModel::NoUpdate);
        }
        if (folders)
            QMetaObject::invokeMethod(
                this, [this] { SelectAll(); }, Qt::QueuedConnection);
    }
    UpdateItemCounts();
    m_recompute->Request();
}
