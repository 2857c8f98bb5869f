#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;
class QIODevice;

/// How one read of a line from a byte stream ended.
enum class LineRead
{
    Line,     ///< a line was read (a last line without a line end counts)
    End,      ///< nothing was left to read
    Truncated ///< UTF-16 only: the stream ends inside a code unit (an odd byte is left)
};

/// Reads the bytes up to the next LF from `device` into `line`, without the LF, and leaves the
/// device right after it. Lines of any length are read whole. Never gives Truncated.
LineRead ReadNarrowLine(QIODevice& device, QByteArray& line);

/// Reads UTF-16 little-endian code units up to the next LF unit into `line`, without the LF, and
/// leaves the device right after it. A last line that ends in an odd byte comes back as a Line
/// without that byte; the next read then gives Truncated.
LineRead ReadWideLine(QIODevice& device, QString& line);

/// A line-oriented text file in one of four encodings: UTF-16 LE, UTF-8 without or with the mark
/// EF BB BF, or text in a code page ("ANSI": valid UTF-8 is read as UTF-8, anything else in the
/// code page of the user's locale; written as UTF-8). The encoding can be detected from the byte-order mark when the
/// file is opened; a new or empty file counts as UTF-16 LE, so the first write gives it the mark FF FE.
///
/// The activity log appends to its file through this class: each WriteString goes to the file at
/// once (no buffering), and a write that fails takes back what it wrote of that call. A file opened
/// with kModeCreate but without kModeNoTruncate is written to a temporary file that replaces the
/// old one only when Close succeeds, so an interrupted write never leaves it half written.
///
/// One object is used by one thread at a time.
class CStdioFileEx
{
public:
    /// Open flags; access, creation and type combine with |.
    enum OpenFlag : unsigned
    {
        kModeRead = 0x0000,
        kModeWrite = 0x0001,
        kModeReadWrite = 0x0002,
        kModeCreate = 0x1000,     ///< create a missing file (and empty an existing one, unless kModeNoTruncate)
        kModeNoTruncate = 0x2000, ///< with kModeCreate: keep an existing file's contents
        kTypeText = 0x4000,       ///< accepted; files are always read as bytes
        kTypeBinary = 0x8000,
    };

    /// The encodings; Detect asks Open to read the byte-order mark.
    enum class Encoding : int
    {
        Detect = -1,
        Utf16Le = 0,
        Utf8 = 1,
        Utf8WithMark = 2,
        CodePage = 3,
    };

    static constexpr int kAnsiCodePage = 0; ///< -1 means the same
    static constexpr int kUtf8CodePage = 65001;

    CStdioFileEx();
    /// Closes an open file (see Close).
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    /// Opens `path` with `flags` (OpenFlag) and the given encoding (Detect to read the mark:
    /// FF FE is UTF-16 LE, EF BB BF UTF-8, anything else text in `codePage`). `codePage` matters
    /// only for CodePage: 0 or -1 is ANSI, 65001 UTF-8, other numbers a Windows code page when the
    /// system knows it. Fails when the file cannot be opened, for an unknown encoding or code page,
    /// and, when detecting, for a file without a mark that holds NUL bytes (not a text file: it is
    /// neither read nor appended to). The position is at the start afterwards.
    Result<> Open(const QString& path, unsigned flags, Encoding encoding = Encoding::Detect,
                  int codePage = kAnsiCodePage);

    /// Reads the next line into `line` without its line end (LF, and one CR before it); the text
    /// is cut at a NUL character. The byte-order mark is stepped over at the start of the file
    /// (UTF-16 LE and UTF-8 with mark only). Returns false with an empty line at the end of the
    /// file or when the read failed; LastError() then tells which.
    bool ReadString(QString& line);

    /// Writes `text` in the file's encoding (the caller adds its own CR LF); at position 0 the mark
    /// of the encoding goes first (FF FE for UTF-16 LE, EF BB BF for UTF-8 with mark). Characters a
    /// code page cannot hold are written as '#'. On failure nothing of this call stays in the file.
    Result<> WriteString(const QString& text);

    /// Writes the UTF-16 units of `text` unchanged (little-endian, no mark) whatever the file's
    /// encoding; gives the number of bytes written. On failure nothing of this call stays.
    Result<qint64> WriteUtf16Units(const QString& text);
    /// Writes `text` in the file's encoding as WriteString does, but never with a byte-order mark,
    /// even at position 0.
    Result<> WriteStringWithoutMark(const QString& text);
    /// Reads everything from the current position to the end as one text, line ends included,
    /// cut at a NUL character; at position 0 the mark is stepped over as ReadString does. Fails
    /// for a UTF-16 file that ends in the middle of a code unit, and when the read fails.
    Result<QString> ReadToEnd();

    /// Moves to `offset` from the start (origin 0), the current position (1) or the end (2);
    /// returns the new position, -1 when it cannot be reached. Afterwards a read at position 0
    /// steps over the mark again.
    qint64 Seek(qint64 offset, int origin);
    qint64 SeekToEnd() { return Seek(0, 2); }
    qint64 Position() const;
    qint64 Length() const;

    /// Closes the file; for a file opened to be replaced this is when the new contents take the
    /// old file's place, and a failure then leaves the old file as it was.
    Result<> Close();

    bool IsOpen() const;
    /// The encoding in use (Detect before Open).
    Encoding GetEncoding() const { return m_encoding; }
    /// The code page in use: 65001 for the UTF-8 encodings, -1 for UTF-16 LE.
    int GetCodePage() const { return m_codePage; }
    const QString& FilePath() const { return m_path; }
    /// Why the last ReadString returned false: Ok at the plain end of the file.
    const Result<>& LastError() const { return m_lastError; }

    /// `text` in the file's encoding, as WriteStringWithoutMark would write it.
    QByteArray Encoded(const QString& text) const;

private:
    void StepOverMark();
    Result<> WriteBytes(const QByteArray& bytes);

    std::unique_ptr<QFileDevice> m_file;
    bool m_replacing = false; // m_file is a QSaveFile
    QString m_path;
    Encoding m_encoding = Encoding::Detect;
    int m_codePage = -1;
    char m_defaultChar = '#';
    bool m_skipMark = true;
    Result<> m_lastError;
};
