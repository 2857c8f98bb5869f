#pragma once

#include "app/stdiofileex.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <thread>

/// The activity log of rename runs and undos: one line per event, "<date and time> - <text>" with
/// CR LF, appended to a text file. A new log is UTF-16 LE with its mark; an existing log keeps its
/// encoding (UTF-16 LE, UTF-8 with mark, or ANSI). The log never reports a failure: a file that
/// cannot be opened (or that another run is writing at the moment) leaves the object closed and
/// every write does nothing. One object lives for one run or one undo, on the UI thread.
///
/// Each line is in the file the moment WriteLine returns, also when the process is killed right
/// after: the end of the file is mapped into memory (shared with the file), and lines are copied
/// into it without a system call per line. The file grows ahead of the lines in steps (256 KB,
/// doubling up to 8 MB) and is cut to its lines by Close; a log whose writer was killed ends in zero bytes
/// instead, which the next Open (and RepairKilledLog) cuts off. The next part of the file is mapped
/// and its pages brought in by a thread of the log's own while the lines fill the current part, so
/// the writer meets neither a page fault nor a mapping call of its own. Where the file system
/// cannot map the file, each line is written with a call of its own.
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
    /// Writes the stamped line; nothing when the log is not open.
    void WriteLine(const QString& text);
    /// Writes the stamped line made of `parts` one after the other, as WriteLine of their sum does
    /// but without making the sum.
    void WriteLine(std::initializer_list<QStringView> parts);
    /// Cuts the file to its lines and closes it.
    void Close();
    bool IsOpen() const { return m_isOpen; }

    /// The stamp of a line: the UTC time in the user's short date and time form; a time of exactly
    /// 00:00:00 is left out.
    static QString FormatTime(const QDateTime& utc);

private:
    /// The stamp and its " - " for a line written now, made anew only when the second changes.
    const QString& Stamp();
    /// Room for `bytes` more at the end of the lines: the mapping moved on and the file grown when
    /// needed. Null when the file cannot be mapped (the line is then written by a call).
    char* Room(qsizetype bytes);
    /// Starts making the mapping that follows the current one, on a thread of the log's own.
    void MapAhead();
    void JoinAhead();
    void Unmap();

    /// A part of the file mapped into memory.
    struct Mapping
    {
        char* map = nullptr;
        qint64 start = 0;
        qint64 size = 0;
    };

    int m_fd = -1;           ///< the file, locked against other writers while open
    bool m_utf16 = true;     ///< UTF-16 LE: a line is its code units as they are
    CStdioFileEx m_encoding; ///< open only to know the file's encoding and to encode lines in it
    qint64 m_end = 0;        ///< the length of the lines in the file
    Mapping m_current;       ///< where the lines go now
    Mapping m_next;          ///< made ahead by m_ahead: it begins inside m_current and reaches beyond
    Mapping m_retired;       ///< the one before m_current, unmapped by m_ahead
    static constexpr qint64 kFirstStep = qint64(256) << 10;
    static constexpr qint64 kMaxStep = qint64(8) << 20;
    // The next mapping begins this far before the end of the current one, so that a line that
    // would cross that end fits in the next one whole.
    static constexpr qint64 kOverlap = qint64(64) << 10;
    qint64 m_step = kFirstStep; ///< the size of the next mapping
    bool m_mapFailed = false;
    std::thread m_ahead; ///< makes m_next: takes its blocks, maps it and brings its pages in
    QByteArray m_line;   ///< the line being written, in the file's encoding (not UTF-16)
    bool m_isOpen = false;
    qint64 m_stampSecond = -1;
    QString m_stamp;
};

/// Cuts the zero bytes that a killed writer left at the end of the log at `path` (when no writer
/// has the log open now), and ends its last line. Nothing when there are none.
void RepairKilledLog(const QString& path);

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
