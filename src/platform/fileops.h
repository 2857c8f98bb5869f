#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The file operations of a rename run on Linux: moving without ever replacing an existing item,
// replacing in one atomic step when asked, moving files across file systems, copying, and file
// times and attributes. Paths are absolute; every function works on the path as given (a symbolic
// link is renamed, moved or copied as the link's target file only where said).

namespace Platform
{

/// Outcome of one operation: the errno value (0 = success) and, for the cases where errno alone
/// would mislead the user, a message of its own.
struct [[nodiscard]] FsResult
{
    int error = 0;
    QString message;

    bool Ok() const { return error == 0; }
    /// True when the target exists (EEXIST or ENOTEMPTY): the run's "exists" case.
    bool Exists() const;
    /// The message when there is one, else the system's text for the error.
    QString Text() const;

    static FsResult Success() { return {}; }
    static FsResult Failure(int code, const QString& text = {}) { return {code, text}; }
};

/// The system's text for an errno value ("No such file or directory").
QString ErrorText(int error);

/// How MoveItem reached its result; tests and the bench read it.
enum class MoveMethod
{
    None,        ///< nothing was moved
    Rename,      ///< one rename call
    LinkUnlink,  ///< the file system refuses the no-replace flag: a hard link, then the old name removed
    CheckRename, ///< neither the flag nor hard links: the target was looked up, then renamed
    CopyAcross,  ///< another file system: copied beside the target, synced, put in place, source removed
};

/// Moves or renames `from` to `to`.
///
/// Without `replace` an existing `to` is never replaced: the rename asks the kernel not to replace
/// (renameat2 with RENAME_NOREPLACE), so an existing target fails with EEXIST. Where the file
/// system refuses that flag, a file is given its new name as a hard link and the old name is then
/// removed; where hard links are refused too, and always for a folder, the target is looked up
/// first and the item renamed when it is absent (a folder can then only ever replace an empty
/// folder that appeared in between).
///
/// With `replace` a file replaces an existing file in one atomic rename: the old target stays whole
/// until the new one is in place. A folder is never replaced (`replace` is ignored for it).
///
/// Across file systems (EXDEV) a file is copied beside its target, synced, put in place with the
/// same replace rule, and the source removed last; when the source cannot be removed, the copy is
/// removed again and the move fails, so the file is never left twice. While the file is in both
/// places a record beside the source tells the next run, should the process be killed meanwhile
/// (ReadMoveRecord). A folder is refused with a message. `method` (optional) tells how it was done; `replaced`
/// (optional) is set when an existing target was replaced.
///
/// A change of letter case only, in a folder whose file system ignores case, is never a replace:
/// the item goes through a free temporary name (a FUSE mount may report the two spellings as two
/// items, so sameness is decided by the folder's case rule and its listing, not by inode numbers).
FsResult MoveItem(const QString& from, const QString& to, bool replace, MoveMethod* method = nullptr,
                  bool* replaced = nullptr);

/// The fixed beginning of every name the program gives an item for a moment: a copy under
/// construction (".korvane-<hex>.part") and an item on its way through a swap or a cycle of names
/// (".korvane-move-<hex>-<old name>"). A process killed at the wrong moment can leave them behind.
inline constexpr char kTemporaryPrefix[] = ".korvane-";

/// Moves `from` to a free temporary name in its own folder (see kTemporaryPrefix), never replacing
/// anything; `temporary` receives the new path. With a `target` (the path the item is on its way
/// to) a small record beside it keeps the old name and the target until ForgetTemporary, so that
/// after a kill the next run can tell the user both (ReadMoveRecord).
FsResult MoveToTemporary(const QString& from, QString& temporary, const QString& target = {});

/// The item has left the temporary name `temporary` that MoveToTemporary gave it: its record goes.
void ForgetTemporary(const QString& temporary);

/// What a record of an unfinished move says (see MoveToTemporary and MoveItem across file systems).
struct MoveRecord
{
    enum class Kind
    {
        Waiting, ///< an item on its way to `target` through the temporary name `path`
        Across,  ///< a file copied to `target` on another file system, to be removed from `path`
    };
    Kind kind = Kind::Waiting;
    QString path;
    QString original; ///< Waiting: the item's name before it left it
    QString target;   ///< the full path the item was going to
};

/// True for the name of a record as FindLeftovers finds them.
bool IsMoveRecordName(const QString& name);
/// Reads the record at `path`; nullopt when it cannot be read or is no record.
std::optional<MoveRecord> ReadMoveRecord(const QString& path);
/// Removes the record at `path` (once what it tells is over).
void RemoveMoveRecord(const QString& path);

/// A path for `path` on its way to another name: beside it, with kTemporaryPrefix, not yet used.
QString TemporaryNameBeside(const QString& path);

/// The names in `folder` that a killed run left: partial copies, items on their way through a
/// temporary name and the records of unfinished moves (IsMoveRecordName). Sorted; empty when there
/// are none or the folder cannot be read.
QStringList FindLeftovers(const QString& folder);

/// True for a leftover name as FindLeftovers finds them that is an incomplete copy (".part"); the
/// others are the user's items under a temporary name.
bool IsPartialCopyName(const QString& name);

/// Copies the file `from` to `to`. The copy is written beside the target and put in place only when
/// complete; an existing `to` is replaced (atomically) only with `replace`, else the copy fails with
/// EEXIST. Permission bits and the modification time are copied. Folders are refused (EISDIR).
/// `replaced` (optional) is set when an existing target was replaced.
FsResult CopyFileTo(const QString& from, const QString& to, bool replace, bool* replaced = nullptr);

/// The times and attributes of an item as the file system holds them (seconds since 1970 UTC).
struct ItemTimes
{
    qint64 created = 0; ///< 0 when the file system does not keep a creation time
    qint64 modified = 0;
    qint64 accessed = 0;
};

/// Reads the times of `path` (statx; a link is followed). False when the item cannot be read.
bool ReadItemTimes(const QString& path, ItemTimes& times);

/// Sets the modification and access times of `path` (utimensat; a link is followed); a negative
/// value leaves that time as it is. The creation time cannot be set on Linux.
FsResult WriteItemTimes(const QString& path, qint64 modified, qint64 accessed);

/// Attribute bits as the program carries them.
namespace Attr
{
constexpr quint32 kReadOnly = 0x1;
constexpr quint32 kHidden = 0x2;
constexpr quint32 kSystem = 0x4;
constexpr quint32 kFolder = 0x10;
constexpr quint32 kArchive = 0x20;
constexpr quint32 kNone = 0xFFFFFFFFu; ///< "no attributes read"
} // namespace Attr

/// The attribute word of `path`: read-only when the owner may not write it, hidden when its name
/// begins with ".", folder for a folder. Attr::kNone when the item cannot be read.
quint32 ReadAttributes(const QString& path);

/// Sets read-only (takes the write permission away from owner, group and others) or clears it
/// (gives the owner the write permission back).
FsResult SetReadOnly(const QString& path, bool readOnly);

/// True when the file system compares names in `folder` without regard to letter case: FAT, exFAT,
/// NTFS and SMB shares (also through FUSE), and case-folded folders of ext4 and f2fs. Where the
/// type of a FUSE mount says nothing, the folder itself is probed. A folder that does not exist yet
/// follows the nearest existing folder above it. False when nothing can be read.
bool IsCaseInsensitiveFolder(const QString& folder);

/// What the file-system type alone says about letter case: `magic` is statfs's f_type and
/// `mountType` the type in the mount table ("vfat", "fuseblk", "fuse.sshfs"). True or false when
/// the type decides; nullopt for a FUSE mount whose type does not tell (the folder must be probed).
std::optional<bool> CaseRuleOfFileSystem(quint64 magic, const QByteArray& mountType);

/// True when `path` names an existing item (a dangling link counts).
bool ItemExists(const QString& path);

/// True when `path` is a folder (a link to a folder counts).
bool IsFolderPath(const QString& path);

namespace Testing
{
/// Makes MoveItem behave as on a file system that refuses the no-replace flag (and hard links), so
/// that tests reach the fallbacks. Process-wide; tests set it back to (false, false).
void SimulateFileSystemLimits(bool refuseNoReplace, bool refuseHardLinks);
} // namespace Testing

} // namespace Platform
