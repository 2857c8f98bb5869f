/*
 * Serves a tree of folders to a Qt view and reads a folder from disk when it is opened. fetchMore
 * puts a waiting row under the folder and starts a worker thread; the result comes back through
 * Relay to OnListed on the model's thread, or OnTimeout gives the folder up first. Once the names
 * are shown, CheckSubFolders looks inside the children on another thread, and OnSubFoldersChecked
 * takes the expand button from those without sub-folders. Workers hold no node pointers: each
 * answer carries a path and a generation number, by which its node is found again or the answer is
 * dropped.
 */
#include "filelist/ui/foldertreemodel.h"

#include "platform/pathtext.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// One row of the tree: a root, a folder below it, or the waiting row shown while a folder is read.
// Model indexes and child nodes carry its raw address, so a node must stay where it is on the heap
// for as long as it is in the tree.
struct CFolderTreeModel::Node
{
    QString name;
    QString label;
    QString path;
    // The path with links resolved. The listing of a descendant compares against it to find links
    // that lead back up the tree.
    QString canonicalPath;
    bool hidden = false;
    bool loop = false;
    // Whether an unread folder gets an expand button. It stays true until a look inside finds no
    // sub-folder, so a folder that has not been looked into can still be opened.
    bool hasChildrenHint = true;
    bool placeholder = false;
    State state = State::NotLoaded;
    // Number of the listing that filled, or is filling, this node. It stays after loading, so a
    // later sub-folder check can tell whether the children are still the ones it was asked about.
    quint64 generation = 0;
    // Null for a root; the siblings are then found in m_roots.
    Node* parent = nullptr;
    // Owned through pointers, so growing the vector moves the pointers and leaves the nodes'
    // addresses as they are.
    std::vector<std::unique_ptr<Node>> children;
};

/// The way back from a worker thread: a listing posts its result to the model only while the model
/// lives (its destructor clears the target under the same lock, and Qt drops calls still queued for
/// an object that goes).
struct CFolderTreeModel::Relay
{
    std::mutex mutex;
    CFolderTreeModel* target = nullptr;
    QString held; ///< the model's held folder, for looks already under way

    // Queues `call` to run on the model's thread. Holding the lock while queueing makes the
    // destructor wait, so the target cannot go between the test and invokeMethod.
    template <typename Call>
    void Post(Call call)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (target)
            QMetaObject::invokeMethod(
                target, [model = target, call = std::move(call)] { call(*model); }, Qt::QueuedConnection);
    }
};

// Reads the kernel's mount table, which needs no answer from the mounted servers, so a dead server
// does not hold it up.
QSet<QString> NetworkMountPoints()
{
    // Worker threads may get here at the same time; the language guarantees that a local static is
    // initialised once even then.
    static const QStringList networkTypes = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),      QStringLiteral("smbfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"),     QStringLiteral("afs"),         QStringLiteral("ceph"),
        QStringLiteral("glusterfs"), QStringLiteral("9p"),          QStringLiteral("fuse.davfs2"),
        QStringLiteral("davfs"),     QStringLiteral("fuse.rclone"), QStringLiteral("fuse.gvfsd-fuse")};
    QSet<QString> mounts;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // Without the table no folder counts as a network mount, and each entry goes through realpath.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return mounts;
    // "36 35 98:0 /root /mnt/point rw,noatime master:1 - nfs4 server:/x rw": the mount point is the
    // fifth field, the type the first after the " - " separator; blanks in paths come as \040.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype separator = line.indexOf(" - ");
        if (separator < 0)
            continue;
        const QList<QByteArray> fields = line.left(separator).split(' ');
        const QList<QByteArray> tail = line.mid(separator + 3).split(' ');
        if (fields.size() < 5 || tail.isEmpty() || !networkTypes.contains(QString::fromLatin1(tail[0])))
            continue;
        QByteArray point = fields[4];
        // Each escape is a backslash and three octal digits: "\040" gives 040 octal, which is 32,
        // a blank, and four bytes shrink to one. The search goes on behind the decoded byte, so a
        // backslash that came from "\134" is not taken for the start of another escape.
        for (qsizetype i = point.indexOf('\\'); i >= 0 && i + 3 < point.size(); i = point.indexOf('\\', i + 1))
            point.replace(i, 4, QByteArray(1, static_cast<char>(point.mid(i + 1, 3).toInt(nullptr, 8))));
        mounts.insert(QString::fromLocal8Bit(point));
    }
    return mounts;
}

