#include "toolkit/numbering.h"

#include "app/localefuncs.h"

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

// The digits and letters are written right to left into a buffer of the most any value needs
// (64 binary digits and a sign), so that a number text is made with one allocation however it is
// padded: the numbering runs once for every row of a recompute.
constexpr int kBufferSize = 72;

// Writes value in base before `end`; returns the first written unit.
char16_t* InBase(std::uint64_t value, int base, char16_t* end)
{
    do {
        *--end = char16_t(kDigits[value % unsigned(base)]);
        value /= unsigned(base);
    } while (value != 0);
    return end;
}

// Bijective base 26: 1 = a, 26 = z, 27 = aa.
char16_t* InLetters(std::int64_t value, char16_t* end)
{
    while (value >= 1) {
        const std::int64_t remainder = value % 26;
        if (remainder == 0) {
            *--end = u'z';
            value = value / 26 - 1;
        } else {
            *--end = char16_t(u'a' + remainder - 1);
            value /= 26;
        }
    }
    return end;
}

void ToUpperAsciiInPlace(char16_t* first, char16_t* end)
{
    for (; first != end; ++first) {
        if (*first >= u'a' && *first <= u'z')
            *first = char16_t(*first - 0x20);
    }
}

void ToLowerAsciiInPlace(char16_t* first, char16_t* end)
{
    for (; first != end; ++first) {
        if (*first >= u'A' && *first <= u'Z')
            *first = char16_t(*first + 0x20);
    }
}

} // namespace

QString NumberToText(std::int64_t value, NumberingType numberingType, int width, NumberingCase caseOption)
{
    QString text;
    NumberToText(value, numberingType, width, caseOption, text);
    return text;
}

void NumberToText(std::int64_t value, NumberingType numberingType, int width, NumberingCase caseOption, QString& text)
{
    // The base, or the letter and Roman types above the bases.
    const int type = static_cast<int>(numberingType) + 2;
    constexpr int kCapitalLetters = static_cast<int>(NumberingType::CapitalLetters) + 2;
    constexpr int kSmallLetters = static_cast<int>(NumberingType::SmallLetters) + 2;
    constexpr int kRoman = static_cast<int>(NumberingType::Roman) + 2;
    char16_t buffer[kBufferSize];
    char16_t* const end = buffer + kBufferSize;
    char16_t* first = end;
    std::string roman;
    if (type >= 2 && type <= 36) {
        if (value < 0 && type == 10) {
            // The magnitude of INT64_MIN does not fit a signed value.
            first = InBase(std::uint64_t(-(value + 1)) + 1, 10, end);
            *--first = u'-';
        } else {
            first = InBase(std::uint64_t(value), type, end);
        }
        if (caseOption != NumberingCase::Lower)
            ToUpperAsciiInPlace(first, end);
    } else if (type == kCapitalLetters || type == kSmallLetters) {
        first = InLetters(value, end);
        const bool capitals =
            type == kCapitalLetters ? caseOption != NumberingCase::Lower : caseOption == NumberingCase::Upper;
        if (capitals)
            ToUpperAsciiInPlace(first, end);
    } else if (type == kRoman) {
        if (std::uint64_t(value) < 100000)
            roman = ToRomanNumerals(int(value));
    } else {
        text.clear();
        return;
    }

    const qsizetype length = type == kRoman ? qsizetype(roman.size()) : end - first;
    // The letter types were case-converted above, so their padding is always the small "a".
    width = std::min(width, kMaxPadWidth);
    const qsizetype padding = width >= 1 && length < width ? width - length : 0;
    // Resized in place: a text that is not shared keeps its buffer from one number to the next.
    text.resize(padding + length);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const char16_t pad = (type == kCapitalLetters || type == kSmallLetters) ? u'a' : u'0';
    out = std::fill_n(out, padding, pad);
    if (type == kRoman) {
        out = std::copy(roman.begin(), roman.end(), out);
        if (caseOption == NumberingCase::Lower)
            ToLowerAsciiInPlace(out - length, out);
    } else {
        std::copy(first, end, out);
    }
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

QString FormatSizeKB(std::uint64_t bytes)
{
    const std::uint64_t kilobytes = bytes / 1024 + (bytes % 1024 > 512 ? 1 : 0);
    return FormatNumberLocale(QString::number(kilobytes)) + QStringLiteral(" KB");
}
