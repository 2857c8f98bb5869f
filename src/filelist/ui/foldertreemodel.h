#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <memory>
#include <vector>

/// One sub-folder as a listing found it.
struct FolderEntry
{
    QString name;
    QString path;
    QString canonicalPath;      ///< symbolic links resolved ("" when they cannot be)
    bool hidden = false;        ///< the name starts with "."
    bool loop = false;          ///< a link back to the folder itself or a folder above it: never opened
    bool hasSubFolders = false; ///< whether the entry gets an expand button
    /// False: hasSubFolders is a guess (true) until the tree model has looked inside the entry.
    bool subFoldersChecked = true;
};

/// The sub-folders of one folder, or why there are none.
struct FolderListing
{
    bool ok = false;
    QString error{};
    std::vector<FolderEntry> entries{};
};

/// Lists the sub-folders of `path` (hidden ones included, in name order). `ancestors` holds the
/// resolved paths of the folder and of every folder above it; an entry that resolves to one of them
/// is marked as a loop. Once listing has taken longer than a second the remaining entries are given
/// an expand button without looking inside them. Blocking; runs on a worker thread.
///
/// Entries in `networkMounts` (mount points of network file systems) are not looked into at all: a
/// dead server would hang every question about them. They get an expand button, and their own
/// listing, with its time-out, finds out whether they answer.
FolderListing ListSubFolders(const QString& path, const QStringList& ancestors, const QSet<QString>& networkMounts);
/// ListSubFolders with the network mounts that /proc/self/mountinfo names.
FolderListing ListSubFolders(const QString& path, const QStringList& ancestors);
/// ListSubFolders without looking inside the entries: each that is no loop and no network mount gets
/// an expand button and `subFoldersChecked` false. A sibling of a million files costs nothing here.
FolderListing ListFolderNames(const QString& path, const QStringList& ancestors, const QSet<QString>& networkMounts);
/// Whether the folder at `path` holds a sub-folder (or a link to one), hidden ones included; false
/// when it cannot be read. Stops at the first one. Blocking.
bool HasSubFolders(const QString& path);

/// The mount points of network file systems (NFS, SMB/CIFS, SSHFS, ...) as the kernel lists them;
/// reading the list asks no file system anything.
QSet<QString> NetworkMountPoints();

/// The folder tree's own model: top-level folders (the root "/", the home folder, mounted volumes),
/// below them folders only, each folder's children read when it is first expanded and read again
/// after it was collapsed. Listing runs on a worker thread; while it runs the folder shows one
/// placeholder child ("Loading..."). The children arrive with their names first; whether each has
/// sub-folders of its own (its expand button) is looked up afterwards, off the UI thread, so a
/// sibling of many files does not hold up the folder being opened. A listing that does not answer within the time-out
/// (a dead network mount) is given up: the folder closes again, keeps its button, and is not asked again while the
/// stuck listing still hangs. Symbolic links that lead back up the tree are shown but never opened. UI thread only.
class CFolderTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    using Lister = std::function<FolderListing(const QString& path, const QStringList& ancestors)>;
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit CFolderTreeModel(QObject* parent = nullptr);
    ~CFolderTreeModel() override;

    using SubFolderCheck = std::function<bool(const QString& path)>;
    /// Replaces the listing function (tests put a slow or failing one in).
    void SetLister(Lister lister) { m_lister = std::move(lister); }
    /// Replaces the look inside a child for sub-folders (HasSubFolders; tests put a slow one in).
    void SetSubFolderCheck(SubFolderCheck check) { m_subFolderCheck = std::move(check); }
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int Timeout() const { return m_timeoutMs; }
    void SetWaitText(const QString& text) { m_waitText = text; }
    QString WaitText() const { return m_waitText; }

    /// Adds a top-level folder shown as `label` (its path when empty); nothing for a path already there.
    QModelIndex AddRoot(const QString& path, const QString& label = {});
    /// "/" and the home folder at once; the mounted volumes follow when they have been read off the
    /// UI thread (a volume whose file system hangs never holds the window).
    void InsertStandardRoots();
    /// Removes every folder.
    void Clear();
    /// While `path` is read elsewhere (the file list lists it), the look inside it for sub-folders
    /// waits: it keeps its expand button meanwhile. An empty path ends the hold, and a look that
    /// waited runs then. One folder at a time; a new path ends the hold of the one before.
    void HoldSubFolderCheck(const QString& path);

    QString PathOf(const QModelIndex& index) const;
    bool IsPlaceholder(const QModelIndex& index) const;
    bool IsLoaded(const QModelIndex& index) const;
    bool IsLoading(const QModelIndex& index) const;
    bool IsLoop(const QModelIndex& index) const;
    /// The loaded child of `parent` named `name`; invalid when there is none.
    QModelIndex FindChild(const QModelIndex& parent, const QString& name) const;
    /// Drops the children of `index`, so the next expansion reads the folder again.
    void DropChildren(const QModelIndex& index);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    /// The children of `parent` arrived (`ok` false: the folder could not be read).
    void FolderLoaded(const QModelIndex& parent, bool ok);
    /// Listing `parent` took longer than the time-out and was given up.
    void FolderTimedOut(const QModelIndex& parent);
    /// The children of `parent` have their expand buttons as their contents say.
    void SubFoldersChecked(const QModelIndex& parent);

private:
    struct Node;
    struct Relay;
    enum class State
    {
        NotLoaded,
        Loading,
        Loaded,
    };

    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    void OnListed(const QString& path, quint64 generation, const FolderListing& listing);
    void OnTimeout(const QString& path, quint64 generation);
    void OnSubFoldersChecked(const QString& path, quint64 generation, const std::vector<qint8>& found);
    /// Looks inside the non-empty paths of `unchecked` (the children of `path`, in order) off the UI thread.
    void CheckSubFolders(const QString& path, quint64 generation, const QStringList& unchecked);
    void OnVolumes(const QStringList& paths, const QStringList& labels);
    Node* FindLoading(const QString& path, quint64 generation) const;
    void RemovePlaceholder(Node* node);

    std::vector<std::unique_ptr<Node>> m_roots;
    Lister m_lister;
    SubFolderCheck m_subFolderCheck = HasSubFolders;
    int m_timeoutMs = kDefaultTimeoutMs;
    QString m_waitText = QStringLiteral("Loading...");
    quint64 m_nextGeneration = 1;
    QSet<QString> m_stuck;     ///< folders whose listing timed out and has not answered yet
    QString m_heldFolder;      ///< the folder whose look for sub-folders waits (HoldSubFolderCheck)
    QString m_heldCheckParent; ///< the parent whose listing left that look for later
    quint64 m_heldCheckGeneration = 0;
    std::shared_ptr<Relay> m_relay;
    /// The folder icons of the style they were taken from.
    mutable QPointer<QStyle> m_iconStyle;
    mutable QIcon m_folderIcon;
    mutable QIcon m_linkIcon;
};
