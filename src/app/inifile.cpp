#include "app/inifile.h"

#include "platform/ansicodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>
#include <vector>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("CINIFile", text);
}

/// One line of an INI file with its own line end ("" for a last line without one), so that
/// untouched lines are written back exactly as they were.
struct IniLine
{
    QString text;
    QString end;
};

enum class IniEncoding
{
    Utf16Le,
    Utf8WithMark,
    Ansi,
    // "ANSI" text that is not UTF-8, read in the code page of the user's locale: written back in
    // that code page, so the lines this class does not touch keep their bytes and the file stays
    // readable where it came from.
    CodePage,
};

} // namespace

/// The whole file as lines. `error` is set when the file cannot be used; `writable` is false when
/// writing it back would change or lose bytes that are not understood.
struct IniDocument
{
    bool exists = false;
    IniEncoding encoding = IniEncoding::Ansi;
    int codePage = 0; ///< with IniEncoding::CodePage: the code page the file was read in
    std::vector<IniLine> lines;
    QString error;
    bool writable = true;
};

namespace
{

void SplitLines(const QString& text, std::vector<IniLine>& lines)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const qsizetype endLength = (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
        lines.push_back({text.mid(start, i - start), text.mid(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < size)
        lines.push_back({text.mid(start), QString()});
}

IniDocument Load(const QString& path)
{
    IniDocument doc;
    const QFileInfo info(path);
    if (!info.exists())
        return doc;
    doc.exists = true;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        doc.error = Tr("无法读取 INI 文件“%1”。").arg(path);
        doc.writable = false;
        return doc;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        doc.encoding = IniEncoding::Utf16Le;
        const qsizetype units = (bytes.size() - 2) / 2;
        text.resize(units);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(quint8(bytes[2 + 2 * i]) | (quint8(bytes[3 + 2 * i]) << 8)));
        if (bytes.size() % 2 != 0) {
            // Half a character at the end: read what is there, but never write back over it.
            doc.error = Tr("INI 文件“%1”不完整：它在一个 UTF-16 字符的中间结束。").arg(path);
            doc.writable = false;
        }
    } else if (bytes.startsWith("\xFE\xFF")) {
        doc.error = Tr("INI 文件“%1”是 UTF-16 大端编码，不受支持。").arg(path);
        doc.writable = false;
        return doc;
    } else if (bytes.contains('\0')) {
        doc.error = Tr("INI 文件“%1”不是已知编码的文本文件。").arg(path);
        doc.writable = false;
        return doc;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.encoding = IniEncoding::Utf8WithMark;
        const QByteArray body = bytes.mid(3);
        if (!Platform::IsValidUtf8(body)) {
            doc.error = Tr("INI 文件“%1”不是有效的 UTF-8。").arg(path);
            doc.writable = false;
        }
        text = QString::fromUtf8(body);
    } else {
        doc.codePage = Platform::AnsiCodePage();
        text = Platform::DecodeAnsi(bytes, doc.codePage);
        if (!Platform::IsValidUtf8(bytes)) {
            // Bytes that do not survive the round trip through the code page would be lost on
            // writing, so such a file is only read.
            doc.encoding = IniEncoding::CodePage;
            QStringEncoder encoder(Platform::AnsiCodecName(doc.codePage));
            const QByteArray again = encoder.encode(text);
            if (encoder.hasError() || again != bytes) {
                doc.error = Tr("INI 文件“%1”包含不属于任何已知编码文本的字节。").arg(path);
                doc.writable = false;
            }
        }
    }
    SplitLines(text, doc.lines);
    return doc;
}

/// The file's bytes; false in `ok` when some text has no form in the file's encoding.
QByteArray Encode(const IniDocument& doc, bool& ok)
{
    ok = true;
    QString text;
    for (const IniLine& line : doc.lines)
        text += line.text + line.end;
    switch (doc.encoding) {
    case IniEncoding::Utf16Le: {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.reserve(2 + text.size() * 2);
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    case IniEncoding::Utf8WithMark:
        // UTF-8 has no form for a lone surrogate: the conversion would store "?" in its place, and
        // a key so written would never be found again.
        ok = text.isValidUtf16();
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case IniEncoding::CodePage: {
        QStringEncoder encoder(Platform::AnsiCodecName(doc.codePage));
        const QByteArray bytes = encoder.encode(text);
        ok = !encoder.hasError();
        return bytes;
    }
    case IniEncoding::Ansi:
        break;
    }
    ok = text.isValidUtf16();
    return Platform::EncodeAnsi(text);
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

/// The section name when `line` is a section line ("[name]"), else a null string.
QString SectionName(const QString& line)
{
    const QString trimmed = TrimBlanks(line);
    if (!trimmed.startsWith(u'['))
        return QString();
    const qsizetype close = trimmed.indexOf(u']');
    const QString name = TrimBlanks(QStringView(trimmed).mid(1, close < 0 ? -1 : close - 1));
    return name.isNull() ? QStringLiteral("") : name;
}

bool IsSectionLine(const QString& line)
{
    return TrimBlanks(line).startsWith(u'[');
}

/// Splits a "key=value" line; false for lines without '='.
bool SplitEntry(const QString& line, QString& key, QString& value)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = TrimBlanks(QStringView(line).left(equals));
    value = TrimBlanks(QStringView(line).mid(equals + 1));
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// Index of the first line of `section`, or -1.
qsizetype FindSection(const IniDocument& doc, const QString& section)
{
    for (qsizetype i = 0; i < qsizetype(doc.lines.size()); ++i) {
        const QString name = SectionName(doc.lines[std::size_t(i)].text);
        if (!name.isNull() && SameName(name, section))
            return i;
    }
    return -1;
}

/// One past the last line of the section that starts at `header`.
qsizetype SectionEnd(const IniDocument& doc, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < qsizetype(doc.lines.size()) && !IsSectionLine(doc.lines[std::size_t(i)].text))
        ++i;
    return i;
}

/// Index of the line that holds `key` in the section starting at `header`, or -1.
qsizetype FindKey(const IniDocument& doc, qsizetype header, const QString& key)
{
    const qsizetype end = SectionEnd(doc, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString name, value;
        if (SplitEntry(doc.lines[std::size_t(i)].text, name, value) && SameName(name, key))
            return i;
    }
    return -1;
}

QString Unquote(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

qint64 ParseDecimal(const QString& text, qint64 low, qint64 high)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate toward the sign so that the lowest value itself is reachable; clamp on overflow.
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        } else {
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        }
    }
    return value;
}