FolderListing ListSubFolders(const QString& path, const QStringList& ancestors)
{
    return ListSubFolders(path, ancestors, NetworkMountPoints());
}

// Lists the folders directly in `path`, sorted, without looking inside them. `ancestors` holds the
// resolved paths from `path` up to its root; an entry resolving to one of them is marked as a
// loop.
FolderListing ListFolderNames(const QString& path, const QStringList& ancestors, const QSet<QString>& networkMounts)
{
    FolderListing listing;
    // By the folder's own bytes: a name that is not UTF-8 is reached and shown like any other.
    const QByteArray native = Platform::PathBytes(path);
    struct stat self;
    // Checked apart from the open below, so that a folder that is gone and one that may not be
    // read give different messages.
    if (::stat(native.constData(), &self) != 0 || !S_ISDIR(self.st_mode)) {
        listing.error = QStringLiteral("文件夹 %1 已不存在。").arg(path);
        return listing;
    }
    // Read permission gives the names; search permission is needed as well to get at the entries'
    // status.
    DIR* dir = ::access(native.constData(), R_OK | X_OK) == 0 ? opendir(native.constData()) : nullptr;
    if (!dir) {
        listing.error = QStringLiteral("无法读取文件夹：%1（没有读取权限）").arg(path);
        return listing;
    }
    // For "/" the prefix stays "/", so a child becomes "/usr" and not "//usr". Paths are compared
    // as text further on, and a doubled slash would break the match.
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    while (const dirent* item = readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // A link counts when it leads to a folder; some file systems give no type at all.
        struct stat status;
        // The type is tested first, so plain files and plain folders cost no status call. fstatat
        // follows links here (flags 0), so a link to a folder passes and a broken link is left
        // out.
        if (item->d_type != DT_DIR && !((item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) &&
                                        fstatat(dirfd(dir), name, &status, 0) == 0 && S_ISDIR(status.st_mode)))
            continue;
        FolderEntry entry;
        entry.name = Platform::PathText(QByteArray(name));
        entry.path = prefix + entry.name;
        entry.hidden = name[0] == '.';
        listing.entries.push_back(std::move(entry));
    }
    closedir(dir);
    // Names are compared by the rules of the locale and without regard to case, so "alpha" comes
    // before "Beta".
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&](const FolderEntry& a, const FolderEntry& b) { return collator.compare(a.name, b.name) < 0; });
    listing.ok = true;
    for (FolderEntry& entry : listing.entries) {
        // realpath on a mount point could wait for its server, so the path is taken as it stands
        // and the entry keeps an expand button.
        if (networkMounts.contains(entry.path)) {
            entry.canonicalPath = entry.path;
            entry.hasSubFolders = true;
            continue;
        }
        char resolved[PATH_MAX];
        if (::realpath(Platform::PathBytes(entry.path).constData(), resolved) != nullptr)
            entry.canonicalPath = Platform::PathText(QByteArray(resolved));
        // With `path` /a/b and a link in it leading to /a, the resolved "/a" is among the
        // ancestors /a/b and /a, so the link is a loop. An entry that cannot be resolved is
        // treated the same way and cannot be opened.
        entry.loop = entry.canonicalPath.isEmpty() || ancestors.contains(entry.canonicalPath);
        entry.hasSubFolders = !entry.loop;
        // A loop is not opened, so it counts as checked and is spared the look inside.
        entry.subFoldersChecked = entry.loop;
    }
    return listing;
}

/// A child's look for sub-folders that waits for the hold on it to end (see HoldSubFolderCheck).
constexpr qint8 kHeldLook = -2;

