#include "platform/ansicodec.h"

#include "platform/pathtext.h"

#include <QStringDecoder>

#include <array>

namespace Platform
{

namespace
{

bool InRange(uchar byte, uchar low, uchar high)
{
    return byte >= low && byte <= high;
}

uchar ByteAt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<uchar>(bytes.at(at));
}

QChar ByteItself(uchar byte)
{
    return QChar(static_cast<char16_t>(byte));
}

/// The length of the character of the multi-byte code page `codePage` that starts at `at` (1, 2,
/// or 4 for GB18030) by the byte ranges of the code page alone, or 0 when the byte there cannot
/// start a complete one.
qsizetype SequenceLength(int codePage, const QByteArray& bytes, qsizetype at)
{
    const uchar lead = ByteAt(bytes, at);
    if (lead < 0x80)
        return 1;
    const bool hasSecond = at + 1 < bytes.size();
    const uchar second = hasSecond ? ByteAt(bytes, at + 1) : 0;
    switch (codePage) {
    case 936: // read as GB18030
        if (!InRange(lead, 0x81, 0xFE) || !hasSecond)
            return 0;
        if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE))
            return 2;
        if (InRange(second, 0x30, 0x39) && at + 3 < bytes.size() && InRange(ByteAt(bytes, at + 2), 0x81, 0xFE) &&
            InRange(ByteAt(bytes, at + 3), 0x30, 0x39))
            return 4;
        return 0;
    case 932:
        if (InRange(lead, 0xA1, 0xDF)) // half-width katakana
            return 1;
        if ((InRange(lead, 0x81, 0x9F) || InRange(lead, 0xE0, 0xFC)) && hasSecond &&
            (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFC)))
            return 2;
        return 0;
    case 949:
        if (InRange(lead, 0x81, 0xFE) && hasSecond &&
            (InRange(second, 0x41, 0x5A) || InRange(second, 0x61, 0x7A) || InRange(second, 0x81, 0xFE)))
            return 2;
        return 0;
    case 950:
        if (InRange(lead, 0x81, 0xFE) && hasSecond && (InRange(second, 0x40, 0x7E) || InRange(second, 0xA1, 0xFE)))
            return 2;
        return 0;
    default:
        return 0;
    }
}

bool IsMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

/// What the converter made of one character: usable unless it is its substitute (U+FFFD, or the
/// SUB control some converters give), or, for a single byte, a private-use stand-in for a byte the
/// code page leaves undefined.
bool Decoded(const QString& text, qsizetype length)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == 0xFFFD || unit == 0x1A)
            return false;
        if (length == 1 && unit >= 0xE000 && unit <= 0xF8FF)
            return false;
    }
    return true;
}

using ByteTable = std::array<char16_t, 128>;

/// The characters of the bytes 0x80..0xFF of a single-byte code page; a byte the code page leaves
/// undefined (or a converter the system lacks) gives the character of its value.
ByteTable BuildTable(int codePage)
{
    ByteTable table = {};
    const char* name = AnsiCodecName(codePage);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        table[static_cast<size_t>(byte - 0x80)] = static_cast<char16_t>(byte);
        if (name == nullptr)
            continue;
        // A decoder of its own for each byte: one that met an undefined byte keeps reporting the error.
        QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        const QString text = decoder.decode(QByteArray(1, static_cast<char>(byte)));
        if (!decoder.hasError() && text.size() == 1 && Decoded(text, 1))
            table[static_cast<size_t>(byte - 0x80)] = text.at(0).unicode();
    }
    return table;
}

/// The table of one code page, built on its first use (a static local starts safely from any thread).
template <int CodePage>
const ByteTable& Table()
{
    static const ByteTable table = BuildTable(CodePage);
    return table;
}

const ByteTable& TableOf(int codePage)
{
    switch (codePage) {
    case 874:
        return Table<874>();
    case 1250:
        return Table<1250>();
    case 1251:
        return Table<1251>();
    case 1253:
        return Table<1253>();
    case 1254:
        return Table<1254>();
    case 1255:
        return Table<1255>();
    case 1256:
        return Table<1256>();
    case 1257:
        return Table<1257>();
    case 1258:
        return Table<1258>();
    default:
        return Table<1252>();
    }
}

