#pragma once

#include <QString>

#include <string>

/// Characters that the Remove criterion's symbols box takes out of a name. The set is the
/// Western (code page 1252) reading of the 34 bytes the program has always used: it holds
/// U+00A3, U+0060, U+00AC and U+00A6 but neither a blank nor a double quote.
extern const QString SYMBOL_CHARACTERS;
/// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ".
extern const QString BASE36_DIGITS;
/// The letters that make Roman numerals, lower and upper case: "iIvVxXlLcCdDmM".
extern const QString ROMAN_NUMERAL_LETTERS;
/// The conversion letters accepted after '%' in a date format, and '%' itself.
extern const QString DATE_FORMAT_LETTERS;
/// The base64 alphabet of RFC 4648 in value order ('A' = 0 ... '/' = 63).
extern const std::string BASE64_ALPHABET;