// Stops at the first sub-folder found. A folder that cannot be opened counts as having none, so it
// loses its expand button.
bool HasSubFolders(const QString& path)
{
    // readdir's entry types answer for nearly every entry without a look at its status: a folder of
    // a million files is read in one pass of the directory, not a million stat calls.
    DIR* dir = opendir(Platform::PathBytes(path).constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (entry->d_type == DT_DIR) {
            found = true;
            break;
        }
        // A link counts when it leads to a folder; some file systems give no type at all.
        struct stat status;
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && fstatat(dirfd(dir), name, &status, 0) == 0 &&
            S_ISDIR(status.st_mode)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The listing with the look inside done in the same call. The time limit is tested between
// entries, so one slow entry can overrun it; entries left over stay unchecked.
FolderListing ListSubFolders(const QString& path, const QStringList& ancestors, const QSet<QString>& networkMounts)
{
    FolderListing listing = ListFolderNames(path, ancestors, networkMounts);
    QElapsedTimer clock;
    clock.start();
    for (FolderEntry& entry : listing.entries) {
        if (entry.subFoldersChecked)
            continue;
        // A slow folder: no more looking inside every entry, the rest keep their buttons.
        if (clock.elapsed() > 1000)
            break;
        entry.hasSubFolders = HasSubFolders(entry.path);
        entry.subFoldersChecked = true;
    }
    return listing;
}

// The default lister returns names without looking inside the entries, so a folder opens as soon
// as its names are read; CheckSubFolders does the rest. The relay is shared with the workers
// because a listing may outlast the model.
CFolderTreeModel::CFolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_lister([](const QString& path, const QStringList& ancestors) {
        return ListFolderNames(path, ancestors, NetworkMountPoints());
    })
    , m_relay(std::make_shared<Relay>())
{
    m_relay->target = this;
}

CFolderTreeModel::~CFolderTreeModel()
{
    // Waits for a worker that is posting right now; a worker that comes later finds no target and
    // drops its result.
    const std::lock_guard<std::mutex> lock(m_relay->mutex);
    m_relay->target = nullptr;
}

// Adds a top-level folder, or returns the existing row when the cleaned path is already there:
// "/home/me/" and "/home/me" are one root.
QModelIndex CFolderTreeModel::AddRoot(const QString& path, const QString& label)
{
    const QString clean = QDir::cleanPath(path);
    for (size_t i = 0; i < m_roots.size(); ++i) {
        if (m_roots[i]->path == clean)
            return createIndex(static_cast<int>(i), 0, m_roots[i].get());
    }
    auto node = std::make_unique<Node>();
    node->path = clean;
    node->name = clean;
    node->label = label.isEmpty() ? clean : label;
    node->canonicalPath = QFileInfo(clean).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; falling back to the plain path
    // gives the loop test something to compare.
    if (node->canonicalPath.isEmpty())
        node->canonicalPath = clean;
    const int row = static_cast<int>(m_roots.size());
    beginInsertRows({}, row, row);
    m_roots.push_back(std::move(node));
    endInsertRows();
    return createIndex(row, 0, m_roots.back().get());
}

void CFolderTreeModel::InsertStandardRoots()
{
    AddRoot(QStringLiteral("/"));
    AddRoot(QDir::homePath());
    // Reading the mounts asks every file system for its state; a dead network mount would hang that
    // call, so it runs off the UI thread and its answer, if any, adds the volumes later.
    std::thread([relay = m_relay] {
        QStringList paths;
        QStringList labels;
        const QString home = QDir::homePath();
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            const QString root = volume.rootPath();
            const QString device = QString::fromLocal8Bit(volume.device());
            const QString type = QString::fromLatin1(volume.fileSystemType());
            const bool userVolume = root.startsWith(QStringLiteral("/media/")) ||
                                    root.startsWith(QStringLiteral("/mnt/")) ||
                                    root.startsWith(QStringLiteral("/run/media/"));
            const bool network = type.startsWith(QStringLiteral("nfs")) || type == QStringLiteral("cifs") ||
                                 type.startsWith(QStringLiteral("smb")) || type == QStringLiteral("fuse.sshfs");
            const bool disk = device.startsWith(QStringLiteral("/dev/"));
            // Keeps volumes mounted at the user's mount places, network mounts, and disks under
            // /home. "/" and the home folder are roots already. A /dev disk mounted on /home is
            // added; one on /boot/efi is not.
            if (root == QStringLiteral("/") || root == home || root.startsWith(QStringLiteral("/boot")) ||
                !(userVolume || network || (disk && root.startsWith(QStringLiteral("/home")))))
                continue;
            paths << root;
            // Added in step with `paths`: OnVolumes pairs the two lists by position.
            labels << (volume.displayName().isEmpty() ? root : volume.displayName());
        }
        relay->Post([paths, labels](CFolderTreeModel& model) { model.OnVolumes(paths, labels); });
    }).detach();
}

void CFolderTreeModel::OnVolumes(const QStringList& paths, const QStringList& labels)
{
    for (qsizetype i = 0; i < paths.size(); ++i)
        AddRoot(paths[i], labels[i]);
}

// Frees the whole tree. Answers still under way look their folder up again, so those for dropped
// nodes find nothing to change.
void CFolderTreeModel::Clear()
{
    beginResetModel();
    m_roots.clear();
    endResetModel();
}

CFolderTreeModel::Node* CFolderTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex CFolderTreeModel::IndexOf(const Node* node) const
{
    // A null node gives the invalid index, which is what Qt expects as the parent of a top-level
    // row.
    if (!node)
        return {};
    const auto& siblings = node->parent ? node->parent->children : m_roots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == node)
            return createIndex(static_cast<int>(i), 0, const_cast<Node*>(node));
    }
    return {};
}

