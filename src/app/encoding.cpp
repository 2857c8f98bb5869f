/*
 * Converts UTF-16 text to bytes and back for UTF-8, the ANSI code page and numbered code pages,
 * and tests single characters against two fixed sets. UTF-8 goes through two local helpers and
 * ANSI through the Platform codec; other numbers first pass through a search for a converter name
 * that this system knows. One constant table serves both directions, from a name to its number and
 * from a number to its candidate names. Converters are built anew inside each call and the table
 * and error text are constant, so calls need no particular order.
 */
#include "app/encoding.h"

#include "platform/ansicodec.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace
{

// Row order matters in both directions, because a name can also stand under two numbers:
// "iso-2022-jp" is listed for 50220 and 50222, and a lookup by name gives 50220. Moving a row can
// therefore change the result of LookupCodePage as well as the converter chosen for a number.
struct CodePageName
{
    std::uint32_t codePage;
    const char* name;
};

// The code-page identifiers of the Windows documentation with their names. Several numbers have
// more than one name; a lookup takes the first match. The first name of a number is also the one
// handed to the converter (Qt's ICU-backed codecs know these names or their aliases).
constexpr CodePageName kCodePages[] = {
    {37, "IBM037"},
    {437, "IBM437"},
    {500, "IBM500"},
    {708, "ASMO-708"},
    {720, "DOS-720"},
    {737, "ibm737"},
    {775, "ibm775"},
    {850, "ibm850"},
    {852, "ibm852"},
    {855, "IBM855"},
    {857, "ibm857"},
    {858, "IBM00858"},
    {860, "IBM860"},
    {861, "ibm861"},
    {862, "DOS-862"},
    {863, "IBM863"},
    {864, "IBM864"},
    {865, "IBM865"},
    {866, "cp866"},
    {869, "ibm869"},
    {870, "IBM870"},
    {874, "windows-874"},
    {875, "cp875"},
    {932, "shift_jis"},
    {936, "gb2312"},
    {936, "gbk"},
    {949, "ks_c_5601-1987"},
    {950, "big5"},
    {1026, "IBM1026"},
    {1047, "IBM01047"},
    {1140, "IBM01140"},
    {1141, "IBM01141"},
    {1142, "IBM01142"},
    {1143, "IBM01143"},
    {1144, "IBM01144"},
    {1145, "IBM01145"},
    {1146, "IBM01146"},
    {1147, "IBM01147"},
    {1148, "IBM01148"},
    {1149, "IBM01149"},
    {1200, "utf-16le"},
    {1200, "utf-16"},
    {1201, "unicodeFFFE"},
    {1201, "utf-16be"},
    {1250, "windows-1250"},
    {1250, "cp1250"},
    {1251, "windows-1251"},
    {1251, "cp1251"},
    {1251, "cp-1251"},
    {1251, "cp_1251"},
    {1252, "windows-1252"},
    {1252, "cp1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {1361, "Johab"},
    {10000, "macintosh"},
    {10001, "x-mac-japanese"},
    {10002, "x-mac-chinesetrad"},
    {10003, "x-mac-korean"},
    {10004, "x-mac-arabic"},
    {10005, "x-mac-hebrew"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10008, "x-mac-chinesesimp"},
    {10010, "x-mac-romanian"},
    {10017, "x-mac-ukrainian"},
    {10021, "x-mac-thai"},
    {10029, "x-mac-ce"},
    {10079, "x-mac-icelandic"},
    {10081, "x-mac-turkish"},
    {10082, "x-mac-croatian"},
    {12000, "utf-32le"},
    {12000, "utf-32"},
    {12001, "utf-32BE"},
    {20000, "x-Chinese_CNS"},
    {20001, "x-cp20001"},
    {20002, "x_Chinese-Eten"},
    {20003, "x-cp20003"},
    {20004, "x-cp20004"},
    {20005, "x-cp20005"},
    {20105, "x-IA5"},
    {20106, "x-IA5-German"},
    {20107, "x-IA5-Swedish"},
    {20108, "x-IA5-Norwegian"},
    {20127, "us-ascii"},
    {20127, "ascii"},
    {20261, "x-cp20261"},
    {20269, "x-cp20269"},
    {20273, "IBM273"},
    {20277, "IBM277"},
    {20278, "IBM278"},
    {20280, "IBM280"},
    {20284, "IBM284"},
    {20285, "IBM285"},
    {20290, "IBM290"},
    {20297, "IBM297"},
    {20420, "IBM420"},
    {20423, "IBM423"},
    {20424, "IBM424"},
    {20833, "x-EBCDIC-KoreanExtended"},
    {20838, "IBM-Thai"},
    {20866, "koi8-r"},
    {20871, "IBM871"},
    {20880, "IBM880"},
    {20905, "IBM905"},
    {20924, "IBM00924"},
    {20932, "EUC-JP"},
    {20936, "x-cp20936"},
    {20949, "x-cp20949"},
    {21025, "cp1025"},
    {21866, "koi8-u"},
    {28591, "iso-8859-1"},
    {28591, "latin1"},
    {28592, "iso-8859-2"},
    {28593, "iso-8859-3"},
    {28594, "iso-8859-4"},
    {28595, "iso-8859-5"},
    {28596, "iso-8859-6"},
    {28597, "iso-8859-7"},
    {28598, "iso-8859-8"},
    {28599, "iso-8859-9"},
    {28603, "iso-8859-13"},
    {28605, "iso-8859-15"},
    {29001, "x-Europa"},
    {38598, "iso-8859-8-i"},
    {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"},
    {50222, "iso-2022-jp"},
    {50225, "iso-2022-kr"},
    {50227, "x-cp50227"},
    {51932, "euc-jp"},
    {51936, "EUC-CN"},
    {51949, "euc-kr"},
    {52936, "hz-gb-2312"},
    {54936, "GB18030"},
    {57002, "x-iscii-de"},
    {57003, "x-iscii-be"},
    {57004, "x-iscii-ta"},
    {57005, "x-iscii-te"},
    {57006, "x-iscii-as"},
    {57007, "x-iscii-or"},
    {57008, "x-iscii-ka"},
    {57009, "x-iscii-ma"},
    {57010, "x-iscii-gu"},
    {57011, "x-iscii-pa"},
    {65000, "utf-7"},
    {65001, "utf-8"},
    {65001, "utf8"},
};

// Works on its own copy, so the caller's text keeps its full length. The NUL itself is dropped
// too: "ab", NUL, "c" becomes "ab", and a text starting with NUL becomes empty.
QString CutAtNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// Qt's encoder writes an unpaired surrogate as '?', but the program has always written U+FFFD
// (EF BF BD) there, and a '?' would turn into a wildcard in a mask; so the encoding is done here.
// Qt's decoder already reads every invalid sequence as U+FFFD.
std::string QtUtf8(const QString& text)
{
    std::string out;
    // Three bytes per UTF-16 unit is the upper bound: a single unit needs at most three, and a
    // surrogate pair needs four for its two units. The appends below therefore never have to grow
    // the buffer.
    out.reserve(static_cast<std::size_t>(text.size()) * 3);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        // The low half is consumed only when it really follows, and the end test comes before the
        // read. A high surrogate followed by a letter yields U+FFFD for the surrogate alone; the
        // letter is left for the next round. The pair D83D DE00 becomes U+1F600, written as F0 9F
        // 98 80.
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), *p++);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Example: U+20AC gives E2 from its top four bits, 82 from the middle six and AC from
            // the low six.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

QString QtFromUtf8(std::string_view utf8)
{
    // The explicit length keeps embedded NULs and lets the view point into a buffer without a
    // terminator.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const QString kTooBig = QStringLiteral("size_t value is too big to fit into an int.");

// The converter name for a code page other than ANSI and UTF-8; nullopt when none of its names is
// known to this system's converters.
std::optional<QByteArray> ConverterName(std::uint32_t codePage)
{
    for (const CodePageName& entry : kCodePages) {
        if (entry.codePage != codePage)
            continue;
        // Building a decoder is the test for whether the name is known. A failed name does not end
        // the search: for 1200, "utf-16" is still tried after "utf-16le".
        if (QStringDecoder(entry.name).isValid())
            return QByteArray(entry.name);
    }
    // Reached when no table row matched or none of its names worked. The number is then tried in
    // common spellings, for 437 "windows-437", "cp437" and "ibm-437", so a number absent from the
    // table can still be convertible.
    for (const char* pattern : {"windows-%1", "cp%1", "ibm-%1"}) {
        const QByteArray name = QString::fromLatin1(pattern).arg(codePage).toLatin1();
        if (QStringDecoder(name.constData()).isValid())
            return name;
    }
    return std::nullopt;
}

} // namespace

QString Utf8ToWide(std::string_view utf8)
{
    // Cutting the bytes before decoding gives the same text as cutting afterwards, since a zero
    // byte in UTF-8 can only be the NUL character itself.
    const std::size_t nul = utf8.find('\0');
    if (nul != std::string_view::npos)
        utf8 = utf8.substr(0, nul);
    return QtFromUtf8(utf8);
}

std::string WideToUtf8(const QString& text)
{
    return QtUtf8(CutAtNul(text));
}

std::string ToUtf8(const QString& text)
{
    return QtUtf8(text);
}

QString FromUtf8(std::string_view utf8)
{
    return QtFromUtf8(utf8);
}

CheckedConversion<std::string> WideToUtf8Checked(const QString& text)
{
    // The limit applies to the input in UTF-16 units; the UTF-8 result may be up to three times as
    // long. An input of 2147483646 units is still accepted, one more gives the message and an
    // empty text.
    if (text.size() > kMaxCheckedConversionLength)
        return {{}, kTooBig};
    return {QtUtf8(text), {}};
}

CheckedConversion<QString> Utf8ToWideChecked(std::string_view utf8)
{
    // The size is tested while still unsigned, before the helper casts it to a signed length.
    if (utf8.size() > static_cast<std::size_t>(kMaxCheckedConversionLength))
        return {{}, kTooBig};
    return {QtFromUtf8(utf8), {}};
}

CheckedConversion<std::string> WideToAnsiChecked(const QString& text)
{
    if (text.size() > kMaxCheckedConversionLength)
        return {{}, kTooBig};
    const QByteArray bytes = Platform::EncodeAnsi(text);
    return {std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), {}};
}

CheckedConversion<QString> AnsiToWideChecked(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(kMaxCheckedConversionLength))
        return {{}, kTooBig};
    return {Platform::DecodeAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))), {}};
}