QString DecodeSingleByte(const QByteArray& bytes, int codePage)
{
    const ByteTable& table = TableOf(codePage);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        const uchar value = static_cast<uchar>(byte);
        *out++ = value < 0x80 ? char16_t(value) : table[static_cast<size_t>(value - 0x80)];
    }
    return text;
}

QString DecodeMultiByte(const QByteArray& bytes, int codePage)
{
    QStringDecoder decoder(AnsiCodecName(codePage), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes); // no converter: every byte stands for itself
    // One character at a time: the converter is never left waiting for a continuation that does
    // not come, and a character it cannot map gives back its lead byte, whose followers are read
    // again on their own.
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar lead = ByteAt(bytes, at);
        if (lead < 0x80) {
            text += QChar(static_cast<char16_t>(lead));
            ++at;
            continue;
        }
        const qsizetype length = SequenceLength(codePage, bytes, at);
        if (length > 0) {
            decoder.resetState();
            const QString character = decoder.decode(QByteArrayView(bytes).sliced(at, length));
            if (Decoded(character, length)) {
                text += character;
                at += length;
                continue;
            }
        }
        text += ByteItself(lead);
        ++at;
    }
    return text;
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    for (qsizetype at = 0; at < view.size();) {
        if (static_cast<uchar>(view[at]) < 0x80) {
            ++at;
            continue;
        }
        const int length = Utf8SequenceLength(view.sliced(at));
        if (length <= 0)
            return false;
        at += length;
    }
    return true;
}

int AnsiCodePageOfLocale(QByteArrayView locale)
{
    // "language[_territory][.codeset][@modifier]"; the codeset does not matter here, since bytes
    // that are valid UTF-8 are read as UTF-8 before the code page is asked.
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != '.' && locale[end] != '@')
        ++end;
    const QByteArray name = locale.first(end).toByteArray().toLower();
    const qsizetype underscore = name.indexOf('_');
    const QByteArray language = underscore < 0 ? name : name.left(underscore);
    const QByteArray territory = underscore < 0 ? QByteArray() : name.mid(underscore + 1);
    const auto oneOf = [&](std::initializer_list<const char*> languages) {
        for (const char* l : languages)
            if (language == l)
                return true;
        return false;
    };
    if (language == "zh")
        return territory == "tw" || territory == "hk" || territory == "mo" ? 950 : 936;
    if (language == "ja")
        return 932;
    if (language == "ko")
        return 949;
    if (oneOf({"cs", "pl", "hu", "sk", "sl", "hr", "ro", "sq"}))
        return 1250;
    if (oneOf({"ru", "uk", "be", "bg", "sr", "mk"}))
        return 1251;
    if (language == "el")
        return 1253;
    if (oneOf({"tr", "az"}))
        return 1254;
    if (oneOf({"he", "iw"}))
        return 1255;
    if (oneOf({"ar", "fa", "ur"}))
        return 1256;
    if (oneOf({"et", "lv", "lt"}))
        return 1257;
    if (language == "vi")
        return 1258;
    if (language == "th")
        return 874;
    return 1252;
}

int AnsiCodePage()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return AnsiCodePageOfLocale(value);
    }
    return 1252;
}

const char* AnsiCodecName(int codePage)
{
    switch (codePage) {
    case 936:
        return "GB18030";
    case 932:
        return "windows-932";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 874:
        return "windows-874";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    default:
        return nullptr;
    }
}

const char* AnsiFallbackCodecName()
{
    return AnsiCodecName(AnsiCodePage());
}

QString DecodeAnsi(const QByteArray& bytes)
{
    return DecodeAnsi(bytes, AnsiCodePage());
}

QString DecodeAnsi(const QByteArray& bytes, int codePage)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    if (AnsiCodecName(codePage) == nullptr)
        return QString::fromLatin1(bytes);
    return IsMultiByte(codePage) ? DecodeMultiByte(bytes, codePage) : DecodeSingleByte(bytes, codePage);
}

QByteArray EncodeAnsi(const QString& text)
{
    return PathBytes(text);
}

} // namespace Platform
