#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

class CTimedSemaphore;
class QSharedMemory;

/// Result codes of CSharedMemory (0 is success). They keep the numbers the store has always
/// reported.
namespace SharedMemoryError
{
inline constexpr quint32 kNone = 0;
inline constexpr quint32 kFileNotFound = 2;    ///< no value of that name
inline constexpr quint32 kNotEnoughMemory = 8; ///< the data does not fit the value
inline constexpr quint32 kInvalidData = 13;    ///< a value of the wrong size for the operation
inline constexpr quint32 kOutOfMemory = 14;    ///< the area has no room for the new value
inline constexpr quint32 kBadLength = 24;      ///< a length of 0
inline constexpr quint32 kInsufficientBuffer = 122;
inline constexpr quint32 kAlreadyExists = 183;   ///< a value of that name exists
inline constexpr quint32 kNotFound = 1168;       ///< an index past the last value
inline constexpr quint32 kFileCorrupt = 1392;    ///< the area's count or entries do not fit its size
inline constexpr quint32 kTimeout = 1460;        ///< the semaphore was not free in time
inline constexpr quint32 kStringTooLong = 1743;  ///< a name of 40 characters or more
inline constexpr quint32 kObjectNotFound = 4312; ///< the store is not open
} // namespace SharedMemoryError

/// A small store of named byte values in a named shared memory area that every process of the
/// program opens under the same name; every access is serialised by the named semaphore
/// name + "_Sync". The names are the user's own: both carry the user id, as the objects of a
/// login session do not meet those of another session.
///
/// Layout of the area (little-endian, names UTF-16):
///
/// | offset | size | field                                              |
/// |--------|------|----------------------------------------------------|
/// | 0      | 4    | count of values                                    |
/// | 4      | 4    | total size of the area in bytes (written by its creator) |
/// | 8      | ...  | the values back to back, then zero bytes           |
///
/// One value (`SharedValueEntry`): 80 bytes of name (40 UTF-16 units, terminated, zero-padded),
/// 4 bytes of data size, then the data; the next value starts right after the data.
///
/// Another process may write anything into the area, so every walk checks the count and each
/// entry against the area's real size: a damaged area makes the operations fail with
/// SharedMemoryError::kFileCorrupt, never read or write outside the area. Every wait for the
/// semaphore is timed (5 s unless the constructor is told otherwise), so a holder that hangs
/// makes an operation fail instead of blocking the program. Operations return false (or an
/// empty value) on failure and leave the code in LastError(). UI thread.
class CSharedMemory
{
public:
    /// Size of the program's store: room for "main_hwnd" (8 bytes), "cmd_line" (65536 bytes)
    /// and 848 bytes more.
    static constexpr quint32 kDefaultSize = 66568;
    static constexpr quint32 kHeaderSize = 8;
    static constexpr quint32 kNameBytes = 80;
    static constexpr quint32 kEntryHeaderSize = 84;

    /// Creates the area `name` of `size` bytes zeroed, or opens it when it exists. IsOpen()
    /// tells whether that worked.
    explicit CSharedMemory(const QString& name, quint32 size = kDefaultSize,
                           std::chrono::milliseconds lockTimeout = std::chrono::seconds(5));
    ~CSharedMemory();
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    /// Appends a value of `size` bytes, copying `data` when given (else the bytes stay as they
    /// are, zero in a fresh area). Fails with kStringTooLong, kAlreadyExists or kOutOfMemory.
    [[nodiscard]] bool AddValue(const QString& name, quint32 size, const QByteArray* data = nullptr);
    /// Zeroes the value's data and copies `data` to its start. Fails with kBadLength for no
    /// data, kFileNotFound, or kNotEnoughMemory when the data is longer than the value.
    [[nodiscard]] bool SetValue(const QString& name, const QByteArray& data);
    /// The value's data, or an empty array with kFileNotFound.
    QByteArray GetValue(const QString& name);
    /// Removes a value and moves those behind it down. kFileNotFound when missing.
    [[nodiscard]] bool DeleteValue(const QString& name);
    bool ValueExists(const QString& name);
    /// Number of values (0 on failure).
    quint32 GetValuesCount();
    /// Name and size of the value at `index`; kNotFound past the last one.
    [[nodiscard]] bool GetValueInfo(quint32 index, QString& name, quint32& size);