std::uint32_t LookupCodePage(const QString& name)
{
    // The fallback number is the same as for a real "utf-8" match, so a caller cannot tell an
    // unknown name from UTF-8 by the result.
    if (name.isEmpty())
        return kCodePageUtf8;
    // Only ASCII letters fold, as the program has always compared these names.
    const auto asciiLower = [](QString s) {
        for (QChar& c : s) {
            // Full Unicode folding would also turn the Kelvin sign U+212A into "k" and match names
            // such as "koi8-r"; here it stays as it is and does not match.
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        }
        return s;
    };
    const QString wanted = asciiLower(name);
    for (const CodePageName& entry : kCodePages) {
        if (asciiLower(QString::fromLatin1(entry.name)) == wanted)
            return entry.codePage;
    }
    return kCodePageUtf8;
}

bool IsCodePageSupported(std::uint32_t codePage)
{
    // ANSI and UTF-8 are answered first because the conversions below handle them without a
    // converter name; 0 has no row in the table.
    return codePage == kCodePageAnsi || codePage == kCodePageUtf8 || ConverterName(codePage).has_value();
}

std::string WideToCodePageString(const QString& text, std::uint32_t codePage)
{
    if (codePage == kCodePageAnsi) {
        const QByteArray bytes = Platform::EncodeAnsi(text);
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    if (codePage == kCodePageUtf8)
        return QtUtf8(text);
    const std::optional<QByteArray> name = ConverterName(codePage);
    if (!name)
        return {};
    QStringEncoder encoder(name->constData(), QStringConverter::Flag::Stateless);
    // The encoder returns a lazy object that converts only when it becomes a QByteArray, so the
    // declared type matters here; with auto, nothing would be encoded yet.
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString CodePageToWideString(std::string_view bytes, std::uint32_t codePage)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (codePage == kCodePageAnsi)
        return Platform::DecodeAnsi(data);
    if (codePage == kCodePageUtf8)
        return QString::fromUtf8(data);
    const std::optional<QByteArray> name = ConverterName(codePage);
    if (!name)
        return {};
    // The whole input goes through in one call, so no state is carried on: a sequence cut off at
    // the end is dealt with here and not held back for a following call.
    QStringDecoder decoder(name->constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(data);
}

bool IsWordSeparatorChar(QChar c)
{
    // Other Unicode spaces, such as the no-break space U+00A0, give false, which differs from
    // QChar::isSpace.
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u' ':
    case u'-':
    case u'_':
        return true;
    default:
        return false;
    }
}

bool IsSentencePunctChar(QChar c)
{
    // The comma is not in the set, and no character is in both this set and that of
    // IsWordSeparatorChar.
    switch (c.unicode()) {
    case u'!':
    case u'"':
    case u'.':
    case u':':
    case u';':
    case u'<':
    case u'=':
    case u'>':
    case u'?':
    case u'|':
        return true;
    default:
        return false;
    }
}
