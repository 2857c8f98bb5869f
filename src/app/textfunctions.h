#pragma once

// General-purpose text functions: trimming and character access, prefixes and quotes, searching
// and replacing words, splitting and joining, case mapping, shuffling and folder paths.
//
// Every function is stateless (the shuffling functions aside, which use the process's random
// generator), runs on the calling thread and takes no locks. Positions are zero-based; a search
// that finds nothing gives -1. White space is what QChar::isSpace accepts.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

/// Removes white space from the start, then from the end; returns `text`.
QString& TrimBlanks(QString& text);
/// Removes every leading, then every trailing `c`; a NUL character changes nothing.
QString& TrimChar(QString& text, QChar c);
/// Keeps the characters from the first to the last decimal digit; no digit gives an empty text.
QString& TrimToDigits(QString& text);
/// Deletes every character not in `allowed` (an empty set empties the text); returns the new length.
qsizetype KeepOnlyChars(QString& text, const QString& allowed);
/// Deletes the character at `index`; false and no change when the index is outside the text.
bool DeleteCharAt(QString& text, qsizetype index);
/// First or last character; NUL for an empty text.
QChar FirstChar(const QString& text);
QChar LastChar(const QString& text);
/// First or last character of a NUL-terminated UTF-16 text; NUL for a null pointer or empty text.
QChar FirstCharOf(const char16_t* text);
QChar LastCharOf(const char16_t* text);
/// Removes and returns the first or last character; NUL and no change for an empty text.
QChar TakeFirstChar(QString& text);
QChar TakeLastChar(QString& text);
/// True for a null pointer or an empty NUL-terminated text.
bool IsEmptyText(const char16_t* text);
bool IsEmptyTextA(const char* text);

/// Removes `prefix` from the start of `text` after the text's leading white space. Returns true
/// and leaves the rest untrimmed when the text began with it; otherwise false and the text keeps
/// its value, leading white space included. An empty prefix gives false. Case-sensitive.
bool RemovePrefix(QString& text, const QString& prefix);
/// When `text` without its trailing white space ends with `suffix`, removes the suffix from that
/// trimmed text (and its trailing white space too with `trim`) and returns true; otherwise false
/// and no change. An empty suffix gives false.
bool RemoveSuffix(QString& text, const QString& suffix, bool trim);
/// Encloses the text in double quotes, escaping inner double quotes as \" first; a text for
/// which IsQuotedText holds is left alone.
void QuoteText(QString& text);
/// Reverses QuoteText: a quoted text loses its outer quotes and \" becomes "; others stay.
void UnquoteText(QString& text);
/// QuoteText applied to a copy.
QString QuotedCopy(QString text);

/// Reads the leading decimal integer of `text` the way the C run-time's conversion does: ASCII
/// white space skipped, an optional sign, then digits up to the first other character. Saturates
/// at the 64-bit limits instead of wrapping; 0 when there are no digits (`readAny` set to false).
qint64 ReadLeadingInteger(QStringView text, bool* readAny = nullptr);
/// True when the text has at least two characters and begins and ends with a double quote.
/// (The file-mask test of the toolkit, IsQuoted, asks for at least three.)
bool IsQuotedText(const QString& text);

/// Position of the first character of `text` that is in `set`; without `matchCase` both are
/// upper-cased first.
qsizetype FindAnyChar(const QString& set, const QString& text, bool matchCase);
/// Searches `c` from `start`; when not found and `matchCase` is off, searches the character's
/// other case from the same start. A start outside the text finds nothing.
qsizetype FindCharAnyCase(QChar c, const QString& text, bool matchCase, qsizetype start);
/// First occurrence of `needle` in `text` at or after `start`. With `wholeWord` the needle is
/// trimmed and an occurrence counts only between word delimiters (or the text's ends).
qsizetype FindWord(const QString& needle, const QString& text, bool matchCase, bool wholeWord, qsizetype start);
/// Replaces every occurrence FindWord finds; the inserted text is never searched again.
/// Returns the number of replacements.
int ReplaceWord(const QString& needle, const QString& replacement, QString& text, bool matchCase, bool wholeWord);
/// ReplaceWord on every element; returns the total number of replacements.
int ReplaceWordInArray(const QString& needle, const QString& replacement, QStringList& array, bool matchCase,
                       bool wholeWord);

/// Splits at the first `separator`: `text` keeps the part before it, `tail` receives the part
/// after it, both trimmed. False and no change when the separator does not occur.
bool SplitAtFirstChar(QString& text, QString& tail, QChar separator);
/// The same with a separator text; an empty separator gives false.
bool SplitAtFirstText(QString& text, QString& tail, const QString& separator);

