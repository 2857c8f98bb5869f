#include "platform/fileops.h"

#include "platform/pathtext.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform
{

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("Platform", text);
}

// What the test hook makes the file system refuse.
bool g_refuseNoReplace = false;
bool g_refuseLinks = false;

QByteArray Native(const QString& path)
{
    // A name that is not UTF-8 reaches its item only by its own bytes.
    return PathBytes(path);
}

// Copies `size` UTF-16 units to `out` as bytes while every one is ASCII; false at the first that is
// not. Eight at a time where the processor has SSE2: a run narrows two paths per item.
bool NarrowAscii(const char16_t* in, qsizetype size, char* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)) != 0xFFFF)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < size; ++i) {
        if (in[i] >= 0x80)
            return false;
        out[i] = static_cast<char>(in[i]);
    }
    return true;
}

// A path as the system takes it, on the stack when it is short and plain ASCII (most paths a run
// renames), so that the usual one-call rename allocates nothing; otherwise what Native() gives.
class NativeText
{
public:
    explicit NativeText(const QString& path)
    {
        const qsizetype size = path.size();
        if (size < static_cast<qsizetype>(sizeof(m_buffer)) && NarrowAscii(QStringView(path).utf16(), size, m_buffer)) {
            m_buffer[size] = '\0';
            m_text = m_buffer;
            return;
        }
        m_other = Native(path);
        m_text = m_other.constData();
    }
    NativeText(const NativeText&) = delete;
    NativeText& operator=(const NativeText&) = delete;

    const char* Text() const { return m_text; }

private:
    char m_buffer[512];
    QByteArray m_other;
    const char* m_text = nullptr;
};

// Closes a descriptor when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes now and reports the error of close (a delayed write error shows there).
    int Reset()
    {
        int result = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0)
            result = errno;
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

QByteArray ParentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// A name for a file under construction in the target's folder: hidden, and unique enough that two
// runs never meet.
QByteArray TemporaryBeside(const QByteArray& target)
{
    const quint64 random = QRandomGenerator::global()->generate64();
    return ParentOf(target) + "/.korvane-" + QByteArray::number(random, 16) + ".part";
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

constexpr char kMovePrefix[] = ".korvane-move-";
constexpr char kRecordPrefix[] = ".korvane-rec-";
constexpr qsizetype kMaxNameBytes = 255;

// A free name beside `from` for an item on its way to another name. The old name stays in it where
// it fits, so that a user who finds it after a crash knows what it was.
QByteArray MoveTemporaryBeside(const QByteArray& from, quint64 random)
{
    const QByteArray head = kMovePrefix + QByteArray::number(random, 16);
    const QByteArray withName = head + '-' + NameOf(from);
    return ParentOf(from) + '/' + (withName.size() <= kMaxNameBytes ? withName : head);
}

QByteArray MoveTemporaryBeside(const QByteArray& from)
{
    return MoveTemporaryBeside(from, QRandomGenerator::global()->generate64());
}

// The record of a move that a kill could leave half done, in `folder`, named by the same number
// as the temporary name it belongs to. Its fields are separated by NUL bytes, which no path holds:
// "waiting", the temporary name, the old name, the new path; or "across", the source's name, the
// target's path. A new path inside the folder is kept relative to it, so that the record stays
// true when a folder above is renamed.
QByteArray RecordPath(const QByteArray& folder, quint64 random)
{
    return folder + '/' + kRecordPrefix + QByteArray::number(random, 16);
}

bool WriteRecord(const QByteArray& path, const QList<QByteArray>& fields)
{
    QByteArray bytes;
    for (const QByteArray& field : fields)
        bytes += field + '\0';
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    if (!written)
        ::unlink(path.constData());
    return written;
}

QByteArray RelativeTo(const QByteArray& folder, const QByteArray& path)
{
    const QByteArray prefix = folder + '/';
    return path.startsWith(prefix) && path.size() > prefix.size() ? path.mid(prefix.size()) : path;
}

// Calls `visit` with every name in `folder` but "." and ".." (a C string, valid during the call);
// stops when it returns false.
template <typename Visit>
bool ForEachName(const QByteArray& folder, Visit visit)
{
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (!visit(name))
            break;
    }
    ::closedir(dir);
    return true;
}

