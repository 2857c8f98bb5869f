#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <unordered_set>

/// A bounded, read-only run of bytes that the metadata readers parse. Every read names its offset
/// and its size; both are checked against the real end in 64-bit arithmetic, and a read that would
/// reach past the end fails instead of reading outside the bytes. Not thread-safe: one reader uses
/// one source at a time.
class CByteSource
{
public:
    virtual ~CByteSource() = default;
    /// The number of bytes.
    virtual quint64 Size() const = 0;
    /// Copies `n` bytes from `offset` into `target`; false when any of them lies beyond the end or
    /// the underlying read fails (then `target` holds nothing useful).
    virtual bool Read(quint64 offset, void* target, quint64 n) = 0;

    /// Whether the `n` bytes at `offset` lie inside the source (no overflow, whatever the values).
    bool Contains(quint64 offset, quint64 n) const;
    /// The `n` bytes at `offset`, or nullopt when they do not all lie inside the source.
    std::optional<QByteArray> Bytes(quint64 offset, quint64 n);
    bool U8(quint64 offset, quint8& value);
    /// 16- and 32-bit unsigned numbers in the given byte order.
    bool U16(quint64 offset, bool bigEndian, quint16& value);
    bool U32(quint64 offset, bool bigEndian, quint32& value);
};

/// A source over bytes in memory; the bytes are not copied and must outlive the source.
class CMemoryBytes final : public CByteSource
{
public:
    CMemoryBytes(const char* data, quint64 size)
        : m_data(data)
        , m_size(size)
    {}
    explicit CMemoryBytes(const QByteArray& bytes)
        : m_data(bytes.constData())
        , m_size(static_cast<quint64>(bytes.size()))
    {}
    quint64 Size() const override { return m_size; }
    bool Read(quint64 offset, void* target, quint64 n) override;

private:
    const char* m_data;
    quint64 m_size;
};

/// What identifies one version of a file's content for the metadata caches: a file replaced,
/// rewritten or touched gets another stamp.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; ///< last-write time in nanoseconds since 1970
    qint64 changedNs = 0;  ///< status-change time in nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};

/// The identity of a file: the same for every path that names it (links, renames).
struct FileKey
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileKey&) const = default;
};
inline size_t qHash(const FileKey& key, size_t seed = 0)
{
    return ::qHash(key.inode, seed) ^ ::qHash(key.device, seed);
}
inline FileKey KeyOf(const FileStamp& stamp)
{
    return {stamp.device, stamp.inode};
}

/// The stamp of the regular file at `path` (links followed); nullopt when nothing is there or it is
/// not a regular file. Reads no content.
std::optional<FileStamp> StampOfRegularFile(const QString& path);

/// A regular file opened for reading. Opening never blocks: a FIFO, a socket, a device (/dev/zero) or
/// a folder is refused before a byte is read. The descriptor is closed by the destructor.
class CRegularFile
{
public:
    enum class OpenError
    {
        None,
        Missing,    ///< nothing exists at the path
        Folder,     ///< the path names a folder
        NotRegular, ///< a FIFO, socket or device
        Failed,     ///< the file exists but cannot be opened
    };

    CRegularFile() = default;
    ~CRegularFile();
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    /// Opens `path`; closes a file opened before.
    OpenError Open(const QString& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    /// The size when it was opened.
    quint64 Size() const { return m_size; }
    /// Reads up to `n` bytes at `offset`; the count read (0 at the end), or -1 on a read error.
    qint64 ReadAt(quint64 offset, void* target, quint64 n);

    /// Files opened and bytes read by every CRegularFile of the process so far; benchmarks and tests
    /// read them to see what a cache saved.
    static quint64 OpenedCount();
    static quint64 BytesReadCount();

private:
    int m_fd = -1;
    quint64 m_size = 0;
};

/// A source over an open regular file, read through one window of 64 KB, so that walking the
/// directories of a picture costs few system calls and no more memory than the window. The size is
/// the size the file had when it was opened. A source reads at most 32 MB of the file in all: a file
/// whose links send a reader back and forth across it then ends the read instead of keeping the
/// listing busy.
class CFileBytes final : public CByteSource
{
public:
    explicit CFileBytes(CRegularFile& file)
        : m_file(file)
    {}
    quint64 Size() const override { return m_file.Size(); }
    bool Read(quint64 offset, void* target, quint64 n) override;

private:
    static constexpr quint64 kWindowSize = 64 * 1024;
    static constexpr quint64 kReadBudget = 32 * 1024 * 1024;
    bool Spend(quint64 n);

    CRegularFile& m_file;
    quint64 m_bytesRead = 0;
    QByteArray m_window;
    quint64 m_windowStart = 0;
};

/// The guard of a directory walk: each directory is entered once (a link back to a directory already
/// seen, or to itself, is not followed), and the number of directories and of entries has a cap.
class CDirectoryGuard
{
public:
    CDirectoryGuard(int maxDirectories, quint64 maxEntries)
        : m_maxDirectories(maxDirectories)
        , m_maxEntries(maxEntries)
    {}
    /// Whether the directory at `offset` may be entered now; marks it as seen.
    bool Enter(quint64 offset);
    /// Counts `n` more entries; false once the cap is passed.
    bool CountEntries(quint64 n);

private:
    std::unordered_set<quint64> m_seen;
    int m_maxDirectories;
    quint64 m_maxEntries;
    quint64 m_entries = 0;
};
