/*
 * Covers the small text languages a user types: positions such as "abc,2", separated lists, number
 * lists and character lists. ParsePositionSpec reads a position and ResolvePosition turns one into
 * a place in a given text. Four splitters share one table because they differ in just the details
 * the rows show, such as what happens to empty pieces. QuoteListValue and SplitEscapedList are
 * tested as a pair, since what one writes the other must read back unchanged. Outputs are filled
 * with stale values beforehand to prove that each call replaces them.
 */
#include "toolkit/textpositions.h"

#include <gtest/gtest.h>

TEST(TextPositionsTest, IntegerTexts)
{
    // One leading minus and ASCII digits are all that is accepted: no plus sign, no blanks, no
    // digits of other scripts.
    for (const QString& yes : {u"0"_qs, u"12"_qs, u"-3"_qs, u"007"_qs})
        EXPECT_TRUE(IsIntegerText(yes)) << yes.toStdString();
    for (const QString& no : {u""_qs, u"-"_qs, u"+5"_qs, u"--5"_qs, u"5a"_qs, u" 5"_qs, u"٣"_qs})
        EXPECT_FALSE(IsIntegerText(no)) << no.toStdString();
}

TEST(TextPositionsTest, ParsePositionSpecTakesAnOccurrenceOnlyFromOneTo99)
{
    struct Row
    {
        QString input;
        QString text;
        int occurrence;
        bool isNumber;
    };
    // The number after the last comma is an occurrence only from 1 to 99 and with some text before
    // it: "a,b,3" means the third "a,b". Otherwise the whole input is the text to look for, and -1
    // says that no occurrence was given.
    const Row rows[] = {
        {u"12"_qs, u"12"_qs, -1, true},        {u"-3"_qs, u"-3"_qs, -1, true},
        {u"abc,2"_qs, u"abc"_qs, 2, false},    {u"a,b,3"_qs, u"a,b"_qs, 3, false},
        {u"abc,0"_qs, u"abc,0"_qs, -1, false}, {u"a,100"_qs, u"a,100"_qs, -1, false},
        {u"a,99"_qs, u"a"_qs, 99, false},      {u"a,-1"_qs, u"a,-1"_qs, -1, false},
        {u",3"_qs, u",3"_qs, -1, false},       {u"-"_qs, u"-"_qs, -1, false},
        {u""_qs, u""_qs, -1, false},           {u"a,"_qs, u"a,"_qs, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        const PositionSpec spec = ParsePositionSpec(row.input);
        EXPECT_EQ(spec.text, row.text);
        EXPECT_EQ(spec.occurrence, row.occurrence);
        EXPECT_EQ(spec.isNumber, row.isNumber);
    }
}

TEST(TextPositionsTest, ResolvePositionFindsOccurrencesAndNumbers)
{
    struct Row
    {
        QString position, text;
        bool atEnd;
        int start;
        int expected;
        bool found;
    };
    // Results are 1-based, while start is a zero-based index. The second "bc" of "abcabc" lies at
    // indexes 4 and 5, so it resolves to 5, or to 6 when atEnd asks for its last character. A
    // search from index 2 skips the first "b" and gives 5. A number is returned without a look at
    // the text, even beyond its end, and is limited to INT_MAX. An empty position counts as found
    // and gives 0.
    const Row rows[] = {
        {u"b"_qs, u"abcabc"_qs, false, 0, 2, true},
        {u"b"_qs, u"abcabc"_qs, true, 0, 2, true},
        {u"bc,2"_qs, u"abcabc"_qs, false, 0, 5, true},
        {u"bc,2"_qs, u"abcabc"_qs, true, 0, 6, true},
        {u"x"_qs, u"abcabc"_qs, false, 0, 0, false},
        {u"aa,2"_qs, u"aaa"_qs, false, 0, 2, true}, // occurrences overlap
        {u"aa,3"_qs, u"aaa"_qs, false, 0, 0, false},
        {u"7"_qs, u"ab"_qs, false, 0, 7, true},
        {u"-2"_qs, u"ab"_qs, true, 0, -2, true},
        {u"99999999999"_qs, u""_qs, false, 0, INT_MAX, true},
        {u""_qs, u"ab"_qs, false, 0, 0, true},
        {u"b"_qs, u"abcabc"_qs, false, 2, 5, true},
        {u"b"_qs, u"abcabc"_qs, false, -4, 2, true},
        {u"b"_qs, u"abcabc"_qs, false, 9, 0, false},
        {u"B"_qs, u"abcabc"_qs, false, 0, 0, false}, // case-sensitive
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.position + u" in "_qs + row.text).toStdString());
        // Starting from the opposite value makes the check fail if the call does not set it.
        bool found = !row.found;
        EXPECT_EQ(ResolvePosition(row.position, row.text, found, row.atEnd, row.start), row.expected);
        EXPECT_EQ(found, row.found);
    }
}