bool ListingHolds(const QByteArray& folder, const QByteArray& name)
{
    bool found = false;
    ForEachName(folder, [&](const char* entry) {
        found = name == entry;
        return !found;
    });
    return found;
}

void SyncFolderOf(const QByteArray& path)
{
    const Fd folder(::open(ParentOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid())
        ::fsync(folder.Get());
}

// Whether an error of renameat2 or link says that the file system lacks the operation, rather
// than that the operation itself is wrong.
bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

bool LinkRefused(int error)
{
    return Unsupported(error) || error == EPERM || error == EMLINK;
}

// Gives `from` the name `to` unless `to` exists, whatever the file system offers. Sets `method`.
int RenameNoReplace(const QByteArray& from, const QByteArray& to, bool folder, MoveMethod& method)
{
    int error = EINVAL;
    if (!g_refuseNoReplace) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            method = MoveMethod::Rename;
            return 0;
        }
        error = errno;
    }
    if (!Unsupported(error))
        return error;

    if (!folder) {
        if (!g_refuseLinks && ::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) != 0) {
                const int unlinkError = errno;
                ::unlink(to.constData());
                return unlinkError;
            }
            method = MoveMethod::LinkUnlink;
            return 0;
        }
        const int linkError = g_refuseLinks ? EPERM : errno;
        if (!LinkRefused(linkError))
            return linkError;
    }
    // Neither the flag nor hard links: look first. A folder can only replace an empty folder that
    // appears between the look and the rename; a file then fails on the kernel's own checks.
    struct stat info = {};
    if (::lstat(to.constData(), &info) == 0)
        return EEXIST;
    if (::rename(from.constData(), to.constData()) != 0)
        return errno;
    method = MoveMethod::CheckRename;
    return 0;
}

int CopyData(int in, int out)
{
    // copy_file_range lets the file system share or copy in the kernel; plain reads and writes
    // serve where it cannot.
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied == 0)
            return 0;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            break;
        return errno;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

// Writes a complete copy of the file (or link) `from` beside `to`, synced, and returns its name.
FsResult WriteCopyBeside(const QByteArray& from, const QByteArray& to, QByteArray& temporary)
{
    struct stat info = {};
    if (::lstat(from.constData(), &info) != 0)
        return FsResult::Failure(errno);
    if (S_ISDIR(info.st_mode))
        return FsResult::Failure(EISDIR);
    temporary = TemporaryBeside(to);
    if (S_ISLNK(info.st_mode)) {
        std::vector<char> target(static_cast<size_t>(info.st_size) + 1);
        const ssize_t length = ::readlink(from.constData(), target.data(), target.size());
        if (length < 0)
            return FsResult::Failure(errno);
        target[static_cast<size_t>(length)] = '\0';
        if (::symlink(target.data(), temporary.constData()) != 0)
            return FsResult::Failure(errno);
        return FsResult::Success();
    }
    if (!S_ISREG(info.st_mode))
        return FsResult::Failure(EINVAL, Tr("只能移动或复制文件、文件夹和链接。"));

    const Fd in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid())
        return FsResult::Failure(errno);
    Fd out(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777));
    if (!out.Valid())
        return FsResult::Failure(errno);
    int error = CopyData(in.Get(), out.Get());
    if (error == 0 && ::fchmod(out.Get(), info.st_mode & 07777) != 0)
        error = errno;
    if (error == 0) {
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(out.Get(), times);
        if (::fsync(out.Get()) != 0)
            error = errno;
    }
    const int closeError = out.Reset();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        ::unlink(temporary.constData());
        return FsResult::Failure(error);
    }
    return FsResult::Success();
}