/// The line end new lines get: the one the file already uses, CR LF for a new file.
QString LineEndOf(const IniDocument& doc)
{
    for (const IniLine& line : doc.lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return QStringLiteral("\r\n");
}

/// Writes the whole document to `path` in one step; `key` names the value that was changed last
/// (empty after an update of many).
Result<> Store(const IniDocument& doc, const QString& path, const QString& key)
{
    bool encoded = false;
    const QByteArray bytes = Encode(doc, encoded);
    if (!encoded && key.isEmpty())
        return Result<>::Fail(Tr("有一个值无法以“%1”的编码保存。未写入任何内容。").arg(path), path);
    if (!encoded)
        return Result<>::Fail(Tr("“%1”的值无法以“%2”的编码保存。未写入任何内容。").arg(key, path), path);
    QSaveFile file(path);
    // In a folder that cannot take a temporary file the file is rewritten in place instead.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        return Result<>::Fail(Tr("无法写入 INI 文件“%1”：%2").arg(path, file.errorString()), path);
    return {};
}

} // namespace

CINIFile::CINIFile() = default;

CINIFile::~CINIFile() = default;

void CINIFile::SetPath(const QString& path)
{
    m_path = path;
    m_unicodeEnsured = false;
    CancelUpdate();
}

void CINIFile::BeginUpdate()
{
    m_update = std::make_unique<IniDocument>(Load(m_path));
    m_updateChanged = false;
    if (!m_update->exists)
        m_update->encoding = IniEncoding::Utf16Le;
}

Result<> CINIFile::EndUpdate()
{
    if (!m_update)
        return {};
    const std::unique_ptr<IniDocument> doc = std::move(m_update);
    if (!m_updateChanged || m_path.isEmpty())
        return {};
    m_updateChanged = false;
    return Store(*doc, m_path, QString());
}

void CINIFile::CancelUpdate()
{
    m_update.reset();
    m_updateChanged = false;
}

bool CINIFile::ReadRaw(const QString& section, const QString& key, QString& value) const
{
    m_lastError.clear();
    if (m_path.isEmpty())
        return false;
    IniDocument loaded;
    if (!m_update)
        loaded = Load(m_path);
    const IniDocument& doc = m_update ? *m_update : loaded;
    m_lastError = doc.error;
    // Names are looked up without their surrounding blanks, as they are stored and written.
    const qsizetype header = FindSection(doc, TrimBlanks(section));
    if (header < 0)
        return false;
    const qsizetype line = FindKey(doc, header, TrimBlanks(key));
    if (line < 0)
        return false;
    QString name;
    SplitEntry(doc.lines[std::size_t(line)].text, name, value);
    value = Unquote(value);
    return true;
}

QString CINIFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString value;
    if (!ReadRaw(section, key, value))
        return defaultValue;
    return value.left(kMaxStringChars);
}

