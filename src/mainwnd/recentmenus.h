#pragma once

#include "session/recententrycommands.h"

#include <QObject>

#include <functional>

class CRenameSession;
class QDialog;
class QMenu;
class QWidget;

/// The main window's menus of recent entries over the session's recent-entry commands: the Open
/// button's (1412) quick-access favourites with their list editor, the path bar's (1413) recent
/// folders, and the File menu's recent favourites files. Every item keeps its command id as its
/// objectName. It is the view the commands speak to. A child of `window`. UI thread only.
class CRecentMenus final : public QObject, public IRecentEntriesView
{
public:
    /// `goToFolder` lists a folder as if typed into the path bar; `runDialog` runs a modal dialog
    /// as the window runs its own.
    CRecentMenus(QWidget& window, CRenameSession& session, std::function<void(const QString&)> goToFolder,
                 std::function<int(QDialog&)> runDialog);

    /// Adds the "最近文件" submenu to `fileMenu`; it shows as empty until the session's recent
    /// lists are read.
    void AddRecentFilesMenu(QMenu* fileMenu);
    /// Rebuilds the Open button's drop-down menu of quick-access favourites.
    void BuildQuickAccessMenu();
    /// Rebuilds the path bar's drop-down menu of recent folders.
    void BuildRecentFoldersMenu();
    QMenu* QuickAccessMenu() const { return m_quickAccessMenu; }
    QMenu* RecentFoldersMenu() const { return m_recentFoldersMenu; }
    QMenu* RecentFilesMenu() const { return m_recentFilesMenu; }

    // IRecentEntriesView
    void GoToFolder(const QString& folder) override { m_goToFolder(folder); }
    bool EditQuickAccessList(QStringList& entries, int maximum) override;
    void QuickAccessChanged() override { BuildQuickAccessMenu(); }

private:
    void UpdateQuickAccessChecks();
    void BuildRecentFilesMenu();

    QWidget& m_window;
    CRenameSession& m_session;
    std::function<void(const QString&)> m_goToFolder;
    std::function<int(QDialog&)> m_runDialog;
    QMenu* m_quickAccessMenu = nullptr;
    QMenu* m_recentFoldersMenu = nullptr;
    QMenu* m_recentFilesMenu = nullptr;
};
