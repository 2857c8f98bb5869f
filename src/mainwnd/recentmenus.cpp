// The menus of recent entries: the Open button's quick-access favourites (with their list editor),
// the path bar's recent folders, and the File menu's recent favourites files.
#include "mainwnd/korvanedlg.h"

#include "app/syrecentfilelist.h"
#include "dialogs/dialoglist.h"
#include "engine/favouritecommands.h"
#include "mainwnd/commandids.h"
#include "session/recententrycommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace
{

static_assert(CRecentEntryCommands::kQuickAccessFirstId == kCmdQuickAccessFirst &&
              CRecentEntryCommands::kQuickAccessEditorId == kCmdEditQuickAccess &&
              CFavouriteCommands::kQuickAccessFirstId == kCmdQuickAccessFirst &&
              CFavouriteCommands::kQuickAccessEditorId == kCmdEditQuickAccess);
static_assert(CRecentEntryCommands::kRecentFolderFirstId == kCmdRecentFolderFirst &&
              CRecentEntryCommands::kNoRecentFoldersId == kCmdNoRecentFolders &&
              CRecentEntryCommands::kRecentFileFirstId == kCmdNoRecentFiles);

} // namespace

/// The window as the recent-entry commands see it.
class CKorvaneDlg::RecentEntriesView final : public QObject, public IRecentEntriesView
{
public:
    explicit RecentEntriesView(CKorvaneDlg& dlg)
        : QObject(&dlg)
        , m_dlg(dlg)
        , m_commands(dlg.m_session, *dlg.m_shortcuts, *dlg.m_recentFolders, *this)
    {}
    CRecentEntryCommands& Commands() { return m_commands; }

    void GoToFolder(const QString& folder) override
    {
        m_dlg.m_pathBox->setText(folder);
        m_dlg.OnPathEntered();
    }
    bool EditQuickAccessList(QStringList& entries, int maximum) override
    {
        CDialogList dialog(&m_dlg);
        dialog.title = tr("Quick Access");
        dialog.label = tr(".kvn files:");
        dialog.resetText = tr("Remove All");
        dialog.description = tr("Manage .kvn files for quick access. Add, delete, move up or down in the list.");
        dialog.helpTopic = QStringLiteral("::/quickaccess.htm");
        dialog.maximumRows = maximum;
        dialog.rows = entries;
        dialog.editingAllowed = true;
        dialog.browseButton = true;
        if (m_dlg.RunDialog(dialog) != QDialog::Accepted)
            return false;
        entries = dialog.rows;
        return true;
    }
    void QuickAccessChanged() override { m_dlg.BuildQuickAccessMenu(); }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("CKorvaneDlg", text); }

    CKorvaneDlg& m_dlg;
    CRecentEntryCommands m_commands;
};

CRecentEntryCommands& CKorvaneDlg::RecentEntries()
{
    // Made on first use, once the lists have been read: the menu bar is built before them.
    Q_ASSERT(m_shortcuts && m_recentFolders);
    if (m_recentEntries == nullptr)
        m_recentEntries = new RecentEntriesView(*this);
    return m_recentEntries->Commands();
}

void CKorvaneDlg::BuildQuickAccessMenu()
{
    if (m_quickAccessMenu == nullptr) {
        m_quickAccessMenu = new QMenu(this);
        connect(m_quickAccessMenu, &QMenu::aboutToShow, this, &CKorvaneDlg::UpdateQuickAccessChecks);
        if (auto* button = findChild<QPushButton*>(QStringLiteral("1412")))
            button->setMenu(m_quickAccessMenu);
    }
    m_quickAccessMenu->clear();
    for (const QuickAccessMenuItem& item : m_session.Favourites()->QuickAccessMenu()) {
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
    // By the item's id, which names its entry: the place of an item in the menu need not be the
    // place of its entry in the list.
    for (QAction* action : m_quickAccessMenu->actions())
        if (action->isCheckable())
            action->setChecked(RecentEntries().IsCurrentQuickAccess(action->objectName().toInt()));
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
    // An entry whose file is gone is reported as not found; the criteria stay as they are.
    RecentEntries().OnQuickAccess(commandId);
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
    for (const RecentMenuEntry& item : RecentEntries().RecentFolderMenu()) {
        QAction* action = m_recentFoldersMenu->addAction(item.text);
        const int id = item.id;
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, [this, id] { OnRecentFolder(id); });
    }
    if (m_recentFoldersMenu->isEmpty()) {
        QAction* none = m_recentFoldersMenu->addAction(tr("No recent folders"));
        none->setObjectName(QString::number(CRecentEntryCommands::kNoRecentFoldersId));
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
    RecentEntries().OnRecentFolder(commandId);
}

void CKorvaneDlg::SetRecentFiles(CSYRecentFileList* list, std::function<bool(const QString&)> open)
{
    RecentEntries().SetRecentFiles(list, std::move(open));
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
    // The menu bar is built before the lists are read: until then the list shows as empty.
    const QList<RecentMenuEntry> items =
        m_shortcuts && m_recentFolders ? RecentEntries().RecentFileMenu() : QList<RecentMenuEntry>();
    for (const RecentMenuEntry& item : items) {
        QAction* action = m_recentFilesMenu->addAction(item.text);
        action->setObjectName(QString::number(item.id));
        const QString path = item.path;
        connect(action, &QAction::triggered, this, [this, path] { RecentEntries().OpenRecentFile(path); });
    }
    if (m_recentFilesMenu->isEmpty()) {
        QAction* none = m_recentFilesMenu->addAction(tr("空的"));
        none->setObjectName(QString::number(CRecentEntryCommands::kRecentFileFirstId));
        none->setEnabled(false);
    }
}

void CKorvaneDlg::OnLoadFavourite(const QString& path)
{
    m_session.Favourites()->OnLoadFavourite(path);
}
