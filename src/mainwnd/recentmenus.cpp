/*
 * Fills three menus from the session's recent-entry lists and turns a click on an item back into a
 * call on the session. The quick-access and recent-folders menus are created on their first build
 * and hung on the buttons named "1412" and "1413" when these are found; the recent-files menu
 * becomes a submenu of the File menu passed in. The folder and file menus are refilled each time
 * they are about to open, while opening the quick-access menu only refreshes its check marks, so a
 * changed favourites list needs a call to BuildQuickAccessMenu().
 */
#include "mainwnd/recentmenus.h"

#include "app/syrecentfilelist.h"
#include "dialogs/dialoglist.h"
#include "engine/favouritecommands.h"
#include "mainwnd/commandids.h"
#include "mainwnd/windowtr.h"
#include "session/renamesession.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace
{

// Quick-access item ids come from CFavouriteCommands but are handed to CRecentEntryCommands, so
// both must number them alike and agree with the window's command ids. A mismatch stops the build.
static_assert(CRecentEntryCommands::kQuickAccessFirstId == kCmdQuickAccessFirst &&
              CRecentEntryCommands::kQuickAccessEditorId == kCmdEditQuickAccess &&
              CFavouriteCommands::kQuickAccessFirstId == kCmdQuickAccessFirst &&
              CFavouriteCommands::kQuickAccessEditorId == kCmdEditQuickAccess);
// The first recent-file id equals kCmdNoRecentFiles, so the placeholder of an empty list carries
// the id that numbers the first file.
static_assert(CRecentEntryCommands::kRecentFolderFirstId == kCmdRecentFolderFirst &&
              CRecentEntryCommands::kNoRecentFoldersId == kCmdNoRecentFolders &&
              CRecentEntryCommands::kRecentFileFirstId == kCmdNoRecentFiles);

using MainWindow::Tr;

} // namespace

// The window is the Qt parent and deletes this object. The session is held by reference and must
// stay alive as long as a menu can open or be clicked.
CRecentMenus::CRecentMenus(QWidget& window, CRenameSession& session, std::function<void(const QString&)> goToFolder,
                           std::function<int(QDialog&)> runDialog)
    : QObject(&window)
    , m_window(window)
    , m_session(session)
    , m_goToFolder(std::move(goToFolder))
    , m_runDialog(std::move(runDialog))
{}

// The dialog edits its own `rows`; `entries` is overwritten only when it is accepted, so a cancel
// returns false and leaves the caller's list as it was.
bool CRecentMenus::EditQuickAccessList(QStringList& entries, int maximum)
{
    CDialogList dialog(&m_window);
    dialog.title = Tr("Quick Access");
    dialog.label = Tr(".kvn files:");
    dialog.resetText = Tr("Remove All");
    dialog.description = Tr("Manage .kvn files for quick access. Add, delete, move up or down in the list.");
    dialog.helpTopic = QStringLiteral("::/quickaccess.htm");
    dialog.maximumRows = maximum;
    dialog.rows = entries;
    dialog.editingAllowed = true;
    dialog.browseButton = true;
    if (m_runDialog(dialog) != QDialog::Accepted)
        return false;
    entries = dialog.rows;
    return true;
}

