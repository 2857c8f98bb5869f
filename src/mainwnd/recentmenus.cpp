// The menus of recent entries: the Open button's quick-access favourites (with their list editor),
// the path bar's recent folders, and the File menu's recent favourites files.
#include "mainwnd/korvanedlg.h"

#include "app/syrecentfilelist.h"
#include "dialogs/dialoglist.h"
#include "mainwnd/commandids.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace
{

constexpr int kRecentFolderFirstId = kCmdRecentFolderFirst;
constexpr int kNoRecentFoldersId = kCmdNoRecentFolders;
constexpr int kNoRecentFilesId = kCmdNoRecentFiles;
/// Ids of one block of entries run from its first id to first id + 48.
constexpr int kMaxEntryIndex = 48;

} // namespace

void CKorvaneDlg::BuildQuickAccessMenu()
{
    if (m_quickAccessMenu == nullptr) {
        m_quickAccessMenu = new QMenu(this);
        connect(m_quickAccessMenu, &QMenu::aboutToShow, this, &CKorvaneDlg::UpdateQuickAccessChecks);
        if (auto* button = findChild<QPushButton*>(QStringLiteral("1412")))
            button->setMenu(m_quickAccessMenu);
    }
    m_quickAccessMenu->clear();
    for (const QuickAccessMenuItem& item : m_favourites->QuickAccessMenu()) {
        QAction* action = item.separator ? m_quickAccessMenu->addSeparator() : m_quickAccessMenu->addAction(item.text);
        action->setObjectName(QString::number(item.id));
        if (item.separator)
            continue;
        action->setCheckable(item.id != CFavouriteCommands::kQuickAccessEditorId);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { OnQuickAccess(id); });
    }
    UpdateQuickAccessChecks();
}

void CKorvaneDlg::UpdateQuickAccessChecks()
{
    if (m_quickAccessMenu == nullptr)
        return;
    // An entry's place in the menu is its place in the list: empty entries stand only at the end.
    const QString current = m_favourites->CurrentPath();
    const QList<QAction*> actions = m_quickAccessMenu->actions();
    for (int index = 0; index < actions.size(); ++index) {
        const QString entry = index < m_shortcuts->GetSize() ? m_shortcuts->GetEntry(index) : QString();
        if (actions.at(index)->isCheckable())
            actions.at(index)->setChecked(!entry.isEmpty() && entry == current);
    }
}

void CKorvaneDlg::ShowQuickAccessMenu()
{
    if (m_quickAccessMenu == nullptr)
        BuildQuickAccessMenu();
    if (auto* button = findChild<QPushButton*>(QStringLiteral("1412")))
        button->showMenu();
}

void CKorvaneDlg::OnQuickAccess(int commandId)
{
    if (commandId == CFavouriteCommands::kQuickAccessEditorId) {
        OnQuickAccessEditor();
        return;
    }
    // An entry whose file is gone is reported as not found; the criteria stay as they are.
    m_favourites->OnQuickAccess(commandId);
}

void CKorvaneDlg::OnQuickAccessEditor()
{
    // Every entry, the last one included (the list's own GetEntries() leaves the last one out).
    QStringList entries;
    for (int index = 0; index < m_shortcuts->GetSize(); ++index)
        if (!m_shortcuts->GetEntry(index).isEmpty())
            entries << m_shortcuts->GetEntry(index);
    CDialogList dialog(this);
    dialog.title = tr("Quick Access");
    dialog.label = tr(".kvn files:");
    dialog.resetText = tr("Remove All");
    dialog.description = tr("Manage .kvn files for quick access. Add, delete, move up or down in the list.");
    dialog.helpTopic = QStringLiteral("::/quickaccess.htm");
    dialog.maximumRows = m_shortcuts->GetSize();
    dialog.rows = entries;
    dialog.editingAllowed = true;
    dialog.browseButton = true;
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    for (int index = 0; index < m_shortcuts->GetSize(); ++index)
        m_shortcuts->Remove(0);
    // Added from the last to the first: each goes to the top, so the list ends in the editor's order.
    for (qsizetype index = dialog.rows.size() - 1; index >= 0; --index)
        m_shortcuts->Add(dialog.rows.at(index));
    BuildQuickAccessMenu();
}

