#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Positions given as a number or as a text to look for, and the splits of the criteria's small
// structured texts. Pure functions; any thread. Every split empties its output list first.

/// The parsed form of a position text: a number ("12", "-3"), or a text to look for with an
/// optional occurrence after its last comma ("abc,2").
struct PositionSpec
{
    QString text;          ///< the number text, the text to look for, or the whole position text
    int occurrence = -1;   ///< 1 to 99; -1 when not given
    bool isNumber = false; ///< the position text is an integer text
};

/// True for a non-empty text made of an optional leading "-" and at least one digit 0-9 only.
bool IsIntegerText(const QString& text);

/// Parses a position text. An occurrence is taken from after the last comma only when it is an
/// integer from 1 to 99 and the text before the comma is not empty; otherwise the commas belong
/// to the text ("a,0" looks for "a,0").
PositionSpec ParsePositionSpec(const QString& positionText);

/// Resolves a position text against `text`: a number gives its value (possibly 0 or negative);
/// a text gives the 1-based position of the first character of its occurrence (with `atEnd`,
/// of its last character), searched case-sensitively from the 0-based `startIndex`; further
/// occurrences may overlap. `found` is cleared and 0 returned when the occurrence does not exist.
/// An empty position text gives 0 with `found` set.
int ResolvePosition(const QString& positionText, const QString& text, bool& found, bool atEnd, int startIndex);

/// Splits at every character of `separators`; runs of separators count as one and no piece is
/// empty. An empty separator set gives the whole text as one piece.
void SplitList(const QString& text, const QString& separators, QStringList& pieces);

/// Splits at every occurrence of `separator`, keeping empty pieces except a final empty one.
/// An empty text or separator gives no pieces.
void SplitAtString(const QString& text, const QString& separator, QStringList& pieces);

/// The text from `position` to the next `separator` (case-sensitive); `position` moves past the
/// separator, or becomes -1 when none follows and the rest of the text was returned.
QString NextSplitPiece(const QString& text, const QString& separator, int& position);

/// Splits at every occurrence of `separator`, keeping all empty pieces (an empty text gives one
/// empty piece). A separator right after a backslash does not split: the backslash is dropped and
/// the separator kept. Returns the number of pieces; an empty separator gives none.
int SplitToArray(const QString& text, QStringList& pieces, const QString& separator);

/// Splits a list of blank-separated values in which double quotes enclose values with blanks.
/// Every blank outside quotes ends a piece (two blanks give an empty piece); inside quotes two
/// double quotes in a row give one. The separator and quote texts the list editor passes are
/// always " " and "\"" and are not consulted.
void SplitEscapedList(const QString& text, const QString& separator, const QString& quote, QStringList& pieces);

/// `value` as one entry of a list that SplitEscapedList reads back whole: when it holds the
/// separator or the quote it is enclosed in the quote, each quote inside doubled; otherwise, and
/// always with an empty quote, it is returned unchanged.
QString QuoteListValue(const QString& value, const QString& separator, const QString& quote);

/// Reads a list of decimal numbers separated by any of `separators`; an empty or unreadable
/// piece gives 0. An empty text gives no numbers.
void ParseNumberList(const QString& text, const QString& separators, std::vector<std::uint32_t>& numbers);

/// The numbers in decimal joined by `separator`.
void JoinNumberList(const std::vector<std::uint32_t>& numbers, const QString& separator, QString& text);

/// The text before the first `separator`; the whole text when it does not occur.
QString TextBefore(const QString& text, const QString& separator);

/// The text after the first character of the first `separator` (for the one-character
/// separators that callers pass, the text after it); empty when it does not occur.
QString TextAfter(const QString& text, const QString& separator);

/// The text before the last ","; the whole text without a comma.
QString TextBeforeLastComma(const QString& text);

/// The text after the last ","; empty without a comma.
QString TextAfterLastComma(const QString& text);

/// Reads a character list of a character translation: comma-separated items of one character,
/// two hexadecimal digits or three decimal digits (codes 1 to 255). An item longer than three
/// characters, or a code outside 1 to 255, makes the list invalid: `ok` is cleared and the
/// result is empty.
QString ParseCharacterList(const QString& list, bool& ok);

/// True when the text has at least three characters and begins and ends with a double quote.
bool IsQuoted(const QString& text);
