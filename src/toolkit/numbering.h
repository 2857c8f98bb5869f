#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Number texts of the Numbering criterion and of digit padding in names. Pure functions; any
// thread. No fixed-size buffers: every digit of every value is written.

/// Numbering types: the index of the Numbering criterion's type box, as favourites store it.
/// The values 0 to 34 are the bases 2 to 36 (NumberingBase); the letters and Roman numerals follow.
enum class NumberingType : int
{
    Base2 = 0,
    Decimal = 8, ///< the default
    Base36 = 34,
    CapitalLetters = 35, ///< A, B, ... Z, AA, AB, ...
    SmallLetters = 36,   ///< a, b, ... z, aa, ab, ...
    Roman = 37,          ///< Roman numerals, below 100000 only
};

/// The numbering type that writes numbers in `base` (2 to 36).
constexpr NumberingType NumberingBase(int base)
{
    return static_cast<NumberingType>(base - 2);
}

/// Case options of the Numbering criterion (the index of its case box, as stored).
enum class NumberingCase : int
{
    Default = 0, ///< digits above 9 and capital letters in capitals
    Lower = 1,
    Upper = 2,
};

/// Widths above this are treated as this: a padded name cannot be longer than a file name may be
/// many times over, and an absurd width must not exhaust memory.
constexpr int kMaxPadWidth = 32767;

/// The numbering text of `value`. The bases write the value with the digits 0-9 and letters (a
/// negative value is written with "-" in base 10 and as its 64-bit two's complement pattern in
/// every other base); the letter types write 1 as "a", 26 as "z", 27 as "aa" (nothing for 0 or
/// less); Roman writes Roman numerals (nothing outside 1 to 99999); other types give an empty
/// text. A `width` of 1 or more pads on the left with "a" (letter types) or "0" (all others), the
/// sign included in the width.
QString NumberToText(std::int64_t value, NumberingType type, int width, NumberingCase caseOption);
/// NumberToText into `text`, which keeps its buffer when it is not shared and large enough (the
/// numbering of a long list makes one text per row).
void NumberToText(std::int64_t value, NumberingType type, int width, NumberingCase caseOption, QString& text);

/// Roman numeral of `value` in capitals; empty for 0 or less; 4000 and more repeat "M".
std::string ToRomanNumerals(int value);

/// The text padded on the left to `width` characters with `fill` repeated and cut to fit
/// ("X" to 6 with "ab" gives "ababaX"). Unchanged for an empty fill or a text at least as long.
QString PadLeft(QString text, int width, const QString& fill);

/// PadLeft with the fill "0".
QString PadLeftZero(QString text, int width);

/// Finds the first run of ASCII digits. On success `start` and `end` are its 0-based inclusive
/// bounds; otherwise both are -1.
bool FindDigitRun(const QString& text, int& start, int& end);

/// The value as a decimal text.
QString FormatUnsigned(std::uint32_t value);

/// A byte count in kilobytes as "1,234 KB": bytes / 1024, plus 1 when the remainder exceeds
/// 512, written with the user's locale grouping (FormatNumberLocale).
QString FormatSizeKB(std::uint64_t bytes);
