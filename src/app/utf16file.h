#pragma once

#include "base/result.h"

#include <QFile>
#include <QString>

/// Reads a text file line by line whatever its encoding: UTF-16 little- or big-endian (byte-order
/// mark FF FE or FE FF), UTF-8 with the mark EF BB BF, and anything else one byte a character
/// (0x80 to 0xFF become U+0080 to U+00FF). A reader only; used by one thread at a time.
///
/// Line ends: in UTF-16 files CR, LF and the pairs CR LF, LF CR, CR CR and LF LF each end one line;
/// in UTF-8 files LF ends a line and a CR before it stays in the line; in ANSI files LF ends a line,
/// one CR before it is dropped, and a Ctrl-Z byte ends the text.
class CUTF16File
{
public:
    CUTF16File() = default;
    CUTF16File(const CUTF16File&) = delete;
    CUTF16File& operator=(const CUTF16File&) = delete;

    /// Opens `path` for reading and detects its kind from the mark. Fails with a message when the
    /// file cannot be opened, and for a file that is not UTF-16 and holds NUL bytes in its first
    /// 8192 bytes (not a text file).
    Result<> Open(const QString& path);
    /// Opens the file behind the descriptor `fd` (open for reading, at its start), which the object
    /// takes over and closes; `path` names it in messages. Detects the kind as Open(path) does.
    Result<> Open(int fd, const QString& path);

    /// The next line without its line end; false with an empty line at the end of the file or when
    /// the read failed (LastError() tells which: a UTF-16 file that ends in the middle of a
    /// character reports it after its last whole line).
    bool ReadString(QString& line);

    /// Moves the file to `offset` from the start (origin 0), the current position (1) or the end
    /// (2) and drops what was read ahead; returns the new position, -1 when it cannot be reached.
    qint64 Seek(qint64 offset, int origin);

    void Close();
    bool IsOpen() const { return m_file.isOpen(); }

    bool IsUtf16() const { return m_isUtf16; }
    bool IsBigEndian() const { return m_bigEndian; }
    bool IsUtf8() const { return m_isUtf8; }
    /// Why the last ReadString returned false: Ok at the plain end of the file.
    const Result<>& LastError() const { return m_lastError; }
    /// True when the last Open failed because the file is not text (NUL bytes without a mark).
    bool NotText() const { return m_notText; }

private:
    /// Detects the kind of the file just opened.
    Result<> DetectKind(const QString& path);
    /// Reads up to 4096 bytes and queues them as code units; true when nothing was read.
    bool FillBuffer();
    bool QueueEmpty() const { return m_head >= m_queue.size(); }
    char16_t TakeUnit() { return m_queue.at(m_head++).unicode(); }
    void ClearQueue();
    bool ReadUtf16Line(QString& line);
    bool ReadAnsiLine(QString& line);

    QFile m_file;
    bool m_isUtf16 = false;
    bool m_bigEndian = false;
    bool m_isUtf8 = false;
    bool m_endOfText = false; // a Ctrl-Z ended an ANSI file
    bool m_notText = false;
    QString m_queue; // code units read ahead; those before m_head are consumed
    qsizetype m_head = 0;
    QByteArray m_oddByte; // a byte of a code unit whose second byte is still to come
    Result<> m_lastError;
};
