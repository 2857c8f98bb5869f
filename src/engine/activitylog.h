#pragma once

#include "app/stdiofileex.h"

#include <QDateTime>
#include <QString>

/// The activity log of rename runs and undos: one line per event, "<date and time> - <text>" with
/// CR LF, appended to a text file. A new log is UTF-16 LE with its mark; an existing log keeps its
/// encoding (UTF-16 LE, UTF-8 with mark, or ANSI). The log never reports a failure: a file that
/// cannot be opened leaves the object closed and every write does nothing. One object lives for one
/// run or one undo, on the UI thread.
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
    /// Writes the stamped line and flushes it; nothing when the log is not open.
    void WriteLine(const QString& text);
    void Close();
    bool IsOpen() const { return m_isOpen; }

    /// The stamp of a line: the UTC time in the user's short date and time form; a time of exactly
    /// 00:00:00 is left out.
    static QString FormatTime(const QDateTime& utc);

private:
    CStdioFileEx m_file;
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
