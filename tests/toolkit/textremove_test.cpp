/*
 * Checks the functions that take characters out of a text by count, position, class, marker or
 * leading match, and the one that puts spaces between words. Where a function also reports what it
 * took away, the tests compare both the remaining and the removed text. RemoveRange and
 * NormalizeRange accept positions counted from the end, with negative numbers, and are tested at
 * the limits where clipping or refusal sets in. The accent tests compare letters stored as one
 * character with the same letters stored as a base and a combining mark.
 */
#include "toolkit/textremove.h"

#include "app/textconstants.h"

#include <gtest/gtest.h>

#include <climits>

TEST(TextRemoveTest, FirstAndLastCharacters)
{
    struct Row
    {
        int count;
        QString first, last;
    };
    // A count of zero or less changes nothing, and one beyond the length empties the text.
    const Row rows[] = {
        {-1, u"abcdef"_qs, u"abcdef"_qs},
        {0, u"abcdef"_qs, u"abcdef"_qs},
        {2, u"cdef"_qs, u"abcd"_qs},
        {6, u""_qs, u""_qs},
        {99, u""_qs, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(RemoveFirstChars(u"abcdef"_qs, row.count), row.first);
        EXPECT_EQ(RemoveLastChars(u"abcdef"_qs, row.count), row.last);
    }
}

TEST(TextRemoveTest, SpanAndRangeRemoveAndCollectTheRightCharacters)
{
    struct Row
    {
        bool range; // RemoveRange, else RemoveSpan
        int a, b;
        QString expected, removed;
    };
    // Positions are 1-based and both ends are included. In a range -1 is the last character, and 0
    // as the second end means up to the last: -2 and 0 in six characters are 5 and 6, which
    // removes "ef". A first end of 0 removes nothing. Ends in the wrong order are swapped only if
    // one was counted from the end, so 4..2 does nothing but -1..2 removes 2 to 6. A span knows no
    // negative positions.
    const Row rows[] = {
        {true, 2, 4, u"aef"_qs, u"bcd"_qs},
        {true, -2, 0, u"abcd"_qs, u"ef"_qs},
        {true, -1, 2, u"a"_qs, u"bcdef"_qs}, // ends put in order
        {true, 4, 2, u"abcdef"_qs, u""_qs},  // positive ends in the wrong order
        {true, 0, 3, u"abcdef"_qs, u""_qs},
        {true, 3, 99, u"ab"_qs, u"cdef"_qs},
        {true, -99, -4, u"def"_qs, u"abc"_qs}, // starts before the text: clipped to 1
        {true, 9, -1, u"abcde"_qs, u"f"_qs},   // 9 and 6: clipped to the text
        {true, INT_MIN, INT_MIN, u"bcdef"_qs, u"a"_qs},
        {true, 2, 0, u"a"_qs, u"bcdef"_qs},
        {false, 2, 3, u"adef"_qs, u"bc"_qs},
        {false, 5, 99, u"abcd"_qs, u"ef"_qs},
        {false, 7, 9, u"abcdef"_qs, u""_qs},
        {false, 0, 3, u"abcdef"_qs, u""_qs},
        {false, 3, 2, u"abcdef"_qs, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.range ? "range " : "span ") << row.a << ".." << row.b);
        QString removed = u"<"_qs;
        const QString result = row.range ? RemoveRange(u"abcdef"_qs, row.a, row.b, removed)
                                         : RemoveSpan(u"abcdef"_qs, row.a, row.b, removed);
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(removed, u"<"_qs + row.removed); // appended to, never cleared
    }
}

