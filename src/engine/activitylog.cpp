#include "engine/activitylog.h"

#include "app/filehelpers.h"
#include "app/registryvalues.h"
#include "app/syregkey.h"
#include "platform/pathtext.h"

#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{

// The path looked up or chosen in this process (UI thread only).
QString g_LogFilePath;

QString SettingsSection()
{
    return GetSettingsKeyPath() + QStringLiteral("\\Settings");
}

const QString kLastLogFileValue = QStringLiteral("last_logfile_selected");

} // namespace

namespace
{

// Cuts the zero bytes that a killed writer left behind the lines of the log open at `fd` (the
// caller holds its lock), and ends a line that the kill cut short, so that the next line starts a
// line of its own.
void CutKilledTail(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0)
        return;
    qint64 end = info.st_size;
    std::vector<char> block(64 * 1024);
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - static_cast<qint64>(block.size()));
        if (::pread(fd, block.data(), static_cast<size_t>(end - start), start) != end - start)
            return;
        qint64 i = end - start;
        while (i > 0 && block[static_cast<size_t>(i - 1)] == 0)
            --i;
        if (i > 0) {
            end = start + i;
            break;
        }
        end = start;
    }
    if (end == info.st_size)
        return;
    unsigned char head[2] = {};
    const bool utf16 = ::pread(fd, head, 2, 0) == 2 && head[0] == 0xFF && head[1] == 0xFE;
    // The last character of UTF-16 text may end in a zero byte of its own.
    if (utf16 && end % 2 != 0)
        ++end;
    if (::ftruncate(fd, end) != 0)
        return;
    const qint64 unit = utf16 ? 2 : 1;
    char last[2] = {};
    if (end > (utf16 ? 2 : 0) && ::pread(fd, last, static_cast<size_t>(unit), end - unit) == unit && last[0] != '\n') {
        static constexpr char kLineEnd16[] = {'\r', 0, '\n', 0};
        static constexpr char kLineEnd8[] = {'\r', '\n'};
        (void)!::pwrite(fd, utf16 ? kLineEnd16 : kLineEnd8, utf16 ? 4 : 2, end);
    }
}

// Opens `path` for writing the log and takes the writer's lock; -1 when either fails. A file
// system without locks is written without one.
int OpenLocked(const QString& path, int flags)
{
    const int fd = ::open(Platform::PathBytes(path).constData(), O_RDWR | O_CLOEXEC | flags, 0666);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void RenameLogFile::Open(const QString& path)
{
    Close();
    const QString file = path.isEmpty() ? GetLogFilePath() : path;
    // One writer at a time: a second would write over the lines of the first or be cut off by it.
    m_fd = OpenLocked(file, O_CREAT);
    if (m_fd < 0)
        return;
    CutKilledTail(m_fd);
    m_end = ::lseek(m_fd, 0, SEEK_END);
    if (m_end < 0 || !m_encoding.Open(file, CStdioFileEx::kModeRead).Ok()) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_utf16 = m_encoding.GetEncoding() == CStdioFileEx::Encoding::Utf16Le;
    m_mapFailed = false;
    m_step = kFirstStep;
    m_isOpen = true;
}

namespace
{

qint64 PageSize()
{
    static const qint64 page = ::sysconf(_SC_PAGESIZE);
    return page;
}

// Takes the blocks of the part of the log at `fd` from `start` on, `size` bytes, and maps it; null
// when either fails. The blocks are taken before the pages are written: a full disk then fails
// here, where the lines can still go by calls, instead of faulting on a page of the mapping.
char* MapPart(int fd, qint64 start, qint64 size)
{
    if (::fallocate(fd, 0, start, size) != 0)
        return nullptr;
    void* map = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, start);
    return map == MAP_FAILED ? nullptr : static_cast<char*>(map);
}

// A page written for the first time costs a fault, on some machines (virtual ones that keep
// shadow page tables) tens of microseconds, far more than the line that meets it. The pages from
// `from` on are brought in by writing each one's first byte back: what they hold stays, and
// nothing else may write them meanwhile. (Asking the kernel to populate them does not fill the
// shadow tables, so the writer would still meet the cost.)
void BringIn(char* map, qint64 size, qint64 from)
{
    const qint64 page = PageSize();
    volatile char* const bytes = map;
    for (qint64 at = from; at < size; at += page)
        bytes[at] = bytes[at];
}

} // namespace