TEST(TextPositionsTest, Splits)
{
    struct Row
    {
        // Picks the splitter to call in the loop below.
        const char* what;
        QString text, separator;
        QStringList expected;
    };
    // "list" treats the separator as a set of characters and drops empty pieces. "string" looks
    // for the whole separator and keeps inner empty pieces, but not the one after a final
    // separator. "array" keeps that last one too, so "a|" gives two pieces, and a backslash keeps
    // the separator after it in the piece. With an empty separator "list" gives the text as one
    // piece, while "string" and "array" give none.
    const Row rows[] = {
        {"list", u"|a||b|"_qs, u"|"_qs, {u"a"_qs, u"b"_qs}},
        {"list", u"a:b c"_qs, u": "_qs, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"list", u""_qs, u"|"_qs, {}},
        {"list", u"|||"_qs, u"|"_qs, {}},
        {"list", u"a b"_qs, u""_qs, {u"a b"_qs}},
        {"string", u"a||b|"_qs, u"|"_qs, {u"a"_qs, u""_qs, u"b"_qs}},
        {"string", u"|a"_qs, u"|"_qs, {u""_qs, u"a"_qs}},
        {"string", u"a<>b<>"_qs, u"<>"_qs, {u"a"_qs, u"b"_qs}},
        {"string", u"ab"_qs, u"|"_qs, {u"ab"_qs}},
        {"string", u"|"_qs, u"|"_qs, {u""_qs}},
        {"string", u""_qs, u"|"_qs, {}},
        {"string", u"ab"_qs, u""_qs, {}},
        {"array", u"a\\|b|c"_qs, u"|"_qs, {u"a|b"_qs, u"c"_qs}},
        {"array", u"a\\\\|b"_qs, u"|"_qs, {u"a\\|b"_qs}}, // a backslash cannot escape another
        {"array", u"a|"_qs, u"|"_qs, {u"a"_qs, u""_qs}},
        {"array", u""_qs, u"|"_qs, {u""_qs}},
        {"array", u"x(?X)y(?X)"_qs, u"(?X)"_qs, {u"x"_qs, u"y"_qs, u""_qs}},
        {"array", u"a|b"_qs, u""_qs, {}},
        {"escaped", u"one \"two three\"  four"_qs, u","_qs, {u"one"_qs, u"two three"_qs, u""_qs, u"four"_qs}},
        {"escaped", u"a "_qs, u" "_qs, {u"a"_qs, u""_qs}},
        {"escaped", u"\"a b"_qs, u" "_qs, {u"a b"_qs}}, // an unclosed quote runs to the end
        {"escaped", u"a\\b \"\""_qs, u" "_qs, {u"a\\b"_qs, u""_qs}},
        {"escaped", u""_qs, u" "_qs, {}},
        // Inside quotes a doubled quote is a quote of the value; a quote outside only toggles.
        {"escaped", u"\"a\"\"b c\" d"_qs, u" "_qs, {u"a\"b c"_qs, u"d"_qs}},
        {"escaped", u"\"\"\"\" x\"y\""_qs, u" "_qs, {u"\""_qs, u"xy"_qs}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " " + row.text.toStdString());
        QStringList pieces{u"stale"_qs};
        const std::string what = row.what;
        if (what == "list") {
            SplitList(row.text, row.separator, pieces);
        } else if (what == "string") {
            SplitAtString(row.text, row.separator, pieces);
        } else if (what == "array") {
            // The return value is the number of pieces.
            EXPECT_EQ(SplitToArray(row.text, pieces, row.separator), row.expected.size());
        } else {
            // These rows split at blanks and honour double quotes, although one of them passes a
            // comma and this call passes ' as the quote.
            SplitEscapedList(row.text, row.separator, u"'"_qs, pieces);
        }
        EXPECT_EQ(pieces, row.expected);
    }
}

TEST(TextPositionsTest, NextSplitPieceWalksThePieces)
{
    int position = 0;
    EXPECT_EQ(NextSplitPiece(u"ab--cd"_qs, u"--"_qs, position), u"ab"_qs);
    // The position moves past the separator: "ab" ends at index 2 and "--" is 2 long, which makes
    // 4. After the last piece it is -1, which ends a loop over the pieces.
    EXPECT_EQ(position, 4);
    EXPECT_EQ(NextSplitPiece(u"ab--cd"_qs, u"--"_qs, position), u"cd"_qs);
    EXPECT_EQ(position, -1);
}