// Puts a finished copy in place under the replace rule; removes it on failure.
int PlaceCopy(const QByteArray& temporary, const QByteArray& to, bool replace)
{
    int error = 0;
    if (replace) {
        if (::rename(temporary.constData(), to.constData()) != 0)
            error = errno;
    } else {
        MoveMethod ignored = MoveMethod::None;
        error = RenameNoReplace(temporary, to, false, ignored);
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    SyncFolderOf(to);
    return 0;
}

// Whether `to` names the item `from` itself under another spelling of letter case. A second hard
// link of a file is a real target. FUSE may give each spelling its own inode number, so where the
// folder ignores case and the listing does not hold the exact spelling `to`, it is the same item.
bool IsSameItem(const QByteArray& from, const QByteArray& to, const struct stat& info, bool folder)
{
    struct stat target = {};
    if (::lstat(to.constData(), &target) != 0)
        return false;
    if (target.st_dev == info.st_dev && target.st_ino == info.st_ino)
        return folder || info.st_nlink == 1;
    const QByteArray folderPath = ParentOf(from);
    if (folderPath != ParentOf(to))
        return false;
    const QString fromName = PathText(NameOf(from));
    const QString toName = PathText(NameOf(to));
    if (fromName == toName || fromName.toCaseFolded() != toName.toCaseFolded())
        return false;
    return IsCaseInsensitiveFolder(PathText(folderPath)) && !ListingHolds(folderPath, NameOf(to));
}

} // namespace

bool FsResult::Exists() const
{
    return error == EEXIST || error == ENOTEMPTY;
}

QString FsResult::Text() const
{
    return message.isEmpty() ? ErrorText(error) : message;
}

QString ErrorText(int error)
{
    return qt_error_string(error);
}