char* RenameLogFile::Room(qsizetype bytes)
{
    if (m_current.map != nullptr && m_end + bytes <= m_current.start + m_current.size)
        return m_current.map + (m_end - m_current.start);
    if (m_mapFailed)
        return nullptr;
    JoinAhead();
    if (m_next.map != nullptr && m_next.start <= m_end && m_end + bytes <= m_next.start + m_next.size) {
        m_retired = m_current;
        m_current = m_next;
        m_next = {};
        MapAhead();
        return m_current.map + (m_end - m_current.start);
    }
    // The first line, a line longer than the overlap, or a part that could not be made ahead: the
    // writer maps the part it needs itself.
    Unmap();
    const qint64 page = PageSize();
    const qint64 start = m_end / page * page;
    // Small steps first, so that a short run neither takes nor waits for much; long runs take
    // ever larger ones.
    const qint64 size = std::max(m_step, (m_end - start + bytes + page - 1) / page * page);
    m_step = std::min(m_step * 2, kMaxStep);
    char* const map = MapPart(m_fd, start, size);
    if (map == nullptr) {
        m_mapFailed = true;
        (void)!::ftruncate(m_fd, m_end);
        return nullptr;
    }
    BringIn(map, size, 0);
    m_current = {map, start, size};
    MapAhead();
    return m_current.map + (m_end - start);
}

void RenameLogFile::MapAhead()
{
    const qint64 start = std::max(m_current.start, m_current.start + m_current.size - kOverlap);
    const qint64 size = m_step;
    m_step = std::min(m_step * 2, kMaxStep);
    // The lines may reach the pages the current part shares with the next one at any moment; the
    // pages beyond it are the writer's only once the next part is current.
    const qint64 untouched = m_current.start + m_current.size - start;
    const Mapping retired = std::exchange(m_retired, Mapping{});
    const auto make = [this, retired, start, size, untouched] {
        if (retired.map != nullptr)
            ::munmap(retired.map, static_cast<size_t>(retired.size));
        char* const map = MapPart(m_fd, start, size);
        if (map != nullptr)
            BringIn(map, size, untouched);
        m_next = {map, start, size};
    };
    try {
        m_ahead = std::thread(make);
    } catch (const std::system_error&) {
        // Without the thread the writer makes the part itself.
        make();
    }
}

void RenameLogFile::JoinAhead()
{
    if (m_ahead.joinable())
        m_ahead.join();
}

void RenameLogFile::Unmap()
{
    JoinAhead();
    for (Mapping* part : {&m_retired, &m_next, &m_current}) {
        if (part->map != nullptr)
            ::munmap(part->map, static_cast<size_t>(part->size));
        *part = {};
    }
}

const QString& RenameLogFile::Stamp()
{
    // The coarse clock (a few ms behind at most, a fraction of the fine one's cost) is read for
    // every line; the stamp, in whole seconds, is formatted once a second.
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const qint64 second = now.tv_sec;
    if (second != m_stampSecond) {
        m_stampSecond = second;
        m_stamp = FormatTime(QDateTime::fromSecsSinceEpoch(second, Qt::UTC)) + QStringLiteral(" - ");
    }
    return m_stamp;
}

void RenameLogFile::WriteLine(const QString& text)
{
    WriteLine({QStringView(text)});
}

