#include "app/stdiofileex.h"

#include "platform/ansicodec.h"
#include "platform/pathtext.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

namespace
{

// Line reads take the stream in chunks of this size and step back to just after the line end.
constexpr qint64 kChunk = 4096;
// A file without a byte-order mark whose first bytes hold a NUL is not text.
constexpr qint64 kTextProbe = 8192;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CStdioFileEx", text);
}

bool IsAnsi(int codePage)
{
    return codePage == 0 || codePage == -1;
}

/// The name under which the system's converters know a Windows code page ("" when none does).
QByteArray CodecName(int codePage)
{
    for (const char* pattern : {"windows-%1", "cp%1", "ibm-%1"}) {
        const QByteArray name = QByteArray(pattern).replace("%1", QByteArray::number(codePage));
        if (QStringDecoder(name.constData()).isValid())
            return name;
    }
    return {};
}

bool IsKnownCodePage(int codePage)
{
    return IsAnsi(codePage) || codePage == CStdioFileEx::kUtf8CodePage || !CodecName(codePage).isEmpty();
}

QString DecodeBytes(const QByteArray& bytes, int codePage)
{
    if (IsAnsi(codePage))
        return Platform::DecodeAnsi(bytes);
    if (codePage == CStdioFileEx::kUtf8CodePage)
        return QString::fromUtf8(bytes);
    // Stateless, so that a lead byte at the end of the text is flushed instead of kept for a
    // continuation that never comes.
    QStringDecoder decoder(CodecName(codePage).constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray EncodeText(const QString& text, int codePage, char defaultChar)
{
    if (IsAnsi(codePage))
        return Platform::EncodeAnsi(text);
    if (codePage == CStdioFileEx::kUtf8CodePage)
        return Platform::PathBytes(text); // a name that is not UTF-8 keeps its bytes in the log
    // One character at a time, so that a character the code page lacks becomes the default
    // character instead of the converter's own substitute.
    const QByteArray name = CodecName(codePage);
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(QStringView(text).mid(i, length));
        if (encoder.hasError() || bytes.isEmpty())
            out.append(defaultChar);
        else
            out.append(bytes);
        i += length;
    }
    return out;
}

QByteArray Utf16LeBytes(const QString& text)
{
    // In one block: a log of many lines is written in batches of megabytes.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data());
    return out;
}

void CutAtNul(QString& line)
{
    const qsizetype nul = line.indexOf(QChar(0));
    if (nul >= 0)
        line.truncate(nul);
}

} // namespace

LineRead ReadNarrowLine(QIODevice& device, QByteArray& line)
{
    line.clear();
    bool readSomething = false;
    for (;;) {
        const qint64 start = device.pos();
        const QByteArray chunk = device.read(kChunk);
        if (chunk.isEmpty())
            return readSomething ? LineRead::Line : LineRead::End;
        readSomething = true;
        const qsizetype lf = chunk.indexOf('\n');
        if (lf >= 0) {
            line.append(chunk.constData(), lf);
            device.seek(start + lf + 1);
            return LineRead::Line;
        }
        line.append(chunk);
    }
}

LineRead ReadWideLine(QIODevice& device, QString& line)
{
    line.clear();
    bool readSomething = false;
    for (;;) {
        const qint64 start = device.pos();
        const QByteArray chunk = device.read(kChunk);
        const qsizetype whole = chunk.size() & ~qsizetype(1);
        for (qsizetype i = 0; i < whole; i += 2) {
            const char16_t unit = char16_t(uchar(chunk.at(i)) | (uchar(chunk.at(i + 1)) << 8));
            if (unit == u'\n') {
                device.seek(start + i + 2);
                return LineRead::Line;
            }
            line.append(QChar(unit));
        }
        if (whole > 0)
            readSomething = true;
        if (chunk.size() != whole) {
            // A read of a file comes back short only at its end: an odd byte is left over. Keep
            // it unread so that the next call reports it.
            device.seek(start + whole);
            return readSomething ? LineRead::Line : LineRead::Truncated;
        }
        if (chunk.isEmpty())
            return readSomething ? LineRead::Line : LineRead::End;
    }
}

CStdioFileEx::CStdioFileEx() = default;

