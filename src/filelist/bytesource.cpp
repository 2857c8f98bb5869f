/*
 * Reads byte runs and numbers at given offsets, from memory or from a regular file, and refuses
 * ranges that pass the end. The number readers and Bytes go through the virtual Read, so the two
 * kinds of source differ only there and in Size. For a file, CRegularFile is opened first;
 * CFileBytes then answers small reads from its window and charges each trip to the file against a
 * budget. CDirectoryGuard touches no bytes: it only remembers offsets and totals for the code that
 * walks the directories.
 */
#include "filelist/bytesource.h"

#include "platform/pathtext.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::atomic<quint64> g_opened{0};
std::atomic<quint64> g_bytesRead{0};

// Widens the seconds before multiplying, so the product is formed in 64 bits: 2 s and 5 ns give
// 2000000005.
qint64 Nanoseconds(const struct timespec& t)
{
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Both times are kept because setting a file's modification time back still moves its
// status-change time.
FileStamp StampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.device = static_cast<quint64>(st.st_dev);
    stamp.inode = static_cast<quint64>(st.st_ino);
    stamp.size = static_cast<qint64>(st.st_size);
    stamp.modifiedNs = Nanoseconds(st.st_mtim);
    stamp.changedNs = Nanoseconds(st.st_ctim);
    return stamp;
}

} // namespace

bool CByteSource::Contains(quint64 offset, quint64 n) const
{
    const quint64 size = Size();
    // Compares with the space left instead of adding, as offset + n could wrap. With size 10,
    // offset 8 and n 3, only 2 bytes are left, so the answer is false.
    return offset <= size && n <= size - offset;
}

std::optional<QByteArray> CByteSource::Bytes(quint64 offset, quint64 n)
{
    // Checked before the allocation, so a absurd length taken from a file's own fields fails here
    // and reserves no memory.
    if (!Contains(offset, n) || n > static_cast<quint64>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(n), Qt::Uninitialized);
    if (!Read(offset, bytes.data(), n))
        return std::nullopt;
    return bytes;
}

bool CByteSource::U8(quint64 offset, quint8& value)
{
    return Read(offset, &value, 1);
}

bool CByteSource::U16(quint64 offset, bool bigEndian, quint16& value)
{
    unsigned char b[2];
    if (!Read(offset, b, 2))
        return false;
    // The bytes 12 34 (hex) give 0x1234 as big-endian and 0x3412 otherwise. A failed read returns
    // earlier and leaves `value` as it was.
    value = bigEndian ? static_cast<quint16>(b[0] << 8 | b[1]) : static_cast<quint16>(b[1] << 8 | b[0]);
    return true;
}

bool CByteSource::U32(quint64 offset, bool bigEndian, quint32& value)
{
    unsigned char b[4];
    if (!Read(offset, b, 4))
        return false;
    // Each byte becomes quint32 before its shift; as a plain int, a byte of 0x80 or more shifted
    // by 24 would not fit.
    if (bigEndian)
        value = quint32{b[0]} << 24 | quint32{b[1]} << 16 | quint32{b[2]} << 8 | b[3];
    else
        value = quint32{b[3]} << 24 | quint32{b[2]} << 16 | quint32{b[1]} << 8 | b[0];
    return true;
}

bool CMemoryBytes::Read(quint64 offset, void* target, quint64 n)
{
    if (!Contains(offset, n))
        return false;
    // An empty source may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n > 0)
        std::memcpy(target, m_data + offset, static_cast<size_t>(n));
    return true;
}

