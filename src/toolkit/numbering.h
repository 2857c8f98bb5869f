#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Number texts of the Numbering criterion and of digit padding in names. Pure functions; any
// thread. No fixed-size buffers: every digit of every value is written.

/// Numbering types beyond the bases 2 to 36.
enum NumberingType
{
    kNumberingCapitalLetters = 37, ///< A, B, ... Z, AA, AB, ...
    kNumberingSmallLetters = 38,   ///< a, b, ... z, aa, ab, ...
    kNumberingRoman = 39,          ///< Roman numerals, below 100000 only
};

/// Case options of the Numbering criterion (the index of its case box).
enum NumberingCase
{
    kNumberingCaseDefault = 0, ///< digits above 9 and letters of type 37 in capitals
    kNumberingCaseLower = 1,
    kNumberingCaseUpper = 2,
};

/// Widths above this are treated as this: a padded name cannot be longer than a file name may be
/// many times over, and an absurd width must not exhaust memory.
constexpr int kMaxPadWidth = 32767;

/// The numbering text of `value`. Types 2 to 36 write the value in that base with the digits
/// 0-9 and letters (a negative value is written with "-" in base 10 and as its 64-bit two's
/// complement pattern in every other base); type 37 and 38 write 1 as "a", 26 as "z", 27 as "aa"
/// (nothing for 0 or less); type 39 writes Roman numerals (nothing outside 1 to 99999); other
/// types give an empty text. A `width` of 1 or more pads on the left with "a" (letter types) or
/// "0" (all others), the sign included in the width. `caseOption` is a NumberingCase value.
QString NumberToText(std::int64_t value, int type, int width, int caseOption);
/// NumberToText into `text`, which keeps its buffer when it is not shared and large enough (the
/// numbering of a long list makes one text per row).
void NumberToText(std::int64_t value, int type, int width, int caseOption, QString& text);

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