CStdioFileEx::~CStdioFileEx()
{
    // A writer that wants to know whether its text reached the disk calls Close() itself.
    static_cast<void>(Close());
}

Result<> CStdioFileEx::Open(const QString& path, unsigned flags, Encoding encoding, int codePage)
{
    // A file still open from before is let go; its writer had the chance to call Close() itself.
    static_cast<void>(Close());
    m_path = path;
    m_lastError = {};
    m_encoding = Encoding::Detect;
    m_codePage = -1;
    if (encoding < Encoding::Detect || encoding > Encoding::CodePage)
        return Result<>::Fail(Tr("未知的文本编码 %1。").arg(static_cast<int>(encoding)), path);

    // Every file is opened as bytes; write access comes with read access, as the mark must be
    // readable for detection. A file being replaced starts empty, so it is only written.
    const bool write = (flags & (kModeWrite | kModeReadWrite)) != 0;
    const bool replace = write && (flags & kModeCreate) && !(flags & kModeNoTruncate);
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (replace) {
        m_file = std::make_unique<QSaveFile>(path);
        mode = QIODevice::WriteOnly;
    } else {
        m_file = std::make_unique<QFile>(path);
        if (write) {
            mode = QIODevice::ReadWrite | QIODevice::Unbuffered;
            if (!(flags & kModeCreate))
                mode |= QIODevice::ExistingOnly;
        }
    }
    m_replacing = replace;
    if (!m_file->open(mode)) {
        const Result<> failure = Result<>::Fail(Tr("无法打开“%1”：%2").arg(path, m_file->errorString()), path);
        m_file.reset();
        return failure;
    }
    m_skipMark = true;

    if (encoding == Encoding::Detect) {
        const QByteArray head = m_file->peek(3);
        if (head.isEmpty() || head.startsWith("\xFF\xFE")) {
            m_encoding = Encoding::Utf16Le;
        } else if (head.startsWith("\xEF\xBB\xBF")) {
            m_encoding = Encoding::Utf8WithMark;
        } else {
            // A short file without a mark is taken as code-page text too: reading one or two bytes
            // of text as UTF-16 and appending UTF-16 to them would garble the file.
            m_encoding = Encoding::CodePage;
            if (m_file->peek(kTextProbe).contains('\0')) {
                m_file.reset();
                m_encoding = Encoding::Detect;
                return Result<>::Fail(Tr("“%1”不是文本文件。").arg(path), path);
            }
        }
    } else {
        m_encoding = encoding;
    }

    if (m_encoding == Encoding::CodePage && !IsKnownCodePage(codePage)) {
        m_file.reset();
        m_encoding = Encoding::Detect;
        return Result<>::Fail(Tr("代码页 %1 不可用。").arg(codePage), path);
    }
    m_codePage = m_encoding == Encoding::Utf16Le ? -1 : m_encoding == Encoding::CodePage ? codePage : kUtf8CodePage;
    m_file->seek(0);
    return Result<>::Success();
}

void CStdioFileEx::StepOverMark()
{
    if (!m_skipMark || m_file->pos() != 0)
        return;
    if (m_encoding == Encoding::Utf16Le && m_file->peek(2) == "\xFF\xFE")
        m_file->seek(2);
    else if (m_encoding == Encoding::Utf8WithMark && m_file->peek(3) == "\xEF\xBB\xBF")
        m_file->seek(3);
}

bool CStdioFileEx::ReadString(QString& line)
{
    line.clear();
    m_lastError = {};
    if (!IsOpen()) {
        m_lastError = Result<>::Fail(Tr("文件未打开。"), m_path);
        return false;
    }
    StepOverMark();
    if (m_encoding == Encoding::Utf16Le) {
        const LineRead read = ReadWideLine(*m_file, line);
        if (read == LineRead::Truncated)
            m_lastError = Result<>::Fail(Tr("“%1”在一个 UTF-16 字符的中间结束；文件不完整。").arg(m_path), m_path);
        if (read != LineRead::Line) {
            line.clear();
            return false;
        }
    } else {
        QByteArray bytes;
        if (ReadNarrowLine(*m_file, bytes) != LineRead::Line)
            return false;
        line = DecodeBytes(bytes, m_codePage);
    }
    if (line.endsWith(u'\r'))
        line.chop(1);
    CutAtNul(line);
    m_skipMark = false;
    return true;
}