/// Splits `text` into trimmed pieces at `separator` (the list separator of the user's locale when
/// empty), except inside double quotes (the quotes are dropped; with `keepEmpty` a quoted empty
/// piece is kept as an empty element). Empties `array` first; returns its count.
int SplitQuotedList(const QString& text, QStringList& array, const QString& separator, bool keepEmpty);
int SplitQuotedListWithChar(const QString& text, QStringList& array, QChar separator, bool keepEmpty);
/// SplitQuotedList, each piece read as its leading unsigned decimal integer (0 when none).
int SplitToNumbers(const QString& text, QList<quint32>& numbers, const QString& separator, bool keepEmpty);
int SplitToNumbersWithChar(const QString& text, QList<quint32>& numbers, QChar separator, bool keepEmpty);
/// Splits a command-line-like text at blanks outside double quotes; returns the count.
int SplitWords(const QString& text, QStringList& array);
/// Joins the elements with `separator` (empty elements only with `includeEmpty`). A single
/// element is returned unchanged, even when empty.
QString JoinStrings(const QStringList& array, const QString& separator, bool includeEmpty);
/// JoinStrings with the list separator of the user's locale followed by a blank.
QString JoinStrings(const QStringList& array, bool includeEmpty);
QString JoinStringsWithChar(const QStringList& array, QChar separator, bool includeEmpty);
/// The numbers in decimal with `separator` between them.
QString JoinNumbers(const QList<quint32>& numbers, const QString& separator);
/// JoinNumbers with the list separator of the user's locale followed by a blank.
QString JoinNumbers(const QList<quint32>& numbers);
QString JoinNumbersWithChar(const QList<quint32>& numbers, QChar separator);
/// One line per element: "<number><infix><element>" for the counted elements (all with
/// `includeEmpty`, else the non-empty ones), an empty line for a skipped one.
QString FormatNumberedLines(const QStringList& array, const QString& infix, int firstNumber, bool includeEmpty);
/// Sum of the lengths of all elements, in UTF-16 units.
qsizetype SumTextLengths(const QStringList& array);

/// Case-mapping flags of MapTextCase; the values are the ones the program has always stored.
enum TextCaseMapping : unsigned
{
    kMapLowerCase = 0x00000100,
    kMapUpperCase = 0x00000200,
    /// Accepted for compatibility: Unicode case mapping is always linguistic here.
    kMapLinguisticCasing = 0x01000000,
};
/// Maps the whole text to upper or lower case (exactly one of the two flags). The text is replaced
/// only on success; returns the length of the mapped text, or 0 for flags asking for no or
/// both mappings or for a mapping this platform lacks (width, kana, sort keys).
int MapTextCase(QString& text, unsigned flags);

/// Upper- or lower-cases the whole text with Unicode simple case mapping, which keeps the length
/// (so that positions found in a mapped copy are positions in the original).
QString& ToUpperText(QString& text);
QString& ToLowerText(QString& text);
QString UpperCopy(QString text);
QString LowerCopy(QString text);
/// Case of one character as the C run-time maps it without a locale: only A-Z and a-z change.
/// Inline, for the per-character loops of the criteria.
constexpr char16_t CharToUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}
constexpr char16_t CharToLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}
/// The value (0 to 15) of one hexadecimal digit, 0-9, a-f or A-F; -1 for any other character.
/// The one reader of hexadecimal digits for every text format the program parses.
constexpr int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
constexpr int HexDigitValue(QChar c)
{
    return HexDigitValue(c.unicode());
}
constexpr QChar CharToUpper(QChar c)
{
    return QChar(CharToUpper(c.unicode()));
}
constexpr QChar CharToLower(QChar c)
{
    return QChar(CharToLower(c.unicode()));
}
/// A lower-case letter becomes upper case and an upper-case letter lower case.
QChar SwapCharCase(QChar c);
QStringList& UpperAllElements(QStringList& array);
QStringList& LowerAllElements(QStringList& array);

/// Shuffles the characters in place (Fisher-Yates) with a generator seeded from the current time
/// in whole seconds, so two shuffles of equally long texts within one second permute alike.
void ShuffleChars(QString& text);
QString GetShuffledText(QString text);
/// ShuffleChars on every element, the generator seeded again for each.
void ShuffleEachElement(QStringList& array);

/// The longer of the two texts (the second when equally long); with `numeric`, the one whose
/// number (TextToDouble) has the larger magnitude (the second when equal).
const QString& LongerText(const QString& first, const QString& second, bool numeric);

/// `text` placed in `folder` ("<folder>/<text>", doubled separators collapsed). `format` is read
/// as a format text with the argument "0": "%%" gives "%" and each conversion gives the argument.
QString PathInFolder(const QString& format, const QString& folder);
/// `format` with its conversions replaced by `argument`, then PathInFolder of the result.
QString FormatPathInFolder(const QString& format, const QString& argument, const QString& folder);

/// Reads `count` integers separated by commas from the start of `text`, the way stored lists of
/// widths and window rectangles are read: blanks may precede a number, nothing else; text after
/// the last is ignored; a number beyond int saturates. False, with `values` partly filled, when
/// fewer than `count` numbers stand there.
bool ReadIntList(const QString& text, int count, std::vector<int>& values);