    /// 4-byte value forms. kInvalidData when the value is not 4 bytes.
    [[nodiscard]] bool AddDwordValue(const QString& name, quint32 value);
    [[nodiscard]] bool SetDwordValue(const QString& name, quint32 value);
    quint32 GetDwordValue(const QString& name, quint32 defaultValue);
    /// Adds `addend` to a 4-byte value; `oldValue` receives what it held.
    [[nodiscard]] bool ExchangeAddValue(const QString& name, quint32 addend, quint32& oldValue);
    /// Stores `value` when the value equals `comparand`; `oldValue` receives what it held.
    [[nodiscard]] bool CompareExchangeValue(const QString& name, quint32 comparand, quint32 value, quint32& oldValue);
    /// Adds 1 to a 4-byte value (wrapping at 2^32); `newValue` receives the result.
    [[nodiscard]] bool IncrementValue(const QString& name, quint32& newValue);
    /// Takes 1 from a 4-byte value (wrapping below 0); `newValue` receives the result.
    [[nodiscard]] bool DecrementValue(const QString& name, quint32& newValue);
    /// Stores `value` in a 4-byte value; `oldValue` receives what it held.
    [[nodiscard]] bool ExchangeValue(const QString& name, quint32 value, quint32& oldValue);

    /// Use of the area as one block of bytes instead of named values: copies `data` to `offset`
    /// bytes behind the header, or reads `length` bytes from there into `data`. Only while the
    /// area holds no values (else kInvalidData, as the block would overwrite or show their
    /// entries); kBadLength when the block would reach past the end of the area.
    [[nodiscard]] bool WriteRaw(const QByteArray& data, quint32 offset);
    [[nodiscard]] bool ReadRaw(QByteArray& data, quint32 length, quint32 offset);

    /// Empties the area: no values, every byte after the header zero.
    [[nodiscard]] bool Clear();

    QString GetName() const { return m_name; }
    quint32 LastError() const { return m_lastError; }
    /// The area's size in bytes (0 when not open).
    quint32 GetMemSize() const { return m_open ? m_size : 0; }
    /// True when this process made the area, false when it opened an existing one.
    bool IsCreated() const { return m_created; }
    bool IsOpen() const { return m_open; }

private:
    struct Walk;

    bool Fail(quint32 code);
    bool Succeed();
    Walk WalkTo(const QString& name) const;
    /// The entry of `name` (under the lock), or null with the error recorded: damaged area, no
    /// such value, or (when `requiredSize` is not 0) a value of another size.
    uchar* FindEntry(const QString& name, quint32 requiredSize = 0);
    uchar* Data() const;
    template <typename Operation>
    bool Locked(Operation&& operation);

    QString m_name;
    quint32 m_lastError = 0;
    bool m_created = true;
    bool m_open = false;
    quint32 m_size = 0;
    std::chrono::milliseconds m_lockTimeout;
    std::unique_ptr<CTimedSemaphore> m_semaphore;
    std::unique_ptr<QSharedMemory> m_memory;
};

/// `bytes` as a hexadecimal listing for diagnostics, 16 bytes a line: the offset ("0x%.8x" and
/// five blanks), each byte as two digits and a blank, one more blank, then the bytes as
/// characters ('.' for anything outside printable ASCII); every line ends in CR LF. The digits
/// of a short last line are padded so its characters stand under those above.
QString HexDump(const QByteArray& bytes);

/// The platform key of a store or semaphore name: the name with the user id and the desktop
/// session (DesktopSessionName), so that neither two users nor two sessions of one user share one.
QString UserScopedIpcKey(const QString& name);

/// The desktop session the process belongs to: the display it shows on (the one its Qt platform
/// uses: DISPLAY for "xcb", WAYLAND_DISPLAY for "wayland", otherwise WAYLAND_DISPLAY before
/// DISPLAY), else "session-" and the login session's id (XDG_SESSION_ID); empty when neither is
/// known. '/' is written as '_'.
QString DesktopSessionName();