void CKorvaneDlg::BuildRecentFoldersMenu()
{
    if (m_recentFoldersMenu == nullptr) {
        m_recentFoldersMenu = new QMenu(this);
        // Folders are added from several places (the path box, Jump to Path): the menu is made
        // afresh whenever it opens.
        connect(m_recentFoldersMenu, &QMenu::aboutToShow, this, &CKorvaneDlg::BuildRecentFoldersMenu);
        if (auto* button = findChild<QPushButton*>(QStringLiteral("1413")))
            button->setMenu(m_recentFoldersMenu);
    }
    m_recentFoldersMenu->clear();
    int position = 0;
    for (int index = 0; index < m_recentFolders->GetSize(); ++index) {
        const QString folder = m_recentFolders->GetEntry(index);
        if (folder.isEmpty())
            continue;
        QAction* action = m_recentFoldersMenu->addAction(folder);
        const int id = kRecentFolderFirstId + position++;
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, [this, id] { OnRecentFolder(id); });
    }
    if (position == 0) {
        QAction* none = m_recentFoldersMenu->addAction(tr("No recent folders"));
        none->setObjectName(QString::number(kNoRecentFoldersId));
    }
}

void CKorvaneDlg::ShowRecentFoldersMenu()
{
    if (m_recentFoldersMenu == nullptr)
        BuildRecentFoldersMenu();
    if (auto* button = findChild<QPushButton*>(QStringLiteral("1413")))
        button->showMenu();
}

void CKorvaneDlg::OnRecentFolder(int commandId)
{
    const int index = commandId - kRecentFolderFirstId;
    if (commandId == kNoRecentFoldersId || index < 0 || index > kMaxEntryIndex || index >= m_recentFolders->GetSize())
        return;
    const QString folder = m_recentFolders->GetEntry(index);
    if (folder.isEmpty())
        return;
    m_pathBox->setText(folder);
    OnPathEntered();
}

void CKorvaneDlg::SetRecentFiles(CSYRecentFileList* list, std::function<bool(const QString&)> open)
{
    m_recentFiles = list;
    m_openRecentFile = std::move(open);
    m_favourites->SetRecentFiles(list);
}

void CKorvaneDlg::AddRecentFilesMenu(QMenu* fileMenu)
{
    m_recentFilesMenu = fileMenu->addMenu(tr("最近文件"));
    m_recentFilesMenu->setObjectName(QStringLiteral("RecentFiles"));
    connect(m_recentFilesMenu, &QMenu::aboutToShow, this, &CKorvaneDlg::BuildRecentFilesMenu);
    BuildRecentFilesMenu();
}

void CKorvaneDlg::BuildRecentFilesMenu()
{
    m_recentFilesMenu->clear();
    for (int index = 0; m_recentFiles != nullptr && index < m_recentFiles->GetSize(); ++index) {
        const QString path = m_recentFiles->GetEntry(index);
        if (path.isEmpty())
            continue;
        QAction* action = m_recentFilesMenu->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(m_recentFiles->GetDisplayName(index)));
        action->setObjectName(QString::number(kNoRecentFilesId + index));
        connect(action, &QAction::triggered, this, [this, path] {
            // The application opens it: a file that is gone is reported and leaves the list.
            if (m_openRecentFile)
                m_openRecentFile(path);
            else
                OnLoadFavourite(path);
        });
    }
    if (m_recentFilesMenu->isEmpty()) {
        QAction* none = m_recentFilesMenu->addAction(tr("空的"));
        none->setObjectName(QString::number(kNoRecentFilesId));
        none->setEnabled(false);
    }
}

void CKorvaneDlg::OnLoadFavourite(const QString& path)
{
    m_favourites->OnLoadFavourite(path);
}
