/*
 * Turns locale settings, numbers and byte sizes into display text, reads numbers back, and
 * converts text to and from code-page bytes. Separators and formats are derived from a given
 * locale; the getters with a static cache keep the first answer for the default locale until the
 * process ends, so that locale must be set before their first call. The number functions ask for
 * the default locale anew on each call. Grouped output is built from digit text rather than from a
 * double, and the byte conversions report failure as an empty optional.
 */
#include "app/localefuncs.h"

#include "app/encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{

bool IsFormatLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The separator that follows the first run of `fieldLetters` in a Qt date or time format.
QString SeparatorAfterField(const QString& format, QStringView fieldLetters)
{
    // Skips to the first field letter, then over the run of field letters, so i stands on the
    // first character after the field. A format without such a letter runs to the end and gives an
    // empty text, for which the callers have a fallback.
    qsizetype i = 0;
    while (i < format.size() && !fieldLetters.contains(format[i]))
        ++i;
    while (i < format.size() && fieldLetters.contains(format[i]))
        ++i;
    QString separator;
    // Quotes are dropped but a quoted letter still ends the separator. "d. M. yyyy" collects ". ",
    // which is trimmed to ".".
    for (; i < format.size() && !IsFormatLetter(format[i]); ++i) {
        if (format[i] != u'\'')
            separator += format[i];
    }
    return separator.trimmed();
}

// GetNumberFormat's digit grouping: groups of three.
QString GroupDigits(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right, so the short group comes first: with 7 digits the separator goes
        // before index 1 and index 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString LocaleGroupSeparator(const QLocale& locale)
{
    // An empty separator makes GroupDigits return the digits unchanged, which is how a locale that
    // omits grouping is honoured.
    if (locale.numberOptions() & QLocale::OmitGroupSeparator)
        return {};
    return locale.groupSeparator();
}

} // namespace

// ---- Locale texts