TEST(TextRemoveTest, NormalizeRangeGivesZeroBasedInclusiveIndexes)
{
    struct Row
    {
        int from, to, length;
        bool usable;
        int outFrom, outTo;
    };
    // The outputs are written even if the range is unusable, so the return value must be checked
    // before they are used as indexes. For -1 and -3 in six characters the places are 6 and 4,
    // swapped and made zero-based as 3 and 5. Nothing is clipped here: 1..7 of six characters is
    // refused, whereas RemoveRange cuts such an end to the text.
    const Row rows[] = {
        {2, 4, 6, true, 1, 3},     {-1, -3, 6, true, 3, 5}, {4, 2, 6, false, 3, 1},
        {2, 0, 6, true, 1, 5},     {0, 3, 6, false, -1, 2}, {1, 7, 6, false, 0, 6},
        {-7, -1, 6, false, -1, 5}, {1, 1, 0, false, 0, 0},  {-2, 0, 6, true, 4, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << ".." << row.to << " of " << row.length);
        int from = row.from;
        int to = row.to;
        EXPECT_EQ(NormalizeRange(from, to, row.length), row.usable);
        EXPECT_EQ(from, row.outFrom);
        EXPECT_EQ(to, row.outTo);
    }
}

TEST(TextRemoveTest, CharacterClassRemovals)
{
    EXPECT_EQ(RemoveListedChars(u"a-b_c-d"_qs, u"-_-"_qs), u"abcd"_qs);
    EXPECT_EQ(RemoveListedChars(u"abc"_qs, QString()), u"abc"_qs);
    // Double quotes and blanks are not among the symbols and stay.
    EXPECT_EQ(RemoveSymbols(u"a£b$c \"d\" ¦¬`"_qs, SYMBOL_CHARACTERS), u"abc \"d\" "_qs);
    // Digits and letters mean the ASCII ones only: the Arabic digit here and the é in the next
    // check stay.
    EXPECT_EQ(RemoveDigits(u"a1b2c3٣"_qs), u"abc٣"_qs);
    EXPECT_EQ(RemoveLetters(u"aB1-éZ"_qs), u"1-é"_qs);
    // What goes lies above U+007F and below U+0100, such as é and ©. Characters from U+0100 on are
    // kept.
    EXPECT_EQ(RemoveHighChars(u"é©xĀ中\u007F"_qs), u"xĀ中\u007F"_qs);
    EXPECT_EQ(RemoveAccents(u"café déjà vu"_qs), u"cafe deja vu"_qs);
    // Characters without a canonical decomposition stay; a double decomposition gives the base.
    EXPECT_EQ(RemoveAccents(u"æßø中한ǖΆ"_qs), u"æßø中한u\u0391"_qs);
}

