#pragma once

#include "engine/criteria.h"
#include "engine/favouritesfile.h"

#include <QList>
#include <QString>

class CSYRecentFileList;

/// What the favourites commands need of the main window. The main window fills it; the commands
/// never touch a widget. UI thread only.
class IFavouriteWindow
{
public:
    virtual ~IFavouriteWindow() = default;

    /// The criteria as the panels hold them now (the controls taken into the value first).
    virtual KorvaneCriteria CurrentCriteria() = 0;
    /// Shows `criteria` in every panel after a load (`fromFile`) or after File New: the panel
    /// titles, highlights and Special status follow them. The window then selects the folder
    /// tree's first top-level folder when nothing is selected, and after a load from a file lets
    /// the detached criteria window close the panes of inactive criteria.
    virtual void ShowCriteria(const KorvaneCriteria& criteria, bool fromFile) = 0;
    /// The option Store Favourite Pathnames.
    virtual bool StoreFavouritePathnames() const = 0;
    /// The folder selected in the folder tree; empty when nothing is selected or the item is no
    /// file-system folder.
    virtual QString SelectedFolder() const = 0;
    /// Selects `folder` in the folder tree, expanding the tree down to it.
    virtual void SelectStoredFolder(const QString& folder) = 0;
    /// Status-bar pane 1: the current favourite's file name.
    virtual void SetFavouriteStatusText(const QString& text) = 0;
    /// Status-bar pane 2; `flash` shows the text in the alert colour.
    virtual void SetStatusText(const QString& text, bool flash) = 0;
    virtual void SetWindowTitle(const QString& title) = 0;
    /// Enables the Revert button 1160 (nothing disables it again).
    virtual void EnableRevertButton() = 0;
    /// The file dialog for opening a favourites file (it must exist), starting at `initialPath`,
    /// filter CFavouriteCommands::kFileFilter, default suffix CFavouriteCommands::kExtension;
    /// empty when cancelled.
    virtual QString AskOpenFavourite(const QString& initialPath) = 0;
    /// The same dialog for saving; it asks before an existing file is replaced.
    virtual QString AskSaveFavourite(const QString& initialPath) = 0;
    /// A message box with an error text.
    virtual void ShowError(const QString& message) = 0;
};

/// One item of the quick-access menu of the Open button.
struct QuickAccessMenuItem
{
    int id = 0;
    QString text;
    bool separator = false;
    /// The entry is the current favourite.
    bool checked = false;
};

/// The favourites commands of the main window — File New, Open, Save, Save As, Revert, the
/// recent-file menu and the quick-access menu — around the current favourite path, with their
/// status texts, window title and recent lists. Failures are reported, never passed off as
/// success: a file that is missing or cannot be used leaves the criteria and the current path as
/// they were, and a save that fails leaves the title, pane 1 and the recent list unchanged.
/// UI thread only.
class CFavouriteCommands
{
public:
    /// `recentFiles`: the application's recent favourites, fed by every successful save and load
    /// of a file; `quickAccess`: the quick-access list of the Open button. Neither is owned;
    /// either may be null.
    CFavouriteCommands(IFavouriteWindow& window, CSYRecentFileList* recentFiles, CSYRecentFileList* quickAccess);

    /// The file last loaded or saved; empty when there is none.
    QString CurrentPath() const { return m_currentPath; }
    /// The recent list that every successful save and load feeds (not owned; may be null).
    void SetRecentFiles(CSYRecentFileList* recentFiles) { m_recentFiles = recentFiles; }
    /// Sets the current favourite path without loading it (the value kept from the last run).
    void SetCurrentPath(const QString& path) { m_currentPath = path; }
    bool IsRevertButtonEnabled() const { return m_revertEnabled; }

    /// Loads `path` into the panels, or the defaults of every criterion for an empty path (the
    /// current path is then emptied). A file that loads becomes the current favourite and enters
    /// the recent list; pane 1 and the title show it, and with Store Favourite Pathnames on and
    /// `selectStoredFolder` set the tree goes to its stored folder unless that is a network
    /// path. A file that is missing or cannot be used changes nothing and comes back as the reason.
    Result<> LoadFavourite(const QString& path, bool selectStoredFolder);
    /// Saves the panels' criteria to `path` (with the tree's folder when Store Favourite
    /// Pathnames is on). Only a save that succeeded enables Revert, enters the recent list and
    /// shows the file in pane 1 and the title.
    Result<> SaveFavourite(const QString& path);

    /// File New: empties the current path and loads the defaults; no question, no status text.
    void OnFileNew();
    /// File Open: the file dialog, then the load and its report in pane 2.
    void OnFileOpen();
    /// File Save: Save As when there is no current favourite, else saves it.
    void OnFileSave();
    /// File Save As: the file dialog, then the save; the chosen file becomes the current
    /// favourite only when it was saved.
    void OnFileSaveAs();
    /// Reloads the current favourite (the defaults when there is none). A file that is gone is
    /// reported as not found and changes nothing.
    void RevertFavourite();
    /// Whether the Revert command is enabled: exactly while there is a current favourite.
    bool OnUpdateRevertFavourite() const { return !m_currentPath.isEmpty(); }
    /// The Revert button 1160.
    void OnRevertButton() { RevertFavourite(); }
    /// A favourites file chosen from the recent-file menu: loaded, going to its stored folder,
    /// and reported in pane 2.
    void OnLoadFavourite(const QString& path);

    /// The quick-access menu: one item per non-empty entry of the quick-access list (its file
    /// name, id kQuickAccessFirstId + position, checked when it is the current favourite), a
    /// separator when there is any, then the list editor's item kQuickAccessEditorId.
    QList<QuickAccessMenuItem> QuickAccessMenu() const;
    /// A quick-access entry chosen: loads the entry of index `commandId` - kQuickAccessFirstId as
    /// OnLoadFavourite does; an index outside the list or an empty entry does nothing. The list
    /// editor (kQuickAccessEditorId) is the window's.
    void OnQuickAccess(int commandId);

    /// The text after the last "/" of `path` (empty without "/").
    static QString FileNamePart(const QString& path);
    /// The window title for the favourite `path`: "name - Korvane", or "Korvane" alone.
    static QString WindowTitle(const QString& path);

    static constexpr const char* kExtension = "kvn";
    static constexpr const char* kFileFilter = "Korvane Favourites (*.kvn)";
    static constexpr int kQuickAccessFirstId = 33050;
    static constexpr int kQuickAccessEditorId = 33099;
    static constexpr int kQuickAccessSeparatorBase = 33008;

private:
    /// The start of the file dialogs: forgets a current favourite whose folder is gone, and
    /// returns the current favourite, else the documents folder (with "file.kvn" in it when saving).
    QString DialogStartPath(bool forSave);
    /// Loads `path`, going to its stored folder, and reports it in pane 2: `loadedText`, "not
    /// found", or the reason in a message box and `failedText` (with the path as its %1).
    void LoadAndReport(const QString& path, const QString& loadedText, const char* failedText);
    void ShowLoaded(const QString& path);

    IFavouriteWindow& m_window;
    CSYRecentFileList* m_recentFiles;
    CSYRecentFileList* m_quickAccess;
    QString m_currentPath;
    bool m_revertEnabled = false;
};