void CRecentMenus::BuildQuickAccessMenu()
{
    // The menu object is made once and reused, so the button keeps its menu and aboutToShow is
    // connected a single time however often the list is rebuilt.
    if (m_quickAccessMenu == nullptr) {
        m_quickAccessMenu = new QMenu(&m_window);
        connect(m_quickAccessMenu, &QMenu::aboutToShow, this, &CRecentMenus::UpdateQuickAccessChecks);
        if (auto* button = m_window.findChild<QPushButton*>(QStringLiteral("1412")))
            button->setMenu(m_quickAccessMenu);
    }
    // Clearing deletes the actions the menu owns together with their connections, so a rebuild
    // never leaves an old handler behind.
    m_quickAccessMenu->clear();
    for (const QuickAccessMenuItem& item : m_session.Favourites()->QuickAccessMenu()) {
        QAction* action = item.separator ? m_quickAccessMenu->addSeparator() : m_quickAccessMenu->addAction(item.text);
        action->setObjectName(QString::number(item.id));
        if (item.separator)
            continue;
        // The editor item opens a dialog and stands for no favourite, so it gets no check mark;
        // UpdateQuickAccessChecks() skips it by this flag.
        action->setCheckable(item.id != CFavouriteCommands::kQuickAccessEditorId);
        const int id = item.id;
        // Qt flips a checkable action when it is clicked, whatever the command then does; the true
        // mark is set again when the menu next opens.
        connect(action, &QAction::triggered, this, [this, id] { m_session.RecentEntries()->OnQuickAccess(id); });
    }
    UpdateQuickAccessChecks();
}

void CRecentMenus::UpdateQuickAccessChecks()
{
    if (m_quickAccessMenu == nullptr)
        return;
    // By the item's id, which names its entry: the place of an item in the menu need not be the
    // place of its entry in the list.
    for (QAction* action : m_quickAccessMenu->actions())
        if (action->isCheckable())
            action->setChecked(m_session.RecentEntries()->IsCurrentQuickAccess(action->objectName().toInt()));
}

void CRecentMenus::BuildRecentFoldersMenu()
{
    if (m_recentFoldersMenu == nullptr) {
        m_recentFoldersMenu = new QMenu(&m_window);
        // Folders are added from several places (the path box, Jump to Path): the menu is made
        // afresh whenever it opens.
        connect(m_recentFoldersMenu, &QMenu::aboutToShow, this, &CRecentMenus::BuildRecentFoldersMenu);
        if (auto* button = m_window.findChild<QPushButton*>(QStringLiteral("1413")))
            button->setMenu(m_recentFoldersMenu);
    }
    m_recentFoldersMenu->clear();
    for (const RecentMenuEntry& item : m_session.RecentEntries()->RecentFolderMenu()) {
        QAction* action = m_recentFoldersMenu->addAction(item.text);
        const int id = item.id;
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, [this, id] { m_session.RecentEntries()->OnRecentFolder(id); });
    }
    if (m_recentFoldersMenu->isEmpty()) {
        QAction* none = m_recentFoldersMenu->addAction(Tr("No recent folders"));
        none->setObjectName(QString::number(CRecentEntryCommands::kNoRecentFoldersId));
    }
}

// Has to run before BuildRecentFilesMenu(), which uses the submenu without a null check.
void CRecentMenus::AddRecentFilesMenu(QMenu* fileMenu)
{
    m_recentFilesMenu = fileMenu->addMenu(Tr("最近文件"));
    m_recentFilesMenu->setObjectName(QStringLiteral("RecentFiles"));
    connect(m_recentFilesMenu, &QMenu::aboutToShow, this, &CRecentMenus::BuildRecentFilesMenu);
    BuildRecentFilesMenu();
}

void CRecentMenus::BuildRecentFilesMenu()
{
    m_recentFilesMenu->clear();
    // The menu bar is built before the lists are read: until then the list shows as empty.
    const QList<RecentMenuEntry> items =
        m_session.RecentEntries() != nullptr ? m_session.RecentEntries()->RecentFileMenu() : QList<RecentMenuEntry>();
    for (const RecentMenuEntry& item : items) {
        QAction* action = m_recentFilesMenu->addAction(item.text);
        action->setObjectName(QString::number(item.id));
        const QString path = item.path;
        // The path is captured, not the id, so a click opens the file whose text was shown even if
        // the list has changed since the menu was filled.
        connect(action, &QAction::triggered, this, [this, path] { m_session.RecentEntries()->OpenRecentFile(path); });
    }
    if (m_recentFilesMenu->isEmpty()) {
        QAction* none = m_recentFilesMenu->addAction(Tr("空的"));
        none->setObjectName(QString::number(CRecentEntryCommands::kRecentFileFirstId));
        none->setEnabled(false);
    }
}