FsResult MoveItem(const QString& fromPath, const QString& toPath, bool replace, MoveMethod* method, bool* replaced)
{
    MoveMethod used = MoveMethod::None;
    if (method != nullptr)
        *method = used;
    if (replaced != nullptr)
        *replaced = false;
    // The usual case is one call, also with `replace`: only a target that exists needs more.
    int first = EINVAL;
    if (!g_refuseNoReplace) {
        const NativeText fromText(fromPath);
        const NativeText toText(toPath);
        if (::renameat2(AT_FDCWD, fromText.Text(), AT_FDCWD, toText.Text(), RENAME_NOREPLACE) == 0) {
            if (method != nullptr)
                *method = MoveMethod::Rename;
            return FsResult::Success();
        }
        first = errno;
    }
    const QByteArray from = Native(fromPath);
    const QByteArray to = Native(toPath);
    struct stat info = {};
    if (::lstat(from.constData(), &info) != 0)
        return FsResult::Failure(errno);
    const bool folder = S_ISDIR(info.st_mode);
    const bool refused = g_refuseNoReplace || Unsupported(first);

    // Replacing an item by itself (a change of letter case where the file system ignores case, or
    // a second hard link) would succeed without doing anything, or lose the item where the file
    // system takes the two spellings for two items; the no-replace path handles both.
    if (replace && !folder && (first == EEXIST || refused)) {
        struct stat target = {};
        if ((::lstat(to.constData(), &target) == 0 && target.st_dev == info.st_dev && target.st_ino == info.st_ino) ||
            IsSameItem(from, to, info, folder))
            replace = false;
    }
    int error = 0;
    bool replacedTarget = false;
    if (replace && !folder) {
        if (first == EEXIST || refused) {
            struct stat target = {};
            replacedTarget = first == EEXIST || ::lstat(to.constData(), &target) == 0;
            if (::rename(from.constData(), to.constData()) == 0)
                used = MoveMethod::Rename;
            else
                error = errno;
        } else {
            error = first;
        }
    } else {
        error = refused ? RenameNoReplace(from, to, folder, used) : first;
        if (error == EEXIST && fromPath != toPath && IsSameItem(from, to, info, folder)) {
            // The target is the item itself under another spelling. Go through a free name; the
            // second step never replaces.
            const QByteArray between = MoveTemporaryBeside(from);
            if (::rename(from.constData(), between.constData()) == 0) {
                error = RenameNoReplace(between, to, folder, used);
                if (error != 0)
                    ::rename(between.constData(), from.constData());
            }
        }
    }
    if (error == EXDEV) {
        if (folder)
            return FsResult::Failure(EXDEV, Tr("文件夹不能移动到另一个驱动器或文件系统；只有文件可以。"));
        QByteArray temporary;
        const FsResult copied = WriteCopyBeside(from, to, temporary);
        if (!copied.Ok())
            return copied;
        // Until the source is gone the file is in two places; a record beside the source says so
        // to the next run there, should this process be killed in between.
        const quint64 random = QRandomGenerator::global()->generate64();
        const QByteArray record = RecordPath(ParentOf(from), random);
        const bool recorded = WriteRecord(record, {QByteArrayLiteral("across"), NameOf(from), to});
        const auto forget = qScopeGuard([&] {
            if (recorded)
                ::unlink(record.constData());
        });
        struct stat target = {};
        replacedTarget = replace && ::lstat(to.constData(), &target) == 0;
        error = PlaceCopy(temporary, to, replace);
        if (error != 0)
            return FsResult::Failure(error);
        if (::unlink(from.constData()) != 0) {
            const int unlinkError = errno;
            // Without replacing, the copy goes again and the file stays where it was. A replaced
            // target cannot come back, so the copy stays beside the untouched source.
            if (!replace) {
                ::unlink(to.constData());
                return FsResult::Failure(unlinkError);
            }
            if (replaced != nullptr)
                *replaced = replacedTarget;
            return FsResult::Failure(
                unlinkError, Tr("文件已复制到“%1”，但无法删除“%2”：%3").arg(toPath, fromPath, ErrorText(unlinkError)));
        }
        SyncFolderOf(from);
        used = MoveMethod::CopyAcross;
        error = 0;
    }
    if (error != 0)
        return FsResult::Failure(error);
    if (method != nullptr)
        *method = used;
    if (replaced != nullptr)
        *replaced = replacedTarget;
    return FsResult::Success();
}

FsResult MoveToTemporary(const QString& fromPath, QString& temporary, const QString& target)
{
    const QByteArray from = Native(fromPath);
    struct stat info = {};
    if (::lstat(from.constData(), &info) != 0)
        return FsResult::Failure(errno);
    const QByteArray folder = ParentOf(from);
    int error = EEXIST;
    // A random name is free but for a freak chance; a few tries settle that too.
    for (int attempt = 0; attempt < 4 && error == EEXIST; ++attempt) {
        const quint64 random = QRandomGenerator::global()->generate64();
        const QByteArray between = MoveTemporaryBeside(from, random);
        // The record goes first: a kill right after the rename must find it. Without it (a folder
        // that takes no new file) the move still goes ahead, as the temporary name keeps the old name.
        QByteArray record;
        if (!target.isEmpty()) {
            record = RecordPath(folder, random);
            if (!WriteRecord(record, {QByteArrayLiteral("waiting"), NameOf(between), NameOf(from),
                                      RelativeTo(folder, Native(target))}))
                record.clear();
        }
        MoveMethod ignored = MoveMethod::None;
        error = RenameNoReplace(from, between, S_ISDIR(info.st_mode), ignored);
        if (error == 0)
            temporary = PathText(between);
        else if (!record.isEmpty())
            ::unlink(record.constData());
    }
    return error == 0 ? FsResult::Success() : FsResult::Failure(error);
}

