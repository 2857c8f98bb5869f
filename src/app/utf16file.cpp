#include "app/utf16file.h"

#include "app/stdiofileex.h"

#include <QCoreApplication>

#include <unistd.h>

namespace
{

constexpr qint64 kFillBytes = 4096;
constexpr qint64 kTextProbe = 8192;
constexpr char kCtrlZ = '\x1A';

QString Tr(const char* text)
{
    return QCoreApplication::translate("CUTF16File", text);
}

bool IsLineEnd(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

} // namespace

Result<> CUTF16File::Open(const QString& path)
{
    Close();
    m_lastError = {};
    m_notText = false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return Result<>::Fail(Tr("无法打开“%1”：%2").arg(path, m_file.errorString()), path);
    return DetectKind(path);
}

Result<> CUTF16File::Open(int fd, const QString& path)
{
    Close();
    m_lastError = {};
    m_notText = false;
    m_file.setFileName(path);
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result<>::Fail(Tr("无法打开“%1”：%2").arg(path, m_file.errorString()), path);
    }
    return DetectKind(path);
}

Result<> CUTF16File::DetectKind(const QString& path)
{
    m_isUtf16 = m_bigEndian = m_isUtf8 = false;
    const QByteArray head = m_file.peek(3);
    if (head.startsWith("\xFF\xFE")) {
        m_isUtf16 = true;
        m_file.seek(2);
    } else if (head.startsWith("\xFE\xFF")) {
        m_isUtf16 = m_bigEndian = true;
        m_file.seek(2);
    } else if (head.startsWith("\xEF\xBB\xBF")) {
        m_isUtf8 = true;
        m_file.seek(3);
    }
    // Outside UTF-16 a NUL byte never belongs to text: a picture or an archive chosen by mistake.
    if (!m_isUtf16 && m_file.peek(kTextProbe).contains('\0')) {
        m_file.close();
        m_notText = true;
        return Result<>::Fail(Tr("“%1”不是文本文件。").arg(path), path);
    }
    return Result<>::Success();
}

void CUTF16File::ClearQueue()
{
    m_queue.clear();
    m_head = 0;
    m_oddByte.clear();
}

bool CUTF16File::FillBuffer()
{
    QByteArray bytes = m_file.read(kFillBytes);
    if (bytes.isEmpty())
        return true;
    bytes.prepend(m_oddByte);
    m_oddByte.clear();
    if (bytes.size() % 2)
        m_oddByte = bytes.right(1);
    if (m_head > 0) {
        m_queue.remove(0, m_head);
        m_head = 0;
    }
    const qsizetype whole = bytes.size() & ~qsizetype(1);
    for (qsizetype i = 0; i < whole; i += 2) {
        const uchar first = uchar(bytes.at(i));
        const uchar second = uchar(bytes.at(i + 1));
        m_queue.append(QChar(m_bigEndian ? char16_t((first << 8) | second) : char16_t((second << 8) | first)));
    }
    return false;
}

bool CUTF16File::ReadString(QString& line)
{
    line.clear();
    m_lastError = {};
    if (!IsOpen()) {
        m_lastError = Result<>::Fail(Tr("文件未打开。"), m_file.fileName());
        return false;
    }
    if (m_isUtf16)
        return ReadUtf16Line(line);
    if (m_isUtf8) {
        QByteArray bytes;
        if (ReadNarrowLine(m_file, bytes) != LineRead::Line)
            return false;
        line = QString::fromUtf8(bytes);
        const qsizetype nul = line.indexOf(QChar(0));
        if (nul >= 0)
            line.truncate(nul);
        return true;
    }
    return ReadAnsiLine(line);
}

bool CUTF16File::ReadUtf16Line(QString& line)
{
    if (QueueEmpty())
        FillBuffer();
    if (QueueEmpty()) {
        if (!m_oddByte.isEmpty())
            m_lastError = Result<>::Fail(Tr("“%1”在一个 UTF-16 字符的中间结束；文件不完整。").arg(m_file.fileName()),
                                         m_file.fileName());
        return false;
    }
    for (;;) {
        const char16_t unit = TakeUnit();
        if (IsLineEnd(unit)) {
            // The unit after a line end belongs to it when it is CR or LF too, whichever came first.
            if (QueueEmpty())
                FillBuffer();
            if (!QueueEmpty() && IsLineEnd(m_queue.at(m_head).unicode()))
                ++m_head;
            return true;
        }
        if (unit != 0)
            line.append(QChar(unit));
        if (QueueEmpty() && (FillBuffer() || QueueEmpty()))
            return true; // the last line had no line end
    }
}

bool CUTF16File::ReadAnsiLine(QString& line)
{
    if (m_endOfText)
        return false;
    QByteArray bytes;
    if (ReadNarrowLine(m_file, bytes) != LineRead::Line)
        return false;
    // As a text-mode read does, a Ctrl-Z ends the text; what stands before it on its line counts.
    const qsizetype ctrlZ = bytes.indexOf(kCtrlZ);
    if (ctrlZ >= 0) {
        m_endOfText = true;
        bytes.truncate(ctrlZ);
        if (bytes.isEmpty())
            return false;
    } else if (bytes.endsWith('\r')) {
        bytes.chop(1);
    }
    // A file without a mark is read byte by byte, each byte the character of the same value
    // (0x80 to 0xFF become U+0080 to U+00FF), as a text-mode read in the run-time's initial
    // locale gives it.
    line = QString::fromLatin1(bytes);
    return true;
}

qint64 CUTF16File::Seek(qint64 offset, int origin)
{
    if (!IsOpen() || origin < 0 || origin > 2)
        return -1;
    const qint64 base = origin == 1   ? m_file.pos() - (m_queue.size() - m_head) * 2 - m_oddByte.size()
                        : origin == 2 ? m_file.size()
                                      : 0;
    const qint64 target = base + offset;
    if (target < 0 || !m_file.seek(target))
        return -1;
    ClearQueue();
    m_endOfText = false;
    return target;
}

void CUTF16File::Close()
{
    m_file.close();
    ClearQueue();
    m_endOfText = false;
}
