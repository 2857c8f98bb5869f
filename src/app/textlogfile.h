#pragma once

#include "base/result.h"

#include <QFile>
#include <QString>

/// A text file that writes lines, optionally with a time stamp, and flushes after each write on
/// request. Text is written as "ANSI" (UTF-8 here), lines end in LF. Used by one thread. Writes
/// while no file is open are dropped.
class TextLogFile
{
public:
    TextLogFile() = default;
    ~TextLogFile();
    TextLogFile(const TextLogFile&) = delete;
    TextLogFile& operator=(const TextLogFile&) = delete;

    /// Creates or empties the file at `path` and opens it for writing; fails, naming the path,
    /// when it cannot be opened.
    Result<> Create(const QString& path);
    /// Opens an existing file for writing at its end; a missing file is not created (a failure).
    Result<> OpenForAppend(const QString& path);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    /// Flush after every write (off until set).
    void SetAutoFlush(bool flush) { m_autoFlush = flush; }
    /// Writes "<current UTC time in the user's short date and time form> - <text>" and a line feed.
    void WriteStampedLine(const QString& text);
    /// Writes the text and a line feed in one write.
    void WriteLine(const QString& text);
    /// Writes the text unchanged.
    void Write(const QString& text);

private:
    Result<> OpenFile(const QString& path, QIODevice::OpenMode mode);
    void WriteBytes(const QString& text);

    bool m_autoFlush = false;
    QFile m_file;
};