void ForgetTemporary(const QString& temporaryPath)
{
    const QByteArray temporary = Native(temporaryPath);
    const QByteArray name = NameOf(temporary);
    if (!name.startsWith(kMovePrefix))
        return;
    const qsizetype start = sizeof(kMovePrefix) - 1;
    const qsizetype dash = name.indexOf('-', start);
    bool ok = false;
    const quint64 random = name.mid(start, dash < 0 ? -1 : dash - start).toULongLong(&ok, 16);
    if (ok)
        ::unlink(RecordPath(ParentOf(temporary), random).constData());
}

bool IsMoveRecordName(const QString& name)
{
    return name.startsWith(QLatin1String(kRecordPrefix));
}

std::optional<MoveRecord> ReadMoveRecord(const QString& pathText)
{
    // By the path's own bytes: the folder's name need not be UTF-8.
    const int fd = ::open(Native(pathText).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes(16 * 1024, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
    }
    ::close(fd);
    bytes.truncate(size);
    const QList<QByteArray> fields = bytes.split('\0');
    const QByteArray folder = ParentOf(Native(pathText));
    const auto full = [&](const QByteArray& path) {
        return PathText(path.startsWith('/') ? path : folder + '/' + path);
    };
    // A complete record ends in NUL, so the split gives one empty field more.
    MoveRecord record;
    if (fields.size() == 5 && fields[0] == "waiting" && NameOf(fields[1]) == fields[1] && !fields[1].isEmpty()) {
        record.kind = MoveRecord::Kind::Waiting;
        record.path = full(fields[1]);
        record.original = PathText(fields[2]);
        record.target = fields[3].isEmpty() ? QString() : full(fields[3]);
        return record;
    }
    if (fields.size() == 4 && fields[0] == "across" && !fields[1].isEmpty() && fields[2].startsWith('/')) {
        record.kind = MoveRecord::Kind::Across;
        record.path = full(fields[1]);
        record.target = PathText(fields[2]);
        return record;
    }
    return std::nullopt;
}

void RemoveMoveRecord(const QString& path)
{
    if (IsMoveRecordName(PathText(NameOf(Native(path)))))
        ::unlink(Native(path).constData());
}

QString TemporaryNameBeside(const QString& path)
{
    return PathText(MoveTemporaryBeside(Native(path)));
}

bool IsPartialCopyName(const QString& name)
{
    return name.startsWith(QLatin1String(kTemporaryPrefix)) && name.endsWith(QLatin1String(".part"));
}

QStringList FindLeftovers(const QString& folder)
{
    QStringList found;
    ForEachName(Native(folder), [&](const char* entry) {
        // Most folders hold none: look at the first bytes before making a text of the name.
        if (std::strncmp(entry, kTemporaryPrefix, sizeof(kTemporaryPrefix) - 1) != 0)
            return true;
        const QByteArray name(entry);
        if (name.startsWith(kMovePrefix) || name.startsWith(kRecordPrefix) || name.endsWith(".part"))
            found.append(PathText(name));
        return true;
    });
    found.sort();
    return found;
}

FsResult CopyFileTo(const QString& fromPath, const QString& toPath, bool replace, bool* replaced)
{
    if (replaced != nullptr)
        *replaced = false;
    const QByteArray from = Native(fromPath);
    const QByteArray to = Native(toPath);
    struct stat info = {};
    if (::stat(from.constData(), &info) != 0)
        return FsResult::Failure(errno);
    if (S_ISDIR(info.st_mode))
        return FsResult::Failure(EISDIR);
    struct stat target = {};
    if (::lstat(to.constData(), &target) == 0) {
        if (!replace)
            return FsResult::Failure(EEXIST);
        if (S_ISDIR(target.st_mode))
            return FsResult::Failure(EISDIR);
        if (target.st_dev == info.st_dev && target.st_ino == info.st_ino)
            return FsResult::Failure(EINVAL, Tr("文件不能复制到其自身。"));
    }
    // A link is copied as the file it names, as copying does everywhere.
    QByteArray temporary;
    QByteArray source = from;
    char resolved[PATH_MAX];
    if (::realpath(from.constData(), resolved) != nullptr)
        source = QByteArray(resolved);
    const FsResult copied = WriteCopyBeside(source, to, temporary);
    if (!copied.Ok())
        return copied;
    const bool existed = ::lstat(to.constData(), &target) == 0;
    const int error = PlaceCopy(temporary, to, replace);
    if (error == 0 && replaced != nullptr)
        *replaced = existed;
    return error == 0 ? FsResult::Success() : FsResult::Failure(error);
}

bool ReadItemTimes(const QString& path, ItemTimes& times)
{
    struct statx info = {};
    if (::statx(AT_FDCWD, Native(path).constData(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME | STATX_ATIME,
                &info) != 0)
        return false;
    const auto seconds = [](const struct statx_timestamp& t) -> qint64 { return t.tv_sec < 0 ? 0 : t.tv_sec; };
    times.created = (info.stx_mask & STATX_BTIME) ? seconds(info.stx_btime) : 0;
    times.modified = seconds(info.stx_mtime);
    times.accessed = seconds(info.stx_atime);
    return true;
}

FsResult WriteItemTimes(const QString& path, qint64 modified, qint64 accessed)
{
    struct timespec times[2] = {};
    times[0].tv_sec = accessed < 0 ? 0 : static_cast<time_t>(accessed);
    times[0].tv_nsec = accessed < 0 ? UTIME_OMIT : 0;
    times[1].tv_sec = modified < 0 ? 0 : static_cast<time_t>(modified);
    times[1].tv_nsec = modified < 0 ? UTIME_OMIT : 0;
    if (::utimensat(AT_FDCWD, Native(path).constData(), times, 0) != 0)
        return FsResult::Failure(errno);
    return FsResult::Success();
}

quint32 ReadAttributes(const QString& path)
{
    struct stat info = {};
    if (::stat(Native(path).constData(), &info) != 0 && ::lstat(Native(path).constData(), &info) != 0)
        return Attr::kNone;
    quint32 attributes = S_ISDIR(info.st_mode) ? Attr::kFolder : 0;
    if (!(info.st_mode & S_IWUSR))
        attributes |= Attr::kReadOnly;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (path.mid(slash + 1).startsWith(u'.'))
        attributes |= Attr::kHidden;
    return attributes;
}

FsResult SetReadOnly(const QString& path, bool readOnly)
{
    const QByteArray native = Native(path);
    struct stat info = {};
    if (::stat(native.constData(), &info) != 0)
        return FsResult::Failure(errno);
    mode_t mode = info.st_mode & 07777;
    mode = readOnly ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (mode == (info.st_mode & 07777))
        return FsResult::Success();
    if (::chmod(native.constData(), mode) != 0)
        return FsResult::Failure(errno);
    return FsResult::Success();
}

std::optional<bool> CaseRuleOfFileSystem(quint64 magic, const QByteArray& mountType)
{
    // File systems whose names ignore case: FAT, exFAT, NTFS (kernel driver and ntfs3), SMB.
    switch (static_cast<unsigned long>(magic)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case 0x5346544eUL: // NTFS
    case 0x7366746eUL: // ntfs3
    case CIFS_SUPER_MAGIC:
    case 0xFE534D42UL: // SMB2
    case SMB_SUPER_MAGIC:
        return true;
    case FUSE_SUPER_MAGIC:
        break;
    default:
        return false;
    }
    // Every FUSE mount has the same magic; the mount table tells the driver. Volumes of a block
    // device ("fuseblk") are the exFAT and NTFS drivers; NTFS may keep case apart there, but taking
    // it for a folder that ignores case only makes the run more careful.
    static const char* const kIgnoringCase[] = {
        "fuseblk",    "fuse.exfat",      "fuse.exfat-fuse", "fuse.ntfs",  "fuse.ntfs-3g",
        "fuse.ntfs3", "fuse.lowntfs-3g", "fuse.vfat",       "fuse.msdos", "fuse.fat",
    };
    for (const char* type : kIgnoringCase) {
        if (mountType == type)
            return true;
    }
    return std::nullopt;
}

namespace
{

// Undoes the octal escapes (\040 for a blank) of a path in the mount table.
QByteArray UnescapeMountPath(const QByteArray& text)
{
    QByteArray path;
    path.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        path.append(text[i]);
    }
    return path;
}

// The type of the mount that holds `path` (an existing folder), as the mount table names it.
QByteArray MountTypeOf(const QByteArray& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) == nullptr)
        return {};
    const QByteArray real(resolved);
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QByteArray best;
    QByteArray type;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0)
            continue;
        const QList<QByteArray> fields = line.left(dash).split(' ');
        const QList<QByteArray> tail = line.mid(dash + 3).split(' ');
        if (fields.size() < 5 || tail.isEmpty())
            continue;
        const QByteArray point = UnescapeMountPath(fields[4]);
        const bool holds = real == point || point == "/" || real.startsWith(point + '/');
        // The last of equal mount points is the one on top.
        if (holds && point.size() >= best.size()) {
            best = point;
            type = tail[0];
        }
    }
    return type;
}

