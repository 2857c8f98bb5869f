#pragma once

#include <QString>

// Text functions applied to the RegEx and Replace panel texts before they are compiled.

/// Puts a backslash before each of - [ ] / { } ( ) * + ? . \ ^ $ | (all other characters stay).
void EscapeRegexChars(QString& text);

/// After escaping: turns the doubled backslash of a typed case escape (escape is a backslash and one
/// letter, such as "\\U") back into the escape; a typed literal backslash before the letter stays
/// escaped.
void UnescapeCaseEscape(QString& text, const QString& escape);

/// UnescapeCaseEscape with \U, \L, \E, \l and \u, in this order; nothing when the text has no
/// backslash.
void ApplyCaseEscapes(QString& text);

/// Reads a leading selector word between two backslashes ("\first\", "\last\", "\start\", "\end\",
/// "\second\" ... "\ninth\"), removes it and returns its code (1 first, 2 last, 3 start, 4 end,
/// 5 to 12 second to ninth); 0 and the text unchanged for anything else.
int ParseOccurrencePrefix(QString& text);

/// True when the text begins with "\regex\", which is then removed.
bool HasRegexPrefix(QString& text);
