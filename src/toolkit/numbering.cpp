#include "toolkit/numbering.h"

#include <algorithm>

namespace
{

struct RomanRow
{
    int value;
    const char* letters;
};

constexpr RomanRow kRomanTable[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
};

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

QString InBase(std::uint64_t value, int base)
{
    // 64 binary digits is the most any value needs.
    char16_t buffer[64];
    int at = 64;
    do {
        buffer[--at] = char16_t(kDigits[value % unsigned(base)]);
        value /= unsigned(base);
    } while (value != 0);
    return QString(reinterpret_cast<const QChar*>(buffer + at), 64 - at);
}

// Bijective base 26: 1 = a, 26 = z, 27 = aa.
QString InLetters(std::int64_t value)
{
    char16_t buffer[16];
    int at = 16;
    while (value >= 1) {
        const std::int64_t remainder = value % 26;
        if (remainder == 0) {
            buffer[--at] = u'z';
            value = value / 26 - 1;
        } else {
            buffer[--at] = char16_t(u'a' + remainder - 1);
            value /= 26;
        }
    }
    return QString(reinterpret_cast<const QChar*>(buffer + at), 16 - at);
}

void ToUpperAsciiInPlace(QString& text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 0x20);
    }
}

void ToLowerAsciiInPlace(QString& text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 0x20);
    }
}

} // namespace

QString NumberToText(std::int64_t value, int type, int width, int caseOption)
{
    QString text;
    if (type >= 2 && type <= 36) {
        if (value < 0 && type == 10) {
            // The magnitude of INT64_MIN does not fit a signed value.
            text = u'-' + InBase(std::uint64_t(-(value + 1)) + 1, 10);
        } else {
            text = InBase(std::uint64_t(value), type);
        }
    } else if (type == kNumberingCapitalLetters || type == kNumberingSmallLetters) {
        text = InLetters(value);
        const bool capitals =
            type == kNumberingCapitalLetters ? caseOption != kNumberingCaseLower : caseOption == kNumberingCaseUpper;
        if (capitals)
            ToUpperAsciiInPlace(text);
    } else if (type == kNumberingRoman) {
        if (std::uint64_t(value) < 100000) {
            text = QString::fromLatin1(ToRomanNumerals(int(value)));
            if (caseOption == kNumberingCaseLower)
                ToLowerAsciiInPlace(text);
        }
    } else {
        return QString();
    }

    // The letter types were case-converted above, so their padding is always the small "a".
    width = std::min(width, kMaxPadWidth);
    if (width >= 1 && text.size() < width) {
        const QChar pad = (type == kNumberingCapitalLetters || type == kNumberingSmallLetters) ? u'a' : u'0';
        text.prepend(QString(width - text.size(), pad));
    }
    if (type >= 2 && type <= 36 && caseOption != kNumberingCaseLower)
        ToUpperAsciiInPlace(text);
    return text;
}

std::string ToRomanNumerals(int value)
{
    std::string text;
    for (const RomanRow& row : kRomanTable) {
        while (value >= row.value) {
            text += row.letters;
            value -= row.value;
        }
    }
    return text;
}

QString PadLeft(QString text, int width, const QString& fill)
{
    width = std::min(width, kMaxPadWidth);
    if (fill.isEmpty() || text.size() >= width)
        return text;
    const qsizetype missing = width - text.size();
    QString padding;
    padding.reserve(width);
    while (padding.size() < missing)
        padding += fill;
    padding.truncate(missing);
    return padding + text;
}

QString PadLeftZero(QString text, int width)
{
    return PadLeft(std::move(text), width, QStringLiteral("0"));
}

bool FindDigitRun(const QString& text, int& start, int& end)
{
    start = -1;
    end = -1;
    const int n = int(std::min<qsizetype>(text.size(), INT32_MAX));
    for (int i = 0; i < n; ++i) {
        const bool digit = text.at(i) >= u'0' && text.at(i) <= u'9';
        if (start < 0) {
            if (digit)
                start = i;
        } else if (!digit) {
            end = i - 1;
            return true;
        }
    }
    if (start < 0)
        return false;
    end = n - 1;
    return true;
}

QString FormatUnsigned(std::uint32_t value)
{
    return QString::number(value);
}
