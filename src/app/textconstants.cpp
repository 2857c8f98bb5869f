#include "app/textconstants.h"

// Nothing reads these during static initialisation: the process-wide objects that use them are
// built explicitly once main() runs, so the order of static initialisation cannot matter.

const QString SYMBOL_CHARACTERS = QStringLiteral(u"!\u00A3$%^&*()-_=+[]{};:'@#~,.<>/?\\|\u0060\u00AC\u00A6");
const QString BASE36_DIGITS = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString ROMAN_NUMERAL_LETTERS = QStringLiteral("iIvVxXlLcCdDmM");
const QString DATE_FORMAT_LETTERS = QStringLiteral("aAbBcdFHIjmMpSUwWxXyYzZ%");
const std::string BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