void RenameLogFile::WriteLine(std::initializer_list<QStringView> parts)
{
    if (!m_isOpen)
        return;
    const QString& stamp = Stamp();
    constexpr char16_t kLineEnd[] = u"\r\n";
    // A new log begins with the mark, which in UTF-16 LE is the character U+FEFF.
    const bool mark = m_end == 0 && m_utf16;
    qsizetype units = stamp.size() + 2 + (mark ? 1 : 0);
    for (const QStringView part : parts)
        units += part.size();
    if (m_utf16) {
        if (char* at = Room(units * 2)) {
            // The line is copied where the file's pages are: it is in the file from now on.
            auto* out = reinterpret_cast<char16_t*>(at);
            if (mark)
                *out++ = u'\xFEFF';
            qToLittleEndian<char16_t>(stamp.utf16(), stamp.size(), out);
            out += stamp.size();
            for (const QStringView part : parts) {
                qToLittleEndian<char16_t>(part.utf16(), part.size(), out);
                out += part.size();
            }
            qToLittleEndian<char16_t>(kLineEnd, 2, out);
            m_end += units * 2;
            return;
        }
    }
    QString line;
    line.reserve(units);
    if (mark)
        line += QChar(0xFEFF);
    line += stamp;
    for (const QStringView part : parts)
        line += part;
    line += QStringView(kLineEnd, 2);
    m_line =
        m_utf16 ? QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2) : m_encoding.Encoded(line);
    if (!m_utf16 && m_end == 0 && m_encoding.GetEncoding() == CStdioFileEx::Encoding::Utf8WithMark)
        m_line.prepend("\xEF\xBB\xBF");
    if (char* at = Room(m_line.size())) {
        std::memcpy(at, m_line.constData(), static_cast<size_t>(m_line.size()));
        m_end += m_line.size();
        return;
    }
    // Without a mapping the line goes by a call of its own; a part that could not be written is
    // taken back, so the log holds whole lines.
    if (::pwrite(m_fd, m_line.constData(), static_cast<size_t>(m_line.size()), m_end) == m_line.size())
        m_end += m_line.size();
    else
        (void)!::ftruncate(m_fd, m_end);
}

void RenameLogFile::Close()
{
    if (!m_isOpen)
        return;
    Unmap();
    // The step the file grew ahead of its lines goes again.
    (void)!::ftruncate(m_fd, m_end);
    (void)m_encoding.Close();
    ::close(m_fd); // and with it the lock
    m_fd = -1;
    m_isOpen = false;
}

void RepairKilledLog(const QString& path)
{
    const int fd = OpenLocked(path, 0);
    if (fd < 0)
        return;
    CutKilledTail(fd);
    ::close(fd);
}

QString RenameLogFile::FormatTime(const QDateTime& utc)
{
    const QDateTime time = utc.toUTC();
    const QLocale locale = QLocale::system();
    QString text = locale.toString(time.date(), QLocale::ShortFormat);
    if (time.time() != QTime(0, 0))
        text += u' ' + locale.toString(time.time(), QStringLiteral("HH:mm:ss"));
    return text;
}

QString GetLogFilePath()
{
    if (!g_LogFilePath.isEmpty())
        return g_LogFilePath;
    g_LogFilePath = ReadLastLogFileSetting();
    if (!g_LogFilePath.isEmpty())
        return g_LogFilePath;
    return DefaultLogFilePath();
}

void SetLogFilePath(const QString& path)
{
    g_LogFilePath = path;
    WriteUserRegistryString(SettingsSection(), kLastLogFileValue, path);
}

QString DefaultLogFilePath()
{
    return GetDocumentsFolder() + QStringLiteral("Korvane.log");
}

QString ReadLastLogFileSetting()
{
    QString text;
    if (!ReadUserRegistryString(SettingsSection(), kLastLogFileValue, text))
        return {};
    return text;
}

void ResetLogFilePathForTests()
{
    g_LogFilePath.clear();
}
