#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Case modes of the Case and Extension criteria, the Roman-numeral word case and the
// exception re-spelling. Every function is pure and may run on any thread.
//
// Two case mappings are used and each function says which:
// - full mapping: the Unicode simple case mapping of one UTF-16 code unit to one code unit
//   (QChar::toUpper/toLower). Never the whole-string QString::toUpper, which turns "ß" into
//   "SS" and would shift every position after it;
// - ASCII mapping: only A-Z and a-z change.

/// A set of words, each stored in lower case, for the enhanced title case.
using CaseWordSet = QSet<QString>;

/// The 21 words that the enhanced title case keeps in lower case inside a sentence before the
/// user's exceptions change the set: "a", "an", "and", ... "vs", "via".
CaseWordSet DefaultTitleCaseSmallWords();

/// Full upper-case mapping of the whole text, code unit by code unit.
QString ToUpperFull(QString text);
/// Full lower-case mapping of the whole text, code unit by code unit.
QString ToLowerFull(QString text);
/// ASCII upper-case mapping: a-z become A-Z, everything else stays.
QString ToUpperAscii(QString text);
/// ASCII lower-case mapping: A-Z become a-z, everything else stays.
QString ToLowerAscii(QString text);
/// The text converted in place with the full upper-case mapping.
void MakeUpperFull(QString& text);

/// Title case: every character lower case except those after a line feed, tab, space, "(",
/// ")", ".", "{", "[", "-" or "_" and the first one, which are upper case (full mapping). A text
/// of one character is upper-cased with the ASCII mapping only.
QString TitleCase(QString text);

/// Sentence case: everything lower case (full mapping); the first ASCII letter or non-ASCII
/// character of the text and of every part after a "." is upper case. Digits, blanks and ASCII
/// punctuation leave the capital pending.
QString SentenceCase(QString text);

/// Enhanced title case (Case mode 5): words of `smallWords` stay lower case inside a sentence,
/// words of `capitals` are written in capitals, and with `keepCapitals` a word already all in
/// capitals is left as written. Same result as TitleCaseEnhancedWords.
QString TitleCaseEnhanced(QString text, const CaseWordSet& smallWords, const CaseWordSet& capitals, bool keepCapitals);

/// The algorithm of the enhanced title case. The text is cut into words at "?", ":", " ", ",",
/// "_", ".", "!" and "-"; ".", "?", "!" and ":" end a sentence, whose first and last words are
/// always capitalised.
QString TitleCaseEnhancedWords(QString text, const CaseWordSet& smallWords, const CaseWordSet& capitals,
                               bool keepCapitals);

/// Upper-cases the first character of the word that has a case (ASCII mapping below U+0080, full
/// mapping above), skipping characters without case; an ASCII digit before it stops the scan.
void CapitaliseFirstLetter(QString& word);

/// Which case CaseRomanNumerals gives Roman numerals ("<rnlo>" and "<rnup>" among the case
/// exceptions); None leaves them.
enum class RomanCase : int
{
    None = 0,
    Lower = 1,
    Upper = 2,
};

/// Converts every word made only of the Roman-numeral letters (i, v, x, l, c, d, m in either
/// case) to lower or upper case, ASCII mapping; RomanCase::None leaves the text. Words are
/// separated by white space and by ASCII characters that are neither letters nor digits.
QString CaseRomanNumerals(QString text, RomanCase mode);

/// Replaces every occurrence of `search` by `replacement`, left to right, never searching the
/// inserted text again. With `matchCase` 0 the search ignores the case of A-Z only. An empty
/// text or search text gives the text unchanged.
QString ReplaceAll(QString text, const QString& search, const QString& replacement, int matchCase);

/// True for A-Z; above U+007F true when the full upper-case mapping leaves the character as it is.
bool IsUpperChar(QChar c);
/// True for a-z; above U+007F true when the full lower-case mapping leaves the character as it is.
bool IsLowerChar(QChar c);
/// True for 0-9 only.
bool IsAsciiDigitChar(QChar c);
/// ASCII upper-case mapping below U+0080, full mapping above.
QChar ToUpperChar(QChar c);