TEST(TextPositionsTest, NumberListsRoundTrip)
{
    std::vector<std::uint32_t> numbers{99};
    // An item that is no number, an empty one included, becomes 0 and so keeps its place in the
    // list. The second list shows that blanks in front are skipped, that "4y" is read as 4, and
    // that the separator is a set of characters.
    ParseNumberList(u"3,1,,2"_qs, u","_qs, numbers);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{3, 1, 0, 2}));
    ParseNumberList(u" 7;x;4y,5"_qs, u";,"_qs, numbers);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{7, 0, 4, 5}));
    ParseNumberList(u"1,"_qs, u","_qs, numbers);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 0}));
    ParseNumberList(u""_qs, u","_qs, numbers);
    EXPECT_TRUE(numbers.empty());

    QString text = u"stale"_qs;
    JoinNumberList({1, 2, 3}, u","_qs, text);
    EXPECT_EQ(text, u"1,2,3"_qs);
    // Larger than a signed 32-bit number can hold, so the value must be written as unsigned.
    JoinNumberList({4000000000u}, u","_qs, text);
    EXPECT_EQ(text, u"4000000000"_qs);
    JoinNumberList({}, u","_qs, text);
    EXPECT_EQ(text, u""_qs);
}

TEST(TextPositionsTest, TextBeforeAndAfter)
{
    // The first separator decides, so "4>x>y" is cut after "4". Without a separator everything
    // counts as before it and nothing as after it; the comma functions follow the same rule but
    // use the last comma.
    EXPECT_EQ(TextBefore(u"4>x>y"_qs, u">"_qs), u"4"_qs);
    EXPECT_EQ(TextAfter(u"4>x>y"_qs, u">"_qs), u"x>y"_qs);
    EXPECT_EQ(TextBefore(u"abc"_qs, u">"_qs), u"abc"_qs);
    EXPECT_EQ(TextAfter(u"abc"_qs, u">"_qs), u""_qs);
    EXPECT_EQ(TextAfter(u"abc>"_qs, u">"_qs), u""_qs);
    EXPECT_EQ(TextBeforeLastComma(u"a,b,c"_qs), u"a,b"_qs);
    EXPECT_EQ(TextAfterLastComma(u"a,b,c"_qs), u"c"_qs);
    EXPECT_EQ(TextBeforeLastComma(u"abc"_qs), u"abc"_qs);
    EXPECT_EQ(TextAfterLastComma(u"abc"_qs), u""_qs);
}

TEST(TextPositionsTest, CharacterLists)
{
    struct Row
    {
        QString list;
        bool ok;
        QString expected;
    };
    // The length of an item decides how it is read: one character stands for itself, two are a
    // hexadecimal code ("41" is A) and three a decimal one ("065" is A too). A longer item or a
    // decimal code out of range fails the whole list, and the characters read before it are thrown
    // away, as "a,999" shows.
    const Row rows[] = {
        {u"a,41,065,2c"_qs, true, u"aAA,"_qs},
        {u"1234"_qs, false, u""_qs},
        {u"a,999"_qs, false, u""_qs},
        {u""_qs, true, u""_qs},
        {u" ,,x"_qs, true, u" x"_qs}, // nothing is trimmed; empty items are skipped
        {u"zz,e9"_qs, true, u"é"_qs}, // an unreadable item adds nothing
        {u"ff"_qs, true, u"\u00FF"_qs},
        {u"000"_qs, false, u""_qs},
        {u"-12"_qs, false, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list.toStdString());
        bool ok = !row.ok;
        EXPECT_EQ(ParseCharacterList(row.list, ok), row.expected);
        EXPECT_EQ(ok, row.ok);
    }
}

TEST(TextPositionsTest, IsQuotedNeedsThreeCharacters)
{
    EXPECT_TRUE(IsQuoted(u"\"a\""_qs));
    // Two quotes with nothing between them are not a quoted text.
    EXPECT_FALSE(IsQuoted(u"\"\""_qs));
    EXPECT_FALSE(IsQuoted(u"\"ab"_qs));
    EXPECT_FALSE(IsQuoted(u""_qs));
}

TEST(TextPositionsTest, QuotedListValuesSurviveTheRoundTrip)
{
    // Values as the Filters masks hold them: blanks and quotes inside a value.
    const QStringList values{u"*.txt"_qs, u"my file*"_qs, u"say \"hi\".txt"_qs, u"\"lead"_qs, u"a\"\"b"_qs, u"x"_qs};
    QStringList joined;
    // A value is quoted only if it has to be, and its own quotes are doubled. Otherwise
    // SplitEscapedList would take an inner quote for the end of the value.
    for (const QString& value : values)
        joined.append(QuoteListValue(value, u" "_qs, u"\""_qs));
    EXPECT_EQ(joined[0], u"*.txt"_qs);
    EXPECT_EQ(joined[1], u"\"my file*\""_qs);
    EXPECT_EQ(joined[2], u"\"say \"\"hi\"\".txt\""_qs);
    QStringList pieces;
    SplitEscapedList(joined.join(u' '), u" "_qs, u"\""_qs, pieces);
    EXPECT_EQ(pieces, values);
    // Without a quote the value goes as it is.
    EXPECT_EQ(QuoteListValue(u"a b"_qs, u" "_qs, QString()), u"a b"_qs);
}