std::optional<FileStamp> StampOfRegularFile(const QString& path)
{
    struct stat st;
    if (::stat(Platform::PathBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampOf(st);
}

CRegularFile::~CRegularFile()
{
    Close();
}

CRegularFile::OpenError CRegularFile::Open(const QString& path)
{
    Close();
    const QByteArray name = Platform::PathBytes(path);
    if (name.isEmpty())
        return OpenError::Missing;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The type is checked on
    // the open descriptor, so a path swapped between a check and the open cannot slip a device in.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // The failed open is sorted by what stat finds: a socket, for example, cannot be opened this
    // way and ends as NotRegular, an unreadable regular file as Failed.
    if (fd < 0) {
        struct stat st;
        if (::stat(name.constData(), &st) != 0)
            return OpenError::Missing;
        if (S_ISDIR(st.st_mode))
            return OpenError::Folder;
        return S_ISREG(st.st_mode) ? OpenError::Failed : OpenError::NotRegular;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return OpenError::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? OpenError::Folder : OpenError::NotRegular;
    }
    // The members are set only after all checks, so a refused path leaves the object closed.
    m_fd = fd;
    m_size = st.st_size > 0 ? static_cast<quint64>(st.st_size) : 0;
    g_opened.fetch_add(1, std::memory_order_relaxed);
    return OpenError::None;
}

void CRegularFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting the descriptor makes a second Close harmless; the system may have given the old
    // number to another file by then.
    m_fd = -1;
    m_size = 0;
}

qint64 CRegularFile::ReadAt(quint64 offset, void* target, quint64 n)
{
    // An offset above the off_t maximum would turn negative in the cast below.
    if (m_fd < 0 || offset > static_cast<quint64>(std::numeric_limits<off_t>::max()))
        return -1;
    auto* out = static_cast<char*>(target);
    quint64 done = 0;
    while (done < n) {
        // One call asks for at most 1 GiB, so 2.5 GiB takes at least three rounds; the loop also
        // continues after a short read.
        const size_t chunk = static_cast<size_t>(std::min<quint64>(n - done, 1u << 30));
        const ssize_t got = ::pread(m_fd, out + done, chunk, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // An error drops the progress made so far: the caller gets -1, not a partial count.
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<quint64>(got);
    }
    g_bytesRead.fetch_add(done, std::memory_order_relaxed);
    return static_cast<qint64>(done);
}

quint64 CRegularFile::OpenedCount()
{
    return g_opened.load(std::memory_order_relaxed);
}

quint64 CRegularFile::BytesReadCount()
{
    return g_bytesRead.load(std::memory_order_relaxed);
}

bool CFileBytes::Read(quint64 offset, void* target, quint64 n)
{
    if (!Contains(offset, n))
        return false;
    auto* out = static_cast<char*>(target);
    const quint64 windowSize = static_cast<quint64>(m_window.size());
    // The order of the tests keeps both subtractions from wrapping. With a full window starting at
    // 1000, 4 bytes at 1100 hit, since 100 <= 65532.
    if (offset >= m_windowStart && n <= windowSize && offset - m_windowStart <= windowSize - n) {
        std::memcpy(out, m_window.constData() + (offset - m_windowStart), static_cast<size_t>(n));
        return true;
    }
    if (n > kWindowSize)
        return Spend(n) && m_file.ReadAt(offset, out, n) == static_cast<qint64>(n);
    // Refill the window from the offset asked for: directories and their values mostly follow each
    // other, so the next reads hit it.
    const quint64 length = std::min(kWindowSize, Size() - offset);
    // The whole refill is charged, not just `n`, so 512 full windows use up the budget. A refusal
    // comes before the window is touched, which leaves its old content usable.
    if (!Spend(length))
        return false;
    m_window.resize(static_cast<qsizetype>(length));
    const qint64 got = m_file.ReadAt(offset, m_window.data(), length);
    if (got < 0) {
        // The buffer may be partly overwritten while m_windowStart still names the old place, so
        // nothing in it may be served again.
        m_window.clear();
        return false;
    }
    // The file can have shrunk since it was opened; the window keeps just the bytes that arrived.
    m_window.resize(static_cast<qsizetype>(got));
    m_windowStart = offset;
    if (static_cast<quint64>(got) < n)
        return false;
    std::memcpy(out, m_window.constData(), static_cast<size_t>(n));
    return true;
}

bool CFileBytes::Spend(quint64 n)
{
    // m_bytesRead never passes the budget, so the subtraction cannot wrap. A refused amount is not
    // added, and a smaller one may still fit.
    if (n > kReadBudget - m_bytesRead)
        return false;
    m_bytesRead += n;
    return true;
}

bool CDirectoryGuard::Enter(quint64 offset)
{
    // The cap is tested before the insert. With a cap of 2, the offsets 8, 8, 100, 200 give true,
    // false, true, false.
    if (static_cast<int>(m_seen.size()) >= m_maxDirectories)
        return false;
    return m_seen.insert(offset).second;
}

bool CDirectoryGuard::CountEntries(quint64 n)
{
    m_entries += n;
    // Reaching the cap exactly still passes: with a cap of 100, counting 60 and then 40 gives
    // true, and 1 more gives false.
    return m_entries <= m_maxEntries;
}
