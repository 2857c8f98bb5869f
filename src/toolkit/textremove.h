#pragma once

#include <QString>

// Removing, cropping and inserting text for the Remove, Move/Copy Parts and Add criteria.
// Positions are 1-based counts of UTF-16 code units unless a function says otherwise. The
// functions that take a `removed` accumulator append what they take out of the text, in the
// order it stood; they never clear it. All functions are pure and may run on any thread.

/// The text without its first `count` characters (unchanged for a count of 0 or less).
QString RemoveFirstChars(QString text, int count);

/// The text without its last `count` characters (unchanged for a count of 0 or less).
QString RemoveLastChars(QString text, int count);

/// The text without positions `first` to `last` (1-based, inclusive; `last` beyond the end
/// means the end). Unchanged when last < first, first < 1 or last <= 0.
QString RemoveSpan(QString text, int first, int last, QString& removed);

/// The Remove criterion's From/To range. `from` 0 changes nothing. Two positive positions in the
/// wrong order change nothing. Otherwise negative positions count from the end (-1 = the last
/// character) and a `to` of 0 is one past the end; the two ends are then put in order.
QString RemoveRange(QString text, int from, int to, QString& removed);

/// The Move/Copy Parts range check. Turns the 1-based `from`/`to` positions (negative = from the
/// end, `to` 0 = the last character) into 0-based inclusive indexes in place and tells whether
/// they describe a non-empty range inside a text of `length` characters. Two negative positions
/// are put in order; positive ones are not.
bool NormalizeRange(int& from, int& to, int length);

/// The text without any character that occurs in `chars`.
QString RemoveListedChars(QString text, const QString& chars);

/// The text without any character of `symbols` (the Remove criterion passes SYMBOL_CHARACTERS).
QString RemoveSymbols(QString text, const QString& symbols);

/// The text without 0-9.
QString RemoveDigits(QString text);

/// The text without a-z and A-Z.
QString RemoveLetters(QString text);

/// The text without the characters U+0080 to U+00FF.
QString RemoveHighChars(QString text);

/// Each character replaced by the base character of its canonical decomposition, so that "é"
/// becomes "e"; characters without one (æ, ß, ø, other scripts, Hangul syllables) stay.
QString RemoveAccents(QString text);

/// Crop modes of the Remove criterion (the index of its crop box, as favourites store it).
enum class CropMode : int
{
    Before = 0,  ///< remove everything before the first occurrence of the crop text
    After = 1,   ///< remove everything after the first occurrence of the crop text
    Special = 2, ///< "x*y": remove from the first of the characters x to the end of the next y
};

/// Crops the text around `cropText` by `mode` (any value outside CropMode changes nothing).
/// In the special mode the crop text must hold a "*": the characters before it form a set, the
/// first of which in the text starts the removal (the start of the text when the set is empty);
/// the text after it is searched from one past that start and ends the removal, itself included
/// (the end of the text when it is empty). Nothing changes when either is not found, nor for
/// an empty crop text.
QString CropText(QString text, const QString& cropText, CropMode mode, QString& removed);

/// The text without `leading` (ASCII case ignored) when it begins with it, is longer than it and
/// the character after it is not ".". So "." removes the dot only from a name led by exactly
/// one dot.
QString RemoveLeadingText(QString text, const QString& leading);

/// A space put before every upper-case letter (Unicode) after the first character, unless the
/// character before it is white space: "HelloWorld" gives "Hello World".
QString InsertWordSpaces(QString text);