QString CFolderTreeModel::PathOf(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node && !node->placeholder ? node->path : QString();
}

bool CFolderTreeModel::IsPlaceholder(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node && node->placeholder;
}

bool CFolderTreeModel::IsLoaded(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node && node->state == State::Loaded;
}

bool CFolderTreeModel::IsLoading(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node && node->state == State::Loading;
}

bool CFolderTreeModel::IsLoop(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node && node->loop;
}

// Finds a child by its exact name, among folders already read; it starts no listing. An invalid
// parent gives an invalid index, so roots are not found this way.
QModelIndex CFolderTreeModel::FindChild(const QModelIndex& parent, const QString& name) const
{
    const Node* node = NodeOf(parent);
    if (!node || node->state != State::Loaded)
        return {};
    for (size_t i = 0; i < node->children.size(); ++i) {
        if (node->children[i]->name == name)
            return createIndex(static_cast<int>(i), 0, node->children[i].get());
    }
    return {};
}

QModelIndex CFolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node* node = NodeOf(parent);
    const auto& children = node ? node->children : m_roots;
    if (static_cast<size_t>(row) >= children.size())
        return {};
    return createIndex(row, 0, children[static_cast<size_t>(row)].get());
}

QModelIndex CFolderTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeOf(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int CFolderTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* node = NodeOf(parent);
    return static_cast<int>(node ? node->children.size() : m_roots.size());
}

int CFolderTreeModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

QVariant CFolderTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (node->placeholder)
            return m_waitText;
        return node->parent ? node->name : node->label;
    case Qt::ToolTipRole:
        return node->placeholder ? QVariant() : QVariant(node->path);
    case Qt::DecorationRole:
        if (node->placeholder)
            return {};
        // The style's icon is looked up in the icon theme every time it is asked for: asked once
        // per style, not once per row painted.
        if (QApplication::style() != m_iconStyle) {
            m_iconStyle = QApplication::style();
            m_folderIcon = m_iconStyle->standardIcon(QStyle::SP_DirIcon);
            m_linkIcon = m_iconStyle->standardIcon(QStyle::SP_DirLinkIcon);
        }
        return node->loop ? m_linkIcon : m_folderIcon;
    case Qt::ForegroundRole:
        // Hidden folders are shown faded.
        if (node->hidden || node->placeholder)
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

// Tells the view whether to draw an expand button. An unread folder answers by its hint; while it
// is read the waiting row counts as a child, so the folder can stay expanded.
bool CFolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (!node)
        return !m_roots.empty();
    if (node->placeholder || node->loop)
        return false;
    if (node->state == State::NotLoaded)
        return node->hasChildrenHint;
    return !node->children.empty();
}