int CINIFile::ReadInt(const QString& section, const QString& key, int defaultValue) const
{
    QString value;
    if (!ReadRaw(section, key, value))
        return defaultValue;
    return int(
        ParseDecimal(value.left(kMaxNumberChars), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 CINIFile::ReadUInt(const QString& section, const QString& key) const
{
    QString value;
    if (!ReadRaw(section, key, value))
        return 0;
    return ParseDecimal(value.left(kMaxNumberChars), std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max());
}

bool CINIFile::ReadValue(const QString& section, const QString& key, QString& value) const
{
    QString read;
    if (!ReadRaw(section, key, read))
        return false;
    value = read;
    return true;
}

Result<> CINIFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString quoted = u'"' + value + u'"';
    return WriteValue(section, key, &quoted);
}

Result<> CINIFile::WriteInt(const QString& section, const QString& key, int value)
{
    const QString text = QString::number(value);
    return WriteValue(section, key, &text);
}

Result<> CINIFile::WriteUInt(const QString& section, const QString& key, qint64 value)
{
    const QString text = QString::number(value);
    return WriteValue(section, key, &text);
}

Result<> CINIFile::DeleteKey(const QString& section, const QString& key)
{
    return WriteValue(section, key, nullptr);
}

void CINIFile::CreateUnicodeFile()
{
    if (m_unicodeEnsured || m_path.isEmpty())
        return;
    m_unicodeEnsured = true;
    if (QFileInfo::exists(m_path))
        return;
    // A failure here is not fatal: the write that follows creates the file in the plain form.
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write("\xFF\xFE", 2);
}

Result<> CINIFile::WriteValue(const QString& paddedSection, const QString& key, const QString* value)
{
    // The section line holds the name without blanks around it, and reads find it that way; a
    // padded name kept as given would never match its own line and add the section again.
    const QString section = TrimBlanks(paddedSection);
    if (m_path.isEmpty())
        return Result<>::Fail(Tr("未指定 INI 文件。"), m_path);
    const auto hasBreak = [](const QString& text) {
        return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
    };
    // A line break would end the line early and let the rest of the text stand as further keys or
    // sections of its own; such texts are refused instead of being written.
    if (hasBreak(section) || section.contains(u']'))
        return Result<>::Fail(Tr("INI 节名“%1”无法保存到“%2”中。").arg(section, m_path), m_path);
    const QString name = TrimBlanks(key);
    if (name.isEmpty() || hasBreak(name) || name.contains(u'=') || name.startsWith(u'['))
        return Result<>::Fail(Tr("INI 键名“%1”无法保存到“%2”中。").arg(key, m_path), m_path);
    if (value && hasBreak(*value))
        return Result<>::Fail(Tr("“%1”的值包含换行符，无法保存到“%2”中。").arg(key, m_path), m_path);

    IniDocument loaded;
    if (!m_update) {
        CreateUnicodeFile();
        loaded = Load(m_path);
    }
    IniDocument& doc = m_update ? *m_update : loaded;
    if (!doc.writable)
        return Result<>::Fail(Tr("%1未写入任何内容。").arg(doc.error), m_path);

    const QString entry = value ? name + u'=' + *value : QString();
    const QString lineEnd = LineEndOf(doc);
    qsizetype header = FindSection(doc, section);
    if (header >= 0) {
        const qsizetype line = FindKey(doc, header, name);
        if (line >= 0) {
            IniLine& existing = doc.lines[std::size_t(line)];
            if (value) {
                QString storedName, storedValue;
                SplitEntry(existing.text, storedName, storedValue);
                existing.text = storedName + u'=' + *value;
            } else {
                doc.lines.erase(doc.lines.begin() + line);
            }
        } else if (value) {
            // After the last non-blank line of the section, so a blank line that separates it
            // from the next section stays where it is.
            qsizetype at = SectionEnd(doc, header);
            while (at > header + 1 && TrimBlanks(doc.lines[std::size_t(at - 1)].text).isEmpty())
                --at;
            if (doc.lines[std::size_t(at - 1)].end.isEmpty())
                doc.lines[std::size_t(at - 1)].end = lineEnd;
            doc.lines.insert(doc.lines.begin() + at, IniLine{entry, lineEnd});
        } else {
            return {};
        }
    } else if (value) {
        if (!doc.lines.empty() && doc.lines.back().end.isEmpty())
            doc.lines.back().end = lineEnd;
        doc.lines.push_back({u'[' + section + u']', lineEnd});
        doc.lines.push_back({entry, lineEnd});
    } else {
        return {};
    }

    if (m_update) {
        m_updateChanged = true;
        return {};
    }
    return Store(doc, m_path, key);
}
