#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CRenameSession;
class CSYRecentFileList;

/// One item of a menu of recent entries.
struct RecentMenuEntry
{
    int id = 0;
    QString text;
    /// The entry itself: a folder or a favourites file.
    QString path;
};

/// What the recent-entry commands need of a window: its path bar, the quick-access list editor and
/// its menus. UI thread only.
class IRecentEntriesView
{
public:
    virtual ~IRecentEntriesView() = default;

    /// Lists `folder` as if it had been typed into the path bar.
    virtual void GoToFolder(const QString& folder) = 0;
    /// The quick-access list editor over `entries`, at most `maximum` of them, modal; false when it
    /// was cancelled, else `entries` holds the list as edited, in order.
    virtual bool EditQuickAccessList(QStringList& entries, int maximum) = 0;
    /// The quick-access list changed: its menu is built anew.
    virtual void QuickAccessChanged() = 0;
};

/// The commands of the menus of recent entries: the Open button's quick-access favourites and their
/// list editor, the path bar's recent folders, the File menu's recent favourites files. An item's
/// id names the entry it shows: the n-th non-empty entry of its list gets the block's first id + n,
/// whatever empty entries the stored list holds before it. Favourites load through the session's favourites commands.
/// UI thread only.
class CRecentEntryCommands
{
public:
    /// Opens a recent favourites file (the application's own open, which also keeps the list);
    /// false when it could not.
    using OpenFile = std::function<bool(const QString& path)>;

    static constexpr int kQuickAccessFirstId = 33050;
    static constexpr int kQuickAccessEditorId = 33099;
    static constexpr int kRecentFolderFirstId = 33100;
    static constexpr int kNoRecentFoldersId = 33149;
    /// The first recent file's id, and the id of the item saying the list is empty.
    static constexpr int kRecentFileFirstId = 57616;
    /// One block of items holds at most this many entries.
    static constexpr int kMaxEntries = 49;

    /// The commands own the two lists; `view` is borrowed and must outlive them.
    CRecentEntryCommands(CRenameSession& session, std::unique_ptr<CSYRecentFileList> quickAccess,
                         std::unique_ptr<CSYRecentFileList> recentFolders, IRecentEntriesView& view);
    ~CRecentEntryCommands();

    /// The Open button's quick-access favourites and the path bar's recent folders as the settings
    /// hold them.
    static std::unique_ptr<CSYRecentFileList> ReadQuickAccessList();
    static std::unique_ptr<CSYRecentFileList> ReadRecentFolderList();
    CSYRecentFileList& QuickAccessList() const { return *m_quickAccess; }
    CSYRecentFileList& RecentFolderList() const { return *m_recentFolders; }

    // ---- quick access ----
    /// The entry the quick-access item `commandId` opens; "" for any other id.
    QString QuickAccessEntry(int commandId) const;
    /// Whether the item `commandId` shows the favourite loaded now.
    bool IsCurrentQuickAccess(int commandId) const;
    /// A quick-access item chosen: the editor's opens the editor, an entry's loads that favourite
    /// (a file that is gone is reported and the criteria stay as they are).
    void OnQuickAccess(int commandId);
    /// Opens the list editor with every entry, the last one included; on OK the list becomes the
    /// editor's, in its order, and the view is told.
    void EditQuickAccess();

    // ---- recent folders ----
    /// The items of the recent-folders menu: one per non-empty entry (the window shows the item
    /// kNoRecentFoldersId when there is none).
    QList<RecentMenuEntry> RecentFolderMenu() const;
    /// The folder the item `commandId` goes to; "" for any other id.
    QString RecentFolder(int commandId) const;
    /// Goes to the folder of the item `commandId`; nothing for another id.
    void OnRecentFolder(int commandId);

    // ---- recent favourites files ----
    /// The recent files (borrowed, may be null) and how they are opened (none: the favourites
    /// commands load them).
    void SetRecentFiles(CSYRecentFileList* list, OpenFile open);
    /// The items of the recent-files menu: "&n name" per non-empty entry, id kRecentFileFirstId + its
    /// index (the window shows a disabled item kRecentFileFirstId when there is none).
    QList<RecentMenuEntry> RecentFileMenu() const;
    /// Opens a recent favourites file as SetRecentFiles says.
    void OpenRecentFile(const QString& path);

private:
    CRenameSession& m_session;
    std::unique_ptr<CSYRecentFileList> m_quickAccess;
    std::unique_ptr<CSYRecentFileList> m_recentFolders;
    IRecentEntriesView& m_view;
    CSYRecentFileList* m_recentFiles = nullptr;
    OpenFile m_openRecentFile;
};