// A folder being read is refused here, so a view that asks again while waiting starts no second
// listing.
bool CFolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    return node && !node->placeholder && !node->loop && node->state == State::NotLoaded && node->hasChildrenHint;
}

// Starts reading a folder and returns at once. The listing and the timer race: whichever comes
// first takes the node out of Loading, and the other no longer finds it.
void CFolderTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    if (!canFetchMore(parent))
        return;
    const QString path = node->path;
    // Delayed by a turn of the event loop, so the signal does not reach the view while it is still
    // inside fetchMore. The node is looked up again by path because it may be gone by then.
    if (m_stuck.contains(path)) {
        // The last listing of this folder still hangs: give up at once, without another thread.
        QTimer::singleShot(0, this, [this, path] {
            if (Node* again = FindLoading(path, 0))
                emit FolderTimedOut(IndexOf(again));
        });
        return;
    }
    // Set before the row is inserted: the insertion signals can make the view ask canFetchMore,
    // which must already say no.
    node->state = State::Loading;
    node->generation = m_nextGeneration++;
    auto placeholder = std::make_unique<Node>();
    placeholder->placeholder = true;
    placeholder->parent = node;
    placeholder->hasChildrenHint = false;
    beginInsertRows(parent, 0, 0);
    node->children.push_back(std::move(placeholder));
    endInsertRows();

    QStringList ancestors;
    // Starts with the folder itself, so a link inside it that leads back to it is a loop too.
    for (const Node* up = node; up; up = up->parent)
        ancestors << up->canonicalPath;
    const quint64 generation = node->generation;
    // The thread takes copies of everything it uses, the lister included, and touches nothing of
    // the model, which may be gone before the listing ends.
    std::thread([relay = m_relay, lister = m_lister, path, ancestors, generation] {
        FolderListing listing = lister(path, ancestors);
        relay->Post([path, generation, listing = std::move(listing)](CFolderTreeModel& model) {
            model.OnListed(path, generation, listing);
        });
    }).detach();
    QTimer::singleShot(m_timeoutMs, this, [this, path, generation] { OnTimeout(path, generation); });
}

// Finds a node by its path. The same folder can appear under two roots, say "/" and the home
// folder, so when one tree has no matching node the search goes on with the next root.
CFolderTreeModel::Node* CFolderTreeModel::FindLoading(const QString& path, quint64 generation) const
{
    // Walk down from the root that holds the path; generation 0 finds the node in any state.
    for (const auto& root : m_roots) {
        Node* node = root.get();
        // The added slash keeps root /home/me from claiming /home/mel. "/" already ends in one and
        // would become "//", which no path starts with.
        if (path != node->path && !path.startsWith(node->path == QStringLiteral("/") ? node->path : node->path + u'/'))
            continue;
        const QString rest = path.mid(node->path.size());
        // With root /home/me and path /home/me/docs/a the rest is "/docs/a", giving the steps
        // "docs" and "a". For the root itself there are no steps and the root is the answer.
        const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            Node* next = nullptr;
            for (const auto& child : node->children) {
                if (!child->placeholder && child->name == part) {
                    next = child.get();
                    break;
                }
            }
            node = next;
            if (!node)
                break;
        }
        if (node && (generation == 0 || (node->state == State::Loading && node->generation == generation)))
            return node;
    }
    return nullptr;
}

// Takes the waiting row out, announcing it to the view. Both ends of a listing, answer and
// timeout, call this before they change the state.
void CFolderTreeModel::RemovePlaceholder(Node* node)
{
    for (size_t i = 0; i < node->children.size(); ++i) {
        if (node->children[i]->placeholder) {
            beginRemoveRows(IndexOf(node), static_cast<int>(i), static_cast<int>(i));
            node->children.erase(node->children.begin() + static_cast<std::ptrdiff_t>(i));
            endRemoveRows();
            return;
        }
    }
}

