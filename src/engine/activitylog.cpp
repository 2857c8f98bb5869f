#include "engine/activitylog.h"

#include "app/filehelpers.h"
#include "app/registryvalues.h"
#include "app/syregkey.h"

#include <QLocale>

#include <algorithm>
#include <chrono>

#include <time.h>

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

void RenameLogFile::Open(const QString& path)
{
    Close();
    const QString file = path.isEmpty() ? GetLogFilePath() : path;
    m_isOpen =
        m_file.Open(file, CStdioFileEx::kModeCreate | CStdioFileEx::kModeNoTruncate | CStdioFileEx::kModeWrite).Ok();
    if (!m_isOpen)
        return;
    m_file.SeekToEnd();
    // Room for what a fast run queues in the writer's 100 ms, in both buffers: growing the queue
    // copied it again and again. The pages are taken only as lines fill them.
    constexpr qsizetype kQueueRoom = qsizetype(1) << 20;
    m_queued.reserve(kQueueRoom);
    m_writing.reserve(kQueueRoom);
    m_stopWriter = false;
    m_writer = std::thread(&RenameLogFile::WriteQueuedLines, this);
}

void RenameLogFile::WriteQueuedLines()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopWriter) {
        m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopWriter; });
        if (m_queued.isEmpty())
            continue;
        m_writing.swap(m_queued);
        lock.unlock();
        // Whole lines in one write: a write that fails is taken back, so the log never ends inside a line.
        (void)m_file.WriteString(m_writing);
        m_writing.resize(0); // keeps the buffer
        lock.lock();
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
    qsizetype length = stamp.size() + 2;
    for (const QStringView part : parts)
        length += part.size();
    const std::lock_guard lock(m_mutex);
    // The line is copied into the queue in one step of its whole size: appending part by part
    // checked and grew the queue six times per renamed item.
    const qsizetype at = m_queued.size();
    m_queued.resize(at + length);
    char16_t* out = reinterpret_cast<char16_t*>(m_queued.data()) + at;
    out = std::copy_n(QStringView(stamp).utf16(), stamp.size(), out);
    for (const QStringView part : parts)
        out = std::copy_n(part.utf16(), part.size(), out);
    std::copy_n(kLineEnd, 2, out);
}

void RenameLogFile::Close()
{
    if (!m_isOpen)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopWriter = true;
    }
    m_wake.notify_one();
    m_writer.join();
    if (!m_queued.isEmpty())
        (void)m_file.WriteString(m_queued);
    m_queued.clear();
    m_writing.clear();
    (void)m_file.Close();
    m_isOpen = false;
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