TEST(TextRemoveTest, DecomposedAccentsGoAsTheirComposedTwins)
{
    struct Row
    {
        QString text, expected;
    };
    // The mark is first joined with its base and the composed letter is then folded, so both
    // spellings of é end as "e". A mark that joins with nothing is not removed.
    const Row rows[] = {
        {u"Cafe\u0301.txt"_qs, u"Cafe.txt"_qs},
        {u"Caf\u00E9.txt"_qs, u"Cafe.txt"_qs},
        {u"A\u030Angstro\u0308m"_qs, u"Angstrom"_qs},
        // Two marks in either order compose to one letter (ệ), which folds to its base.
        {u"e\u0323\u0302|e\u0302\u0323"_qs, u"e|e"_qs},
        // A mark without a composed form stays; so does a mark with nothing before it.
        {u"x\u0301\u0301a"_qs, u"x\u0301\u0301a"_qs},
        // Composition is no general normalisation: Hangul jamo and a ligature stay.
        {u"\u1100\u1161\uFB01"_qs, u"\u1100\u1161\uFB01"_qs},
        // A stray byte of a name that is not UTF-8 keeps its stand-in, also before a mark.
        {QString(QChar(0xDCE9)) + u"\u0301e\u0301"_qs, QString(QChar(0xDCE9)) + u"\u0301e"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(RemoveAccents(row.text), row.expected);
    }
}

TEST(TextRemoveTest, CropModes)
{
    struct Row
    {
        QString text, crop;
        CropMode mode;
        QString expected, removed;
    };
    // Before and After cut at the first marker and keep the marker itself. Special takes a start
    // and an end around '*' and removes both with all between them: "[*]" takes "[b]" out of
    // "a[b]c[d]" and leaves the second pair. An empty side reaches to that end of the text, and a
    // side that is not found leaves the text whole.
    const Row rows[] = {
        {u"x-y-z"_qs, u"-"_qs, CropMode::Before, u"-y-z"_qs, u"x"_qs},
        {u"x-y-z"_qs, u"-"_qs, CropMode::After, u"x-"_qs, u"y-z"_qs},
        {u"x-y-z"_qs, u"+"_qs, CropMode::Before, u"x-y-z"_qs, u""_qs},
        {u"x-y-z"_qs, u"+"_qs, CropMode::After, u"x-y-z"_qs, u""_qs},
        {u"x-y-z"_qs, u"-"_qs, static_cast<CropMode>(3), u"x-y-z"_qs, u""_qs}, // no such mode
        {u"x-y-z"_qs, u""_qs, CropMode::After, u"x-y-z"_qs, u""_qs},
        {u"a[b]c[d]"_qs, u"[*]"_qs, CropMode::Special, u"ac[d]"_qs, u"[b]"_qs},
        {u"xxbxa-c"_qs, u"ab*c"_qs, CropMode::Special, u"xx"_qs, u"bxa-c"_qs}, // x is a set of characters
        {u"name"_qs, u"*"_qs, CropMode::Special, u""_qs, u"name"_qs},
        {u"a(b"_qs, u"(*)"_qs, CropMode::Special, u"a(b"_qs, u""_qs},
        {u"abc"_qs, u"a*xyz"_qs, CropMode::Special, u"abc"_qs, u""_qs},
        {u"abc"_qs, u"ac"_qs, CropMode::Special, u"abc"_qs, u""_qs}, // no star
        {u"a--b"_qs, u"-*-"_qs, CropMode::Special, u"ab"_qs, u"--"_qs},
        {u"-a"_qs, u"-*-"_qs, CropMode::Special, u"-a"_qs, u""_qs}, // y searched from one past the start
        {u"ab (1) x"_qs, u"*)"_qs, CropMode::Special, u" x"_qs, u"ab (1)"_qs},
        {u"ab (1) x"_qs, u"(*"_qs, CropMode::Special, u"ab "_qs, u"(1) x"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.text + u' ' + row.crop + u' ' + QString::number(static_cast<int>(row.mode))).toStdString());
        QString removed;
        EXPECT_EQ(CropText(row.text, row.crop, row.mode, removed), row.expected);
        EXPECT_EQ(removed, row.removed);
    }
}

TEST(TextRemoveTest, LeadingDotsAreRemovedOnlyWhenExactlyThatMany)
{
    struct Row
    {
        QString text, leading, expected;
    };
    // If the text goes on with another dot after the leading ones, nothing is removed, so "."
    // leaves "..foo" alone. A name that is just the dot also stays, which avoids an empty name.
    const Row rows[] = {
        {u".foo"_qs, u"."_qs, u"foo"_qs},   {u"..foo"_qs, u"."_qs, u"..foo"_qs},    {u"."_qs, u"."_qs, u"."_qs},
        {u"..foo"_qs, u".."_qs, u"foo"_qs}, {u"...foo"_qs, u".."_qs, u"...foo"_qs}, {u"ABcd"_qs, u"ab"_qs, u"cd"_qs},
        {u"Écd"_qs, u"éc"_qs, u"Écd"_qs}, // only A-Z fold
        {u"foo"_qs, u""_qs, u"foo"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.text + u'|' + row.leading).toStdString());
        EXPECT_EQ(RemoveLeadingText(row.text, row.leading), row.expected);
    }
}

TEST(TextRemoveTest, WordSpacesGoBeforeInnerCapitals)
{
    struct Row
    {
        QString text, expected;
    };
    // No space is added at the start or after white space, a tab included. Capitals outside ASCII
    // count too, and a row of capitals is split letter by letter.
    const Row rows[] = {
        {u"HelloWorld"_qs, u"Hello World"_qs},
        {u"ABC"_qs, u"A B C"_qs},
        {u"Hello World"_qs, u"Hello World"_qs},
        {u"A"_qs, u"A"_qs},
        {u"aÀbΣ"_qs, u"a Àb Σ"_qs},
        {u"x\tY"_qs, u"x\tY"_qs},
        {u"a1B"_qs, u"a1 B"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(InsertWordSpaces(row.text), row.expected);
    }
}