void CFolderTreeModel::OnListed(const QString& path, quint64 generation, const FolderListing& listing)
{
    // Done before the look-up, since a listing that arrives after its timeout finds no loading
    // node. Its thread has returned, though, so the folder may be read again.
    m_stuck.remove(path);
    Node* node = FindLoading(path, generation);
    if (!node)
        return;
    RemovePlaceholder(node);
    // A failed listing ends here as well, as loaded with no children; `listing.ok` in the signal
    // tells it from an empty folder.
    node->state = State::Loaded;
    const QModelIndex parentIndex = IndexOf(node);
    QStringList unchecked;
    if (!listing.entries.empty()) {
        // Rows start at 0 because the waiting row, the one child a loading folder has, was removed
        // above.
        beginInsertRows(parentIndex, 0, static_cast<int>(listing.entries.size()) - 1);
        for (const FolderEntry& entry : listing.entries) {
            auto child = std::make_unique<Node>();
            child->name = entry.name;
            child->path = entry.path;
            child->canonicalPath = entry.canonicalPath;
            child->hidden = entry.hidden;
            child->loop = entry.loop;
            child->hasChildrenHint = entry.hasSubFolders;
            child->parent = node;
            node->children.push_back(std::move(child));
            // One entry per child, in row order, empty where no look is needed. The answer comes
            // back by position, so none may be left out.
            unchecked << (entry.subFoldersChecked ? QString() : entry.path);
        }
        endInsertRows();
    } else {
        // Read and empty, or unreadable: the folder loses its expand button.
        node->hasChildrenHint = false;
    }
    emit dataChanged(parentIndex, parentIndex);
    emit FolderLoaded(parentIndex, listing.ok);
    // The folder being read elsewhere is looked into once that read is done: a second pass over a
    // folder of a million files at the same time contends with the first for the directory.
    if (!m_heldFolder.isEmpty()) {
        const qsizetype held = unchecked.indexOf(m_heldFolder);
        if (held >= 0) {
            unchecked[held].clear();
            m_heldCheckParent = path;
            m_heldCheckGeneration = node->generation;
        }
    }
    CheckSubFolders(path, node->generation, unchecked);
}

// Puts off the look inside `path` until the hold moves or ends; an empty path ends it. The folder
// held before is then looked into, if its look was put off and its parent still has the same
// listing.
void CFolderTreeModel::HoldSubFolderCheck(const QString& path)
{
    const QString clean = path.isEmpty() ? QString() : QDir::cleanPath(path);
    if (clean == m_heldFolder)
        return;
    const QString released = std::exchange(m_heldFolder, clean);
    {
        const std::lock_guard<std::mutex> lock(m_relay->mutex);
        // Workers read this copy under the lock; m_heldFolder itself is used on the model's
        // thread.
        m_relay->held = clean;
    }
    // Taken and cleared together, so one put-off look is started once.
    const QString parentPath = std::exchange(m_heldCheckParent, QString());
    const quint64 generation = std::exchange(m_heldCheckGeneration, 0);
    if (parentPath.isEmpty())
        return;
    Node* node = FindLoading(parentPath, 0);
    if (!node || node->state != State::Loaded || node->generation != generation)
        return;
    QStringList unchecked;
    // A child that has been opened meanwhile, or has lost its button, needs no look any more.
    for (const std::unique_ptr<Node>& child : node->children)
        unchecked << (child->path == released && child->state == State::NotLoaded && child->hasChildrenHint
                          ? child->path
                          : QString());
    CheckSubFolders(parentPath, generation, unchecked);
}