Result<> CStdioFileEx::WriteString(const QString& text)
{
    if (!IsOpen())
        return Result<>::Fail(Tr("文件未打开。"), m_path);
    const qint64 start = m_file->pos();
    QByteArray bytes;
    if (start == 0) {
        if (m_encoding == Encoding::Utf16Le)
            bytes = QByteArrayLiteral("\xFF\xFE");
        else if (m_encoding == Encoding::Utf8WithMark)
            bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    }
    bytes += Encoded(text);
    return WriteBytes(bytes);
}

QByteArray CStdioFileEx::Encoded(const QString& text) const
{
    return m_encoding == Encoding::Utf16Le ? Utf16LeBytes(text) : EncodeText(text, m_codePage, m_defaultChar);
}

Result<> CStdioFileEx::WriteBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Result<>::Success();
    const qint64 start = m_file->pos();
    const bool written = m_file->write(bytes) == bytes.size() && m_file->flush();
    if (written)
        return Result<>::Success();
    const QString reason = m_file->errorString();
    if (!m_replacing) {
        // Take back the part of this line that reached the file, so the log holds whole lines.
        m_file->resize(start);
        m_file->seek(start);
    }
    return Result<>::Fail(Tr("无法写入“%1”：%2").arg(m_path, reason), m_path);
}

Result<qint64> CStdioFileEx::WriteUtf16Units(const QString& text)
{
    if (!IsOpen())
        return Result<qint64>::Fail(Tr("文件未打开。"), m_path);
    const QByteArray bytes = Utf16LeBytes(text);
    if (Result<> written = WriteBytes(bytes); !written)
        return written.Error();
    return qint64(bytes.size());
}

Result<> CStdioFileEx::WriteStringWithoutMark(const QString& text)
{
    if (!IsOpen())
        return Result<>::Fail(Tr("文件未打开。"), m_path);
    return WriteBytes(Encoded(text));
}

Result<QString> CStdioFileEx::ReadToEnd()
{
    if (!IsOpen())
        return Result<QString>::Fail(Tr("文件未打开。"), m_path);
    StepOverMark();
    const QByteArray bytes = m_file->readAll();
    if (m_file->error() != QFileDevice::NoError)
        return Result<QString>::Fail(Tr("无法读取“%1”：%2").arg(m_path, m_file->errorString()), m_path);
    QString text;
    if (m_encoding == Encoding::Utf16Le) {
        if (bytes.size() % 2 != 0)
            return Result<QString>::Fail(Tr("“%1”在一个 UTF-16 字符的中间结束；文件不完整。").arg(m_path), m_path);
        text = QString(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(uchar(bytes.at(2 * i)) | (uchar(bytes.at(2 * i + 1)) << 8)));
    } else {
        text = DecodeBytes(bytes, m_codePage);
    }
    CutAtNul(text);
    m_skipMark = false;
    return text;
}

qint64 CStdioFileEx::Seek(qint64 offset, int origin)
{
    if (!IsOpen())
        return -1;
    const qint64 base = origin == 1 ? m_file->pos() : origin == 2 ? m_file->size() : 0;
    const qint64 target = base + offset;
    if (origin < 0 || origin > 2 || target < 0 || !m_file->seek(target))
        return -1;
    m_skipMark = true;
    return target;
}

qint64 CStdioFileEx::Position() const
{
    return IsOpen() ? m_file->pos() : -1;
}

qint64 CStdioFileEx::Length() const
{
    return IsOpen() ? m_file->size() : -1;
}

Result<> CStdioFileEx::Close()
{
    if (!m_file)
        return Result<>::Success();
    Result<> result;
    if (m_replacing) {
        auto* saveFile = static_cast<QSaveFile*>(m_file.get());
        if (!saveFile->commit())
            result = Result<>::Fail(Tr("“%1”未写入，保持不变：%2").arg(m_path, saveFile->errorString()), m_path);
    } else {
        m_file->close();
    }
    m_file.reset();
    m_replacing = false;
    return result;
}

bool CStdioFileEx::IsOpen() const
{
    return m_file && m_file->isOpen();
}