QByteArray SwapAsciiCase(const QByteArray& name)
{
    QByteArray swapped = name;
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return swapped;
}

// Asks the folder itself: a name with letters, spelled with the other case, that the listing does
// not hold but that can be looked up, shows that case is ignored. An empty folder gets a probe file.
bool ProbeCaseInsensitive(const QByteArray& folder)
{
    QSet<QByteArray> names;
    QByteArray sample;
    ForEachName(folder, [&](const char* entry) {
        const QByteArray name(entry);
        names.insert(name);
        if (sample.isEmpty() && SwapAsciiCase(name) != name)
            sample = name;
        return true;
    });
    struct stat info = {};
    if (!sample.isEmpty()) {
        const QByteArray swapped = SwapAsciiCase(sample);
        return !names.contains(swapped) && ::lstat((folder + '/' + swapped).constData(), &info) == 0;
    }
    const QByteArray probe =
        folder + "/.korvane-case-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const Fd made(::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!made.Valid())
        return false;
    const bool ignores = ::lstat(SwapAsciiCase(probe.mid(folder.size())).prepend(folder).constData(), &info) == 0;
    ::unlink(probe.constData());
    return ignores;
}

} // namespace

bool IsCaseInsensitiveFolder(const QString& folder)
{
    QByteArray path = Native(folder);
    struct statfs info = {};
    while (::statfs(path.constData(), &info) != 0) {
        if (errno != ENOENT || path.isEmpty() || path == "/")
            return false;
        path = ParentOf(path.endsWith('/') ? path.chopped(1) : path);
    }
    const quint64 magic = static_cast<quint64>(info.f_type);
    const std::optional<bool> byType =
        CaseRuleOfFileSystem(magic, magic == FUSE_SUPER_MAGIC ? MountTypeOf(path) : QByteArray());
    if (!byType)
        return ProbeCaseInsensitive(path.endsWith('/') && path.size() > 1 ? path.chopped(1) : path);
    if (*byType)
        return true;
    const Fd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return fd.Valid() && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

void Testing::SimulateFileSystemLimits(bool refuseNoReplace, bool refuseHardLinks)
{
    g_refuseNoReplace = refuseNoReplace;
    g_refuseLinks = refuseHardLinks;
}

bool ItemExists(const QString& path)
{
    struct stat info = {};
    return ::lstat(Native(path).constData(), &info) == 0;
}

bool IsFolderPath(const QString& path)
{
    struct stat info = {};
    return ::stat(Native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Platform