// Looks inside the non-empty paths of `unchecked` on a worker thread. With the list "", "/a/b",
// "/a/c", where b has no sub-folder and c is held, the answer is -1, 0, -2: row 0 is untouched,
// row 1 loses its button and row 2 waits.
void CFolderTreeModel::CheckSubFolders(const QString& path, quint64 generation, const QStringList& unchecked)
{
    // Also what ends the chain: OnSubFoldersChecked calls back here with its put-off looks, often
    // none.
    if (std::all_of(unchecked.cbegin(), unchecked.cend(), [](const QString& p) { return p.isEmpty(); }))
        return;
    // Looking inside every child may take long (a child of a million files, a slow disk): the
    // folder is open and usable meanwhile, and each child keeps its button until the answer comes.
    std::thread([relay = m_relay, check = m_subFolderCheck, path, generation, unchecked] {
        // -1 means not looked at. Children the time limit leaves out keep it, and with it their
        // buttons.
        std::vector<qint8> found(static_cast<size_t>(unchecked.size()), -1);
        QElapsedTimer clock;
        clock.start();
        for (qsizetype i = 0; i < unchecked.size() && clock.elapsed() <= 1000; ++i) {
            if (unchecked[i].isEmpty())
                continue;
            bool held = false;
            {
                // The lock is released before the look itself, which may be slow; held any longer,
                // it would block HoldSubFolderCheck and other workers' posts.
                const std::lock_guard<std::mutex> lock(relay->mutex);
                held = relay->held == unchecked[i];
            }
            found[static_cast<size_t>(i)] = held ? kHeldLook : check(unchecked[i]) ? 1 : 0;
        }
        relay->Post([path, generation, found = std::move(found)](CFolderTreeModel& model) {
            model.OnSubFoldersChecked(path, generation, found);
        });
    }).detach();
}

void CFolderTreeModel::OnSubFoldersChecked(const QString& path, quint64 generation, const std::vector<qint8>& found)
{
    Node* node = FindLoading(path, 0);
    // Dropped or read again meanwhile: the answer is about children that are gone.
    if (!node || node->state != State::Loaded || node->generation != generation ||
        node->children.size() != found.size())
        return;
    std::vector<int> changed;
    for (size_t i = 0; i < found.size(); ++i) {
        Node* child = node->children[i].get();
        // An answer of "none" counts for a child that is still unread; one opened meanwhile has
        // its own listing to go by.
        if (found[i] == 0 && child->state == State::NotLoaded && child->hasChildrenHint) {
            child->hasChildrenHint = false;
            changed.push_back(static_cast<int>(i));
        }
    }
    // A look the hold put off runs when the hold ends, or now when it has ended meanwhile.
    QStringList again;
    for (size_t i = 0; i < found.size(); ++i) {
        const QString& childPath = node->children[i]->path;
        const bool held = found[i] == kHeldLook;
        // Still held: remember the parent and its listing, so that HoldSubFolderCheck can start
        // the look later.
        if (held && childPath == m_heldFolder) {
            m_heldCheckParent = path;
            m_heldCheckGeneration = generation;
        }
        again << (held && childPath != m_heldFolder ? childPath : QString());
    }
    CheckSubFolders(path, generation, again);
    const QModelIndex parentIndex = IndexOf(node);
    // A view takes a child's new button from a change of that one row.
    for (const int row : changed) {
        const QModelIndex child = index(row, 0, parentIndex);
        emit dataChanged(child, child);
    }
    emit SubFoldersChecked(parentIndex);
}

// Gives up waiting, though the thread itself runs on. After a listing that came in time the node
// is no longer Loading, and the timer finds nothing to do.
void CFolderTreeModel::OnTimeout(const QString& path, quint64 generation)
{
    Node* node = FindLoading(path, generation);
    if (!node)
        return;
    // Until the hanging listing returns, fetchMore reports a timeout for this path at once, so
    // repeated tries do not pile up threads.
    m_stuck.insert(path);
    RemovePlaceholder(node);
    // The folder keeps its expand button and can be tried again.
    node->state = State::NotLoaded;
    node->generation = 0;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
    emit FolderTimedOut(index);
}

// Forgets what was read, so that the next opening reads the folder afresh. A folder being read is
// left alone: its waiting row belongs to the listing under way.
void CFolderTreeModel::DropChildren(const QModelIndex& index)
{
    Node* node = NodeOf(index);
    if (!node || node->state == State::Loading)
        return;
    if (!node->children.empty()) {
        beginRemoveRows(index, 0, static_cast<int>(node->children.size()) - 1);
        node->children.clear();
        endRemoveRows();
    }
    node->state = State::NotLoaded;
    // A folder found empty had lost its hint; without setting it again, canFetchMore would refuse
    // to read the folder anew.
    node->hasChildrenHint = true;
}
