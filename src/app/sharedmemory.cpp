/*
 * Keeps named values packed one behind the other in a shared memory area that several processes
 * can map at once. The constructor creates or attaches the area under the semaphore and settles
 * m_size, the bound for the later checks. An operation then runs inside Locked, finds its entry
 * through WalkTo or FindEntry, touches the bytes and records the outcome with Fail or Succeed. No
 * entry position is kept between calls, because another process may move entries once the
 * semaphore is free.
 */
#include "app/sharedmemory.h"

#include "app/timedsemaphore.h"

#include <QSharedMemory>
#include <QtEndian>

#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace SharedMemoryError;

namespace
{

constexpr qsizetype kNameUnits = CSharedMemory::kNameBytes / 2;

// Goes through the byte-wise Qt helper because entries follow data of arbitrary length, so a
// number may start at an odd offset.
quint32 ReadU32(const uchar* at)
{
    return qFromLittleEndian<quint32>(at);
}

void WriteU32(uchar* at, quint32 value)
{
    qToLittleEndian<quint32>(value, at);
}

/// The 80 name bytes of an entry for `name`: UTF-16 LE, zero-padded.
QByteArray EncodedName(const QString& name)
{
    QByteArray bytes(CSharedMemory::kNameBytes, '\0');
    // A longer name is cut without notice; AddValue refuses such names before it gets here.
    for (qsizetype i = 0; i < name.size() && i < kNameUnits; ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString DecodedName(const uchar* at)
{
    QString name;
    // The bound matters for an entry written by someone else, whose 40 units may contain no zero.
    for (qsizetype i = 0; i < kNameUnits; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(at + 2 * i);
        if (unit == 0)
            break;
        name.append(QChar(unit));
    }
    return name;
}

} // namespace

QString DesktopSessionName()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 = platform.startsWith(QLatin1String("xcb"));
    const bool wayland = platform.startsWith(QLatin1String("wayland"));
    QString desktop = qEnvironmentVariable(x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    if (desktop.isEmpty() && !x11 && !wayland)
        desktop = qEnvironmentVariable("DISPLAY");
    if (desktop.isEmpty()) {
        const QString session = qEnvironmentVariable("XDG_SESSION_ID");
        if (!session.isEmpty())
            desktop = QStringLiteral("session-") + session;
    }
    // WAYLAND_DISPLAY may be a socket path: "/run/user/1000/wayland-0" becomes
    // "_run_user_1000_wayland-0".
    desktop.replace(u'/', u'_');
    return desktop;
}

QString UserScopedIpcKey(const QString& name)
{
    // The instance store names the main window of this session's copy: a copy on another display
    // of the same user must not overwrite it.
    const QString session = DesktopSessionName();
    // For user 1000 on display ":0" the name "store" becomes "store-1000-:0"; with no known
    // session it is "store-1000".
    return name + u'-' + QString::number(::getuid()) + (session.isEmpty() ? QString() : u'-' + session);
}

/// Where a walk over the entries ended.
struct CSharedMemory::Walk
{
    // When set, the walk stopped early and the other two fields must not be used.
    bool damaged = false;
    qint64 entry = -1;        ///< offset of the entry asked for, -1 when absent
    qint64 end = kHeaderSize; ///< offset just past the last entry
};

CSharedMemory::CSharedMemory(const QString& name, quint32 size, std::chrono::milliseconds lockTimeout)
    : m_name(name)
    , m_lockTimeout(lockTimeout)
{
    size = std::max(size, kHeaderSize);
    m_semaphore = std::make_unique<CTimedSemaphore>(UserScopedIpcKey(name + QStringLiteral("_Sync")));
    // Held until the header is written, so another process building the same store cannot attach
    // to a half-prepared area. On a timeout m_memory stays null and m_open false, and later
    // operations then fail with kObjectNotFound.
    if (!m_semaphore->Acquire(m_lockTimeout)) {
        m_lastError = kTimeout;
        return;
    }
    m_memory = std::make_unique<QSharedMemory>(UserScopedIpcKey(name));
    bool ok = m_memory->create(qsizetype(size));
    // The area may vanish between a failed create and the attach when its last user leaves.
    for (int attempt = 0; !ok && attempt < 2; ++attempt) {
        // Attaching helps only when the area already exists; other errors end the attempts. If the
        // second create in turn loses to another process, the next round attaches to that one's
        // area.
        if (m_memory->error() != QSharedMemory::AlreadyExists)
            break;
        m_created = false;
        ok = m_memory->attach();
        if (!ok && m_memory->error() == QSharedMemory::NotFound) {
            m_created = true;
            ok = m_memory->create(qsizetype(size));
        }
    }
    if (ok && m_created) {
        std::memset(m_memory->data(), 0, size_t(size));
        WriteU32(Data() + 4, size);
        m_size = size;
    } else if (ok) {
        // The header is only a claim: never trust it beyond what is really mapped.
        const auto mapped = quint32(std::min<qsizetype>(m_memory->size(), qsizetype(0xFFFFFFFF)));
        // With 69632 bytes mapped, a claim of 66568 is used as it is, while a claim of 100000 or
        // of 3 is replaced by 69632. A mapping too small for the header leaves the store closed.
        const quint32 claimed = mapped >= kHeaderSize ? ReadU32(Data() + 4) : 0;
        m_size = claimed >= kHeaderSize && claimed <= mapped ? claimed : mapped;
        ok = m_size >= kHeaderSize;
    }
    if (ok)
        m_open = true;
    else
        m_lastError = kObjectNotFound;
    m_semaphore->Release();
}

CSharedMemory::~CSharedMemory()
{
    // Null when the constructor gave up waiting for the semaphore.
    if (m_memory)
        m_memory->detach();
}

uchar* CSharedMemory::Data() const
{
    return static_cast<uchar*>(m_memory->data());
}

bool CSharedMemory::Fail(quint32 code)
{
    m_lastError = code;
    return false;
}

bool CSharedMemory::Succeed()
{
    m_lastError = kNone;
    return true;
}

// Runs the operation while holding the semaphore, so its reads and writes form one step for all
// processes using the store. The operation must record its own outcome with Fail or Succeed; an
// error is set here only when it could not run at all.
template <typename Operation>
bool CSharedMemory::Locked(Operation&& operation)
{
    if (!m_open)
        return Fail(kObjectNotFound);
    if (!m_semaphore->Acquire(m_lockTimeout))
        return Fail(kTimeout);
    const bool result = operation();
    m_semaphore->Release();
    return result;
}

// Must run under the semaphore. The walk goes on after a match, because callers need the end
// offset and the check of the remaining entries as well. A null name matches nothing and serves to
// check the area alone.
CSharedMemory::Walk CSharedMemory::WalkTo(const QString& name) const
{
    Walk walk;
    const uchar* base = Data();
    const quint32 count = ReadU32(base);
    // In the default area (66568 - 8) / 84 gives 792, so a count of 793 is rejected before any
    // entry is read.
    if (count > (m_size - kHeaderSize) / kEntryHeaderSize) {
        walk.damaged = true;
        return walk;
    }
    // Null and empty differ here: an empty but non-null name becomes 80 zero bytes and is searched
    // for like any other.
    const QByteArray wanted = name.isNull() ? QByteArray() : EncodedName(name);
    quint64 position = kHeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        // The two checks in this loop keep position at or below m_size, so the subtractions cannot
        // wrap. Comparing with the space left also avoids a sum that a huge stored size could
        // overflow.
        if (m_size - position < kEntryHeaderSize) {
            walk.damaged = true;
            return walk;
        }
        const quint32 dataSize = ReadU32(base + position + kNameBytes);
        if (dataSize > m_size - position - kEntryHeaderSize) {
            walk.damaged = true;
            return walk;
        }
        // The first match wins should the area hold the same name twice.
        if (walk.entry < 0 && !wanted.isEmpty() && std::memcmp(base + position, wanted.constData(), kNameBytes) == 0)
            walk.entry = qint64(position);
        // "main_hwnd" at 8 with 8 data bytes puts the next entry at 8 + 84 + 8 = 100; "cmd_line"
        // there ends at 100 + 84 + 65536 = 65720.
        position += kEntryHeaderSize + dataSize;
    }
    walk.end = qint64(position);
    return walk;
}

// The pointer leads straight into the shared area and holds only while the semaphore is held,
// since a deletion by another process can move the entry.
uchar* CSharedMemory::FindEntry(const QString& name, quint32 requiredSize)
{
    const Walk walk = WalkTo(name);
    if (walk.damaged) {
        Fail(kFileCorrupt);
        return nullptr;
    }
    if (walk.entry < 0) {
        Fail(kFileNotFound);
        return nullptr;
    }
    uchar* entry = Data() + walk.entry;
    if (requiredSize != 0 && ReadU32(entry + kNameBytes) != requiredSize) {
        Fail(kInvalidData);
        return nullptr;
    }
    return entry;
}

bool CSharedMemory::AddValue(const QString& name, quint32 size, const QByteArray* data)
{
    // One unit is reserved for the terminator: 39 characters pass, 40 do not.
    if (name.size() + 1 > kNameUnits)
        return Fail(kStringTooLong);
    return Locked([&] {
        const Walk walk = WalkTo(name);
        if (walk.damaged)
            return Fail(kFileCorrupt);
        if (walk.entry >= 0)
            return Fail(kAlreadyExists);
        // The sum is made in 64 bits, so a size close to 2^32 cannot wrap round and appear to fit.
        if (quint64(walk.end) + kEntryHeaderSize + size > m_size)
            return Fail(kOutOfMemory);
        uchar* base = Data();
        const quint32 count = ReadU32(base);
        // WriteRaw may have left bytes behind the header while the count was 0. Without this they
        // would show up in values added without data.
        if (count == 0)
            std::memset(base + kHeaderSize, 0, m_size - kHeaderSize);
        uchar* entry = base + walk.end;
        const QByteArray encoded = EncodedName(name);
        std::memcpy(entry, encoded.constData(), kNameBytes);
        WriteU32(entry + kNameBytes, size);
        // Longer data is cut to the size of the value; shorter data leaves the remaining bytes as
        // they were.
        if (data)
            std::memcpy(entry + kEntryHeaderSize, data->constData(), std::min<size_t>(size_t(data->size()), size));
        // The count goes up last, so a writer that stops halfway leaves bytes that no walk takes
        // for an entry.
        WriteU32(base, count + 1);
        return Succeed();
    });
}

bool CSharedMemory::SetValue(const QString& name, const QByteArray& data)
{
    if (data.isEmpty())
        return Fail(kBadLength);
    return Locked([&] {
        uchar* entry = FindEntry(name);
        if (!entry)
            return false;
        const quint32 size = ReadU32(entry + kNameBytes);
        // Checked before anything is cleared, so data that is too long leaves the old value
        // intact.
        if (quint64(data.size()) > size)
            return Fail(kNotEnoughMemory);
        // Clears the tail of a longer earlier value, which would otherwise remain behind the new
        // data.
        std::memset(entry + kEntryHeaderSize, 0, size);
        std::memcpy(entry + kEntryHeaderSize, data.constData(), size_t(data.size()));
        return Succeed();
    });
}

QByteArray CSharedMemory::GetValue(const QString& name)
{
    QByteArray value;
    (void)Locked([&] {
        const uchar* entry = FindEntry(name);
        if (!entry)
            return false;
        // This constructor copies the bytes, which has to happen before the semaphore is released.
        value =
            QByteArray(reinterpret_cast<const char*>(entry + kEntryHeaderSize), qsizetype(ReadU32(entry + kNameBytes)));
        return Succeed();
    });
    return value;
}

bool CSharedMemory::DeleteValue(const QString& name)
{
    return Locked([&] {
        const Walk walk = WalkTo(name);
        if (walk.damaged)
            return Fail(kFileCorrupt);
        if (walk.entry < 0)
            return Fail(kFileNotFound);
        uchar* base = Data();
        const quint64 length = kEntryHeaderSize + ReadU32(base + walk.entry + kNameBytes);
        // Deleting "main_hwnd" from the two-value store gives length 84 + 8 = 92 and behind 65720
        // - 8 - 92 = 65620, which is exactly the "cmd_line" entry.
        const quint64 behind = quint64(walk.end) - quint64(walk.entry) - length;
        // Source and target overlap whenever more bytes follow than are removed, so memcpy would
        // not do.
        std::memmove(base + walk.entry, base + walk.entry + length, behind);
        // Zeroing the freed tail keeps the rule that bytes past the last entry are zero, on which
        // AddValue without data relies.
        std::memset(base + walk.end - length, 0, length);
        WriteU32(base, ReadU32(base) - 1);
        return Succeed();
    });
}

bool CSharedMemory::ValueExists(const QString& name)
{
    // Stays false on a timeout or damage too; LastError tells these from a value that is really
    // absent.
    bool exists = false;
    (void)Locked([&] {
        const Walk walk = WalkTo(name);
        if (walk.damaged)
            return Fail(kFileCorrupt);
        exists = walk.entry >= 0;
        return Succeed();
    });
    return exists;
}

quint32 CSharedMemory::GetValuesCount()
{
    quint32 count = 0;
    (void)Locked([&] {
        if (WalkTo(QString()).damaged)
            return Fail(kFileCorrupt);
        count = ReadU32(Data());
        return Succeed();
    });
    return count;
}

bool CSharedMemory::GetValueInfo(quint32 index, QString& name, quint32& size)
{
    return Locked([&] {
        if (WalkTo(QString()).damaged)
            return Fail(kFileCorrupt);
        const uchar* base = Data();
        if (index >= ReadU32(base))
            return Fail(kNotFound);
        quint64 position = kHeaderSize;
        // These sizes can be followed unchecked because the walk above has just validated them
        // under the same lock.
        for (quint32 i = 0; i < index; ++i)
            position += kEntryHeaderSize + ReadU32(base + position + kNameBytes);
        name = DecodedName(base + position);
        size = ReadU32(base + position + kNameBytes);
        return Succeed();
    });
}

bool CSharedMemory::AddDwordValue(const QString& name, quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return AddValue(name, 4, &bytes);
}

bool CSharedMemory::SetDwordValue(const QString& name, quint32 value)
{
    return Locked([&] {
        uchar* entry = FindEntry(name, 4);
        if (!entry)
            return false;
        WriteU32(entry + kEntryHeaderSize, value);
        return Succeed();
    });
}

quint32 CSharedMemory::GetDwordValue(const QString& name, quint32 defaultValue)
{
    const QByteArray bytes = GetValue(name);
    if (m_lastError != kNone)
        return defaultValue;
    // GetValue succeeds for a value of any size, so its recorded success is replaced here when the
    // size is not 4.
    if (bytes.size() != 4) {
        m_lastError = kInvalidData;
        return defaultValue;
    }
    return qFromLittleEndian<quint32>(bytes.constData());
}

// Reading and writing under one lock means that two processes adding at once both count. The sum
// wraps modulo 2^32, and oldValue is left alone on failure.
bool CSharedMemory::ExchangeAddValue(const QString& name, quint32 addend, quint32& oldValue)
{
    return Locked([&] {
        uchar* entry = FindEntry(name, 4);
        if (!entry)
            return false;
        oldValue = ReadU32(entry + kEntryHeaderSize);
        WriteU32(entry + kEntryHeaderSize, oldValue + addend);
        return Succeed();
    });
}

// Returns true even when nothing was stored; the caller learns of an exchange by comparing
// oldValue with comparand.
bool CSharedMemory::CompareExchangeValue(const QString& name, quint32 comparand, quint32 value, quint32& oldValue)
{
    return Locked([&] {
        uchar* entry = FindEntry(name, 4);
        if (!entry)
            return false;
        oldValue = ReadU32(entry + kEntryHeaderSize);
        if (oldValue == comparand)
            WriteU32(entry + kEntryHeaderSize, value);
        return Succeed();
    });
}

bool CSharedMemory::IncrementValue(const QString& name, quint32& newValue)
{
    quint32 oldValue = 0;
    if (!ExchangeAddValue(name, 1, oldValue))
        return false;
    // Worked out from oldValue rather than read again, because another process may have changed
    // the value since the lock was released.
    newValue = oldValue + 1;
    return true;
}

bool CSharedMemory::DecrementValue(const QString& name, quint32& newValue)
{
    quint32 oldValue = 0;
    // Adding 4294967295 modulo 2^32 takes away 1: 3 becomes 2, and 0 becomes 4294967295.
    if (!ExchangeAddValue(name, quint32(-1), oldValue))
        return false;
    newValue = oldValue - 1;
    return true;
}

bool CSharedMemory::ExchangeValue(const QString& name, quint32 value, quint32& oldValue)
{
    return Locked([&] {
        uchar* entry = FindEntry(name, 4);
        if (!entry)
            return false;
        oldValue = ReadU32(entry + kEntryHeaderSize);
        WriteU32(entry + kEntryHeaderSize, value);
        return Succeed();
    });
}

bool CSharedMemory::WriteRaw(const QByteArray& data, quint32 offset)
{
    return Locked([&] {
        if (ReadU32(Data()) != 0)
            return Fail(kInvalidData);
        // The offset counts from behind the header, so the default area offers 66560 bytes: 4
        // bytes at offset 66556 just fit, at 66557 they fail.
        if (quint64(offset) + quint64(data.size()) > m_size - kHeaderSize)
            return Fail(kBadLength);
        std::memcpy(Data() + kHeaderSize + offset, data.constData(), size_t(data.size()));
        return Succeed();
    });
}

bool CSharedMemory::ReadRaw(QByteArray& data, quint32 length, quint32 offset)
{
    return Locked([&] {
        if (ReadU32(Data()) != 0)
            return Fail(kInvalidData);
        if (quint64(offset) + length > m_size - kHeaderSize)
            return Fail(kBadLength);
        data = QByteArray(reinterpret_cast<const char*>(Data() + kHeaderSize + offset), qsizetype(length));
        return Succeed();
    });
}

// Does no walk first, so it also works on a damaged area; InitSharedInstanceData depends on that.
bool CSharedMemory::Clear()
{
    return Locked([&] {
        uchar* base = Data();
        std::memset(base, 0, m_size);
        // The memset wiped the size field too, and a process attaching later reads it.
        WriteU32(base + 4, m_size);
        return Succeed();
    });
}

QString HexDump(const QByteArray& bytes)
{
    constexpr qsizetype kPerLine = 16;
    QString out;
    for (qsizetype line = 0; line < bytes.size(); line += kPerLine) {
        const qsizetype count = std::min(kPerLine, bytes.size() - line);
        out += QStringLiteral("0x%1     ").arg(line, 8, 16, QLatin1Char('0'));
        // Runs over all 16 columns: for 18 bytes the second line starts with "0x00000010", shows
        // two bytes and fills 14 columns with blanks.
        for (qsizetype i = 0; i < kPerLine; ++i)
            out += i < count ? QStringLiteral("%1 ").arg(uchar(bytes.at(line + i)), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("   ");
        out += u' ';
        for (qsizetype i = 0; i < count; ++i) {
            // The unsigned cast makes bytes from 0x80 up compare as large numbers whether or not
            // char is signed, so they print as dots.
            const uchar c = uchar(bytes.at(line + i));
            out += c >= 0x20 && c < 0x7F ? QChar(c) : QChar(u'.');
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}