QString ReadDecimalSeparator(const QLocale& locale)
{
    const QString separator = locale.decimalPoint().trimmed();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

QString ReadListSeparator(const QLocale& locale)
{
    // Qt has no list-separator setting; locales that write decimals with a comma separate lists
    // with a semicolon, as their Windows settings do.
    return ReadDecimalSeparator(locale) == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

QString ReadTimeSeparator(const QLocale& locale)
{
    const QString separator = SeparatorAfterField(locale.timeFormat(QLocale::ShortFormat), u"hH");
    return separator.isEmpty() ? QStringLiteral(":") : separator;
}

QString ReadDateSeparator(const QLocale& locale)
{
    const QString separator = SeparatorAfterField(locale.dateFormat(QLocale::ShortFormat), u"dMy");
    return separator.isEmpty() ? QStringLiteral("/") : separator;
}

QString ReadTimeFormat(const QLocale& locale)
{
    // Qt's long time format ends with the time zone ('t'); the time format of the program has none.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        // Only an unquoted 't' is the time zone; one inside quoted text is literal and stays. The
        // quotes themselves are copied too, so the result is still a valid Qt format. The blank
        // left in front of a removed zone goes with the final trim.
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

QString RemoveSecondsFromTimeFormat(QString format, const QString& separator)
{
    // The two-letter form has to be tried first: removing ":s" from "HH:mm:ss" would leave
    // "HH:mms". A format whose seconds do not directly follow the separator comes back unchanged.
    const QString seconds2 = separator + QStringLiteral("ss");
    if (format.contains(seconds2))
        return format.remove(seconds2);
    return format.remove(separator + u's');
}

QString GetDecimalSeparator()
{
    // Filled on the first call; a later change of the default locale does not reach it.
    // FormatDecimal and TextToDouble read the separator directly and do follow such a change.
    static const QString cache = ReadDecimalSeparator(QLocale());
    return cache;
}

QString GetListSeparator()
{
    static const QString cache = ReadListSeparator(QLocale());
    return cache;
}

QString GetTimeSeparator()
{
    static const QString cache = ReadTimeSeparator(QLocale());
    return cache;
}

QString GetDateSeparator()
{
    static const QString cache = ReadDateSeparator(QLocale());
    return cache;
}

QString GetAmDesignator()
{
    static const QString cache = QLocale().amText();
    return cache;
}

QString GetPmDesignator()
{
    static const QString cache = QLocale().pmText();
    return cache;
}

QString GetLocaleTimeFormat(bool keepSeconds)
{
    static const QString cache = ReadTimeFormat(QLocale());
    // The cache keeps the seconds. The shortening works on a by-value copy, so both forms come
    // from the same cached text.
    return keepSeconds ? cache : RemoveSecondsFromTimeFormat(cache, GetTimeSeparator());
}

QString GetLocaleShortDateFormat(bool weekday)
{
    static const QString cache = QLocale().dateFormat(QLocale::ShortFormat);
    return weekday ? QStringLiteral("ddd ") + cache : cache;
}

bool IsMetricSystem()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

QString GetAnsiCodePageText()
{
    return QString::number(kCodePageUtf8);
}

// ---- Number texts

QString FormatDecimal(double value, int decimals)
{
    // "%.*f" has no limit but memory; no double needs more than 1100 decimals to be exact.
    const int precision = decimals < 0 ? 6 : std::min(decimals, 1100);
    // QString::number writes '.' in every locale, so that one character is all there is to
    // replace. No group separators are added. Infinity and NaN have no '.' and pass through as
    // they are.
    QString text = QString::number(value, 'f', precision);
    const QString separator = ReadDecimalSeparator(QLocale());
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.replace(dot, 1, separator);
    return text;
}

QString FormatDecimalWithSuffix(double value, int decimals, const QString& suffix)
{
    return FormatDecimal(value, decimals) + suffix;
}

QString FormatLong(std::int32_t value)
{
    return QString::number(value);
}

QString FormatULong(std::uint32_t value)
{
    return QString::number(value);
}

QString FormatLongWithSuffix(std::int32_t value, const QString& suffix)
{
    return FormatLong(value) + suffix;
}

QString FormatULongWithSuffix(std::uint32_t value, const QString& suffix)
{
    return FormatULong(value) + suffix;
}

QString FormatCurrency(double value)
{
    return QLocale().toCurrencyString(value);
}

// Rounds halves away from zero and clamps to the 32-bit range: 2.5 gives 3, -2.5 gives -3, and
// 1e10 gives 2147483647.
std::int32_t NearestInt(double value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double rounded = value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
    // The limits are tested before the cast because converting a double outside the integer's
    // range is undefined. The infinities end here as well.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

// Checks characters only, not their order or number: "1-2" passes. Exponents, blanks and a decimal
// comma are refused.
bool IsNumericText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

bool HasNoAlphanumeric(const QString& text)
{
    // An empty text is refused, so true means at least one character and no letter or digit among
    // them.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return false;
    }
    return true;
}

// Reads the number at the start of the text and ignores what follows it: "12 kg" gives 12. Text
// without a number gives 0, which the caller cannot tell from a real zero.
double TextToDouble(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString s = text;
    // The locale's separator is looked for only when there is no '.', and only its first
    // occurrence is replaced. With a decimal comma "1,5" is read as 1.5.
    if (!s.contains(u'.')) {
        const QString separator = ReadDecimalSeparator(QLocale());
        const qsizetype at = s.indexOf(separator);
        if (at >= 0)
            s.replace(at, separator.size(), u'.');
    }
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    // The number is read without the C library's locale, which this process may have changed.
    std::string ascii;
    // Stops at the first blank or non-ASCII character, so each remaining unit fits into a char
    // without loss.
    for (; i < s.size() && s[i].unicode() < 0x80 && !s[i].isSpace(); ++i)
        ascii += static_cast<char>(s[i].unicode());
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    bool negative = false;
    // std::from_chars does not accept a leading '+', so the sign is taken off here and applied to
    // the result.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ptr == begin || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return 0;
    return negative ? -value : value;
}

// Formats digit text such as "-1234.567" with a fixed number of decimals and the locale's signs.
// The input must use '.' and ASCII digits, without grouping or exponent; otherwise the result is
// empty. For 2 decimals the example becomes digits "123456", is rounded to "123457", and is split
// again into "1234" and "57".
std::optional<QString> FormatNumberText(const QString& number, int decimals, const QLocale& locale)
{
    qsizetype i = 0;
    const bool negative = number.startsWith(u'-');
    if (negative)
        ++i;
    QString whole, fraction;
    for (; i < number.size() && number[i] >= u'0' && number[i] <= u'9'; ++i)
        whole += number[i];
    if (i < number.size() && number[i] == u'.') {
        for (++i; i < number.size() && number[i] >= u'0' && number[i] <= u'9'; ++i)
            fraction += number[i];
    }
    // The scan must have used up the whole text, and one side of the point may be missing: ".5"
    // and "5." are accepted. A negative decimals is refused here because it serves as an index
    // below.
    if (i != number.size() || (whole.isEmpty() && fraction.isEmpty()) || decimals < 0)
        return std::nullopt;

    // Round half up on the digit text, so that texts longer than a double keeps stay exact.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    QString digits = whole + fraction;
    if (roundUp) {
        // Carries through trailing nines. "9.99" with 1 decimal has the digits "99"; they become
        // "00", then "100", and split into "10" and "0".
        qsizetype k = digits.size() - 1;
        for (; k >= 0 && digits[k] == u'9'; --k)
            digits[k] = u'0';
        if (k >= 0)
            digits[k] = QChar(digits[k].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    whole = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
    // Drops leading zeros of the input but keeps the last one, so "007" becomes "7" and "0" stays.
    // An empty whole part, as from ".5", is filled in afterwards.
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");

    QString out = GroupDigits(whole, LocaleGroupSeparator(locale));
    if (decimals > 0)
        out += locale.decimalPoint() + fraction;
    // Tested on the rounded digits, so "-0.004" with 2 decimals gives "0.00" without a minus sign,
    // while "-0.005" rounds to a signed 0.01.
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });
    if (negative && !zero)
        out.prepend(locale.negativeSign());
    return out;
}

QString FormatNumberLocale(const QString& number)
{
    const QLocale locale;
    const QString separator = locale.decimalPoint();
    const qsizetype at = separator.isEmpty() ? -1 : number.indexOf(separator);
    const int decimals = at < 0 ? 0 : static_cast<int>(number.size() - at - separator.size());
    // Text that is not accepted as a number is returned unchanged.
    return FormatNumberText(number, decimals, locale).value_or(number);
}

void FormatByteSize(std::uint64_t size, QString& text, bool units)
{
    const QLocale locale;
    QString number;
    QString unit;
    int decimals = 0;
    if (!units || size == 0) {
        number = QString::number(size);
    } else if (size < 1024) {
        number = QString::number(size);
        unit = QStringLiteral("B");
    } else {
        // The sizes are compared as unsigned numbers: no file is 2^63 bytes long, but a wrapped
        // count must not turn into a negative "B" text either.
        double scaled;
        // The unit is chosen before rounding, so 1048575 bytes are still KB and show as 1024.00
        // with the locale's grouping. 1536 gives 1.50 KB. GB is the largest unit, and bigger sizes
        // just get more digits.
        if (size < 1048576) {
            scaled = static_cast<double>(size) / 1024.0;
            unit = QStringLiteral("KB");
        } else if (size < 1073741824) {
            scaled = static_cast<double>(size) / 1048576.0;
            unit = QStringLiteral("MB");
        } else {
            scaled = static_cast<double>(size) / 1073741824.0;
            unit = QStringLiteral("GB");
        }
        number = QString::number(scaled, 'f', 2);
        decimals = 2;
    }
    text = FormatNumberText(number, decimals, locale).value_or(number) + u' ' + unit;
}

QString FormatByteSizeText(std::uint64_t size, bool units)
{
    QString text;
    FormatByteSize(size, text, units);
    return text;
}

// ---- Code-page bytes

std::optional<QByteArray> WideToCodePageBuffer(QStringView text, std::uint32_t codePage)
{
    const std::string bytes = WideToCodePageString(text.toString(), codePage);
    // An empty result for non-empty text counts as failure. Empty text succeeds with an empty
    // array, so callers can tell the two apart.
    if (bytes.empty() && !text.isEmpty())
        return std::nullopt;
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<QByteArray> WideTextToCodePageBuffer(const char16_t* text, std::uint32_t codePage)
{
    if (!text)
        return std::nullopt;
    return WideToCodePageBuffer(QStringView(text), codePage);
}

std::optional<QString> CodePageToWideBuffer(std::string_view bytes, std::uint32_t codePage)
{
    const QString text = CodePageToWideString(bytes, codePage);
    if (text.isEmpty() && !bytes.empty())
        return std::nullopt;
    return text;
}

std::optional<QString> CodePageTextToWideBuffer(const char* text, std::uint32_t codePage)
{
    // Must come before the view is built: a std::string_view made from a null pointer is
    // undefined. The text is read up to its terminating zero.
    if (!text)
        return std::nullopt;
    return CodePageToWideBuffer(std::string_view(text), codePage);
}

// Stores the converted bytes inside the QString itself, two per UTF-16 unit with the low byte
// first. The bytes 41 42 43 (hex) become the units 4241 and 0043. The result is a byte container,
// not readable text. When the conversion fails, text is left as it was.
QString& PackToCodePage(QString& text, std::uint32_t codePage)
{
    const std::optional<QByteArray> bytes = WideToCodePageBuffer(text, codePage);
    if (!bytes)
        return text;
    // Rounds up so that an odd last byte gets its own unit. The zero fill is needed because the
    // loop ORs each byte into its half.
    QString packed((bytes->size() + 1) / 2, QChar(0));
    for (qsizetype i = 0; i < bytes->size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes->at(i));
        const char16_t unit = packed[i / 2].unicode();
        packed[i / 2] =
            QChar(i % 2 == 0 ? static_cast<char16_t>(unit | byte) : static_cast<char16_t>(unit | (byte << 8)));
    }
    text = packed;
    return text;
}

// Takes each unit apart in the order PackToCodePage uses, low byte first, and decodes the bytes as
// UTF-8, so it only suits text packed with that code page. Both functions change their argument
// and return a reference to it.
QString& UnpackUtf8(QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    text = FromUtf8(bytes);
    return text;
}
