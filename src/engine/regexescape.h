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

/// Which occurrences of a search text Replace changes: a selector word in front of the text.
enum class Occurrence : int
{
    Every = 0,
    First = 1,
    Last = 2,
    Start = 3, ///< only at the very beginning
    End = 4,   ///< only at the very end
    Second = 5,
    Third,
    Fourth,
    Fifth,
    Sixth,
    Seventh,
    Eighth,
    Ninth = 12,
};

/// The 0-based index of the n-th occurrence that Second to Ninth select (1 to 8); -1 for the others.
constexpr int NthOccurrenceIndex(Occurrence occurrence)
{
    return occurrence >= Occurrence::Second && occurrence <= Occurrence::Ninth
               ? static_cast<int>(occurrence) - static_cast<int>(Occurrence::Second) + 1
               : -1;
}

/// Reads a leading selector word between two backslashes ("\first\", "\last\", "\start\", "\end\",
/// "\second\" ... "\ninth\"), removes it and returns what it selects; Every and the text unchanged
/// for anything else.
Occurrence ParseOccurrencePrefix(QString& text);

/// True when the text begins with "\regex\", which is then removed.
bool HasRegexPrefix(QString& text);
