#pragma once

#include "app/stdiofileex.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>

/// The activity log of rename runs and undos: one line per event, "<date and time> - <text>" with
/// CR LF, appended to a text file. A new log is UTF-16 LE with its mark; an existing log keeps its
/// encoding (UTF-16 LE, UTF-8 with mark, or ANSI). The log never reports a failure: a file that
/// cannot be opened leaves the object closed and every write does nothing. One object lives for one
/// run or one undo, on the UI thread.
///
/// Lines are kept in memory and written by a thread of the log's own at least every 100 ms, and by
/// Close: writing and flushing each line alone costs a run of many renames as much as the renames,
/// and a run that is killed loses at most the last 100 ms of its log.
class RenameLogFile
{
public:
    RenameLogFile() = default;
    ~RenameLogFile() { Close(); }
    RenameLogFile(const RenameLogFile&) = delete;
    RenameLogFile& operator=(const RenameLogFile&) = delete;

    /// Opens (creating when missing) the log at `path`, or at GetLogFilePath() when `path` is empty,
    /// and moves to its end.
    void Open(const QString& path = {});
    /// Queues the stamped line for the file; nothing when the log is not open.
    void WriteLine(const QString& text);
    /// Queues the stamped line made of `parts` one after the other, as WriteLine of their sum does
    /// but without making the sum.
    void WriteLine(std::initializer_list<QStringView> parts);
    /// Writes the lines still queued and closes the file.
    void Close();
    bool IsOpen() const { return m_isOpen; }

    /// The stamp of a line: the UTC time in the user's short date and time form; a time of exactly
    /// 00:00:00 is left out.
    static QString FormatTime(const QDateTime& utc);

private:
    /// The writer thread: every 100 ms it writes what was queued, until Close asks it to stop.
    void WriteQueuedLines();
    /// The stamp and its " - " for a line written now, made anew only when the second changes.
    const QString& Stamp();

    /// Used by the writer thread alone while it runs, by Open and Close otherwise.
    CStdioFileEx m_file;
    std::mutex m_mutex; ///< guards m_queued and m_stopWriter
    std::condition_variable m_wake;
    QString m_queued;
    /// The lines the writer thread is writing; it keeps its buffer for the next batch, so that
    /// neither side grows a buffer from nothing every 100 ms.
    QString m_writing;
    bool m_stopWriter = false;
    std::thread m_writer;
    bool m_isOpen = false;
    qint64 m_stampSecond = -1;
    QString m_stamp;
};

/// The log path: the one chosen or looked up before in this process, else the remembered choice
/// ("Settings"/"last_logfile_selected"), else DefaultLogFilePath().
QString GetLogFilePath();
/// Remembers `path` for this process and in the settings.
void SetLogFilePath(const QString& path);
/// The program's documents folder + "Korvane.log".
QString DefaultLogFilePath();
/// The remembered choice; empty when none was made.
QString ReadLastLogFileSetting();
/// Forgets the path of this process (for tests; the settings stay).
void ResetLogFilePathForTests();
