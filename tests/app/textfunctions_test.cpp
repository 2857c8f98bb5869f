/*
 * Checks the text helpers: trimming, quoting, word search and replacement, splitting and joining,
 * case mapping, path building and number reading. Many helpers change the QString passed in, so
 * the tests hold inputs in variables and look at both the result and the text left behind. Some
 * outputs are preset with stale content to show that a call replaces it. Splitting and joining
 * take a separator or fall back to the locale's list separator, so the test of that fallback
 * builds its expected texts from GetListSeparator.
 */
#include "app/textfunctions.h"

#include "app/localefuncs.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include <QSet>

TEST(TextFunctionsTest, TrimmingAndCharacterAccess)
{
    QString text = QStringLiteral(" \t ab \n");
    EXPECT_EQ(TrimBlanks(text), QStringLiteral("ab"));
    text = QStringLiteral("--a-b--");
    EXPECT_EQ(TrimChar(text, u'-'), QStringLiteral("a-b"));
    // TrimChar has already changed text in place; a null character trims nothing more.
    EXPECT_EQ(TrimChar(text, QChar()), QStringLiteral("a-b"));

    struct Row
    {
        const char* input;
        const char* expected;
    };
    // Only the ends are cut back to the nearest digit, so the c between 12 and 3 stays; text
    // without digits becomes empty.
    for (const Row& row : {Row{"ab12c3d", "12c3"}, Row{"abc", ""}, Row{"", ""}, Row{"7", "7"}}) {
        SCOPED_TRACE(row.input);
        QString digits = QString::fromUtf8(row.input);
        EXPECT_EQ(TrimToDigits(digits), QString::fromUtf8(row.expected));
    }

    text = QStringLiteral("a1b2c3");
    EXPECT_EQ(KeepOnlyChars(text, QStringLiteral("123")), 3);
    EXPECT_EQ(text, QStringLiteral("123"));
    EXPECT_EQ(KeepOnlyChars(text, QString()), 0);

    text = QStringLiteral("abc");
    EXPECT_FALSE(DeleteCharAt(text, 3));
    EXPECT_FALSE(DeleteCharAt(text, -1));
    EXPECT_TRUE(DeleteCharAt(text, 1));
    EXPECT_EQ(text, QStringLiteral("ac"));
    // Both Take calls remove what they return: ac gives a, then c, and on the empty text the
    // result is a null QChar.
    EXPECT_EQ(TakeFirstChar(text), u'a');
    EXPECT_EQ(TakeLastChar(text), u'c');
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(TakeLastChar(text).isNull());
    EXPECT_TRUE(FirstChar(text).isNull());
    EXPECT_EQ(LastChar(QStringLiteral("xy")), u'y');
    EXPECT_EQ(LastCharOf(u"xyz"), u'z');
    EXPECT_TRUE(LastCharOf(nullptr).isNull());
    EXPECT_TRUE(FirstCharOf(u"").isNull());
    EXPECT_TRUE(IsEmptyText(nullptr));
    EXPECT_FALSE(IsEmptyTextA("a"));
}

TEST(TextFunctionsTest, RemovePrefixAndSuffix)
{
    struct Row
    {
        const char* text;
        const char* prefix;
        bool removed;
        const char* after;
    };
    // Blanks before the prefix are skipped and go away with it, blanks after it stay, and without
    // a match even the leading ones are kept. The comparison is case-sensitive, and an empty
    // prefix counts as no match.
    const Row rows[] = {
        {"  (?e)x", "(?e)", true, "x"}, {"x(?e)", "(?e)", false, "x(?e)"},         {"(?b) abc", "(?b)", true, " abc"},
        {"  abc", "", false, "  abc"},  {"  (?B)abc", "(?b)", false, "  (?B)abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(RemovePrefix(text, QString::fromUtf8(row.prefix)), row.removed);
        EXPECT_EQ(text, QString::fromUtf8(row.after));
    }

    QString name = QStringLiteral("name.bak.bak ");
    // The trailing blank doesn't hide the suffix, and one call removes one .bak, not both.
    EXPECT_TRUE(RemoveSuffix(name, QStringLiteral(".bak"), false));
    EXPECT_EQ(name, QStringLiteral("name.bak"));
    name = QStringLiteral("name .bak");
    // With true the blank in front of the suffix goes too.
    EXPECT_TRUE(RemoveSuffix(name, QStringLiteral(".bak"), true));
    EXPECT_EQ(name, QStringLiteral("name"));
    EXPECT_FALSE(RemoveSuffix(name, QStringLiteral(".x"), true));
    EXPECT_FALSE(RemoveSuffix(name, QString(), true));
    EXPECT_EQ(name, QStringLiteral("name"));
}

TEST(TextFunctionsTest, QuotingRoundTrips)
{
    QString text = QStringLiteral("say \"hi\"");
    QuoteText(text);
    EXPECT_EQ(text, QStringLiteral("\"say \\\"hi\\\"\""));
    UnquoteText(text);
    EXPECT_EQ(text, QStringLiteral("say \"hi\""));
    EXPECT_EQ(QuotedCopy(QStringLiteral("\"a\"")), QStringLiteral("\"a\""));
    EXPECT_TRUE(IsQuotedText(QStringLiteral("\"\"")));
    EXPECT_FALSE(IsQuotedText(QStringLiteral("\"")));
    QString single = QStringLiteral("\"");
    UnquoteText(single);
    EXPECT_EQ(single, QStringLiteral("\""));
}

TEST(TextFunctionsTest, FindWordAndReplaceWord)
{
    struct Row
    {
        const char* needle;
        const char* text;
        bool matchCase;
        bool wholeWord;
        qsizetype start;
        qsizetype expected;
    };
    // In "concat cat" the letters cat start at 3 and the separate word at 7. Blanks around a
    // needle stand for word boundaries, so " cat " is found in "(cat)" and the result is 1, where
    // the word itself starts. An empty needle matches at the start position, while a start of -1
    // or one at the end of the text finds nothing.
    const Row rows[] = {
        {"cat", "concat cat", true, true, 0, 7},
        {"cat", "concat cat", true, false, 0, 3},
        {"CAT", "concat cat", false, false, 0, 3},
        {"CAT", "concat cat", true, false, 0, -1},
        {" cat ", "(cat)", true, true, 0, 1},
        {"cat", "concat", true, true, 0, -1},
        {"cat", "cat", true, false, 3, -1},
        {"cat", "cat", true, false, -1, -1},
        {"", "abc", true, false, 1, 1},
        {"long needle", "short", true, false, 0, -1},
        {"\u00E9t\u00E9", "\u00C9T\u00C9", false, true, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.needle) + " in " + row.text);
        EXPECT_EQ(FindWord(QString::fromUtf8(row.needle), QString::fromUtf8(row.text), row.matchCase, row.wholeWord,
                           row.start),
                  row.expected);
    }

    QString text = QStringLiteral("a a");
    // The search goes on behind the inserted text; otherwise the new aa would match again and the
    // replacement would never end.
    EXPECT_EQ(ReplaceWord(QStringLiteral("a"), QStringLiteral("aa"), text, true, false), 2);
    EXPECT_EQ(text, QStringLiteral("aa aa"));
    text = QStringLiteral("Cat concat cat.");
    EXPECT_EQ(ReplaceWord(QStringLiteral("cat"), QStringLiteral("dog"), text, false, true), 2);
    EXPECT_EQ(text, QStringLiteral("dog concat dog."));
    // A padded needle sought as a whole word replaces the word only, never the delimiter after it.
    text = QStringLiteral("a cat.");
    EXPECT_EQ(ReplaceWord(QStringLiteral(" cat"), QStringLiteral("dog"), text, true, true), 1);
    EXPECT_EQ(text, QStringLiteral("a dog."));
    text = QStringLiteral(" x ");
    EXPECT_EQ(ReplaceWord(QStringLiteral("  "), QStringLiteral(""), text, true, true), 0);

    QStringList array{"a-b", "b", "ab"};
    EXPECT_EQ(ReplaceWordInArray(QStringLiteral("b"), QStringLiteral("c"), array, true, true), 2);
    EXPECT_EQ(array, (QStringList{"a-c", "c", "ab"}));

    // The first argument is the set of characters and the second the text searched: B matches b at
    // index 1 of abc.
    EXPECT_EQ(FindAnyChar(QStringLiteral("xyB"), QStringLiteral("abc"), true), -1);
    EXPECT_EQ(FindAnyChar(QStringLiteral("xyB"), QStringLiteral("abc"), false), 1);
    EXPECT_EQ(FindCharAnyCase(u'A', QStringLiteral("bab"), false, 0), 1);
    EXPECT_EQ(FindCharAnyCase(u'A', QStringLiteral("bab"), true, 0), -1);
    EXPECT_EQ(FindCharAnyCase(u'a', QStringLiteral("bab"), true, 2), -1);
}

TEST(TextFunctionsTest, SplitQuotedListHonoursQuotesAndKeepEmpty)
{
    struct Row
    {
        const char* text;
        const char* separator;
        bool keepEmpty;
        QStringList expected;
    };
    // Quotes keep a separator inside them from splitting. The separator is matched whole: in
    // "two;; three" the first semicolon isn't followed by a blank and stays with two. With
    // keepEmpty the text "a,,b," has four parts, the last one empty, yet an empty text has none.
    const Row rows[] = {
        {"a, \"b, c\" ,d", ",", false, {"a", "b, c", "d"}},
        {"a,,b,", ",", false, {"a", "b"}},
        {"a,,b,", ",", true, {"a", "", "b", ""}},
        {"a\"\",b", ",", true, {"a", "b"}},
        {"\"\",b", ",", true, {"", "b"}},
        {"\"\",b", ",", false, {"b"}},
        {"one; two;; three", "; ", false, {"one", "two;", "three"}},
        {"\"x; y\"; z", "; ", false, {"x; y", "z"}},
        {"", ",", true, {}},
        {"solo", ",", true, {"solo"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QStringList array{"stale"};
        EXPECT_EQ(SplitQuotedList(QString::fromUtf8(row.text), array, QString::fromUtf8(row.separator), row.keepEmpty),
                  row.expected.size());
        EXPECT_EQ(array, row.expected);
    }

    QList<quint32> numbers;
    EXPECT_EQ(SplitToNumbersWithChar(QStringLiteral("12, 7x, x, -1"), numbers, u',', false), 4);
    // 7x counts as 7 and x as 0, since reading stops at the first non-digit; -1 wraps to 2^32 - 1
    // = 4294967295.
    EXPECT_EQ(numbers, (QList<quint32>{12, 7, 0, 0xFFFFFFFFu}));
    EXPECT_EQ(JoinNumbersWithChar(numbers, u'+'), QStringLiteral("12+7+0+4294967295"));
    EXPECT_TRUE(JoinNumbers({}, QStringLiteral(",")).isEmpty());
}

TEST(TextFunctionsTest, SplitWordsAndJoin)
{
    QStringList words;
    EXPECT_EQ(SplitWords(QStringLiteral("copy \"my file.txt\" dest"), words), 3);
    EXPECT_EQ(words, (QStringList{"copy", "my file.txt", "dest"}));
    EXPECT_EQ(SplitWords(QStringLiteral("  a   b"), words), 2);
    EXPECT_EQ(SplitWords(QString(), words), 0);

    // With false, empty elements vanish together with their separator; with true, the first one
    // leaves a leading hyphen.
    EXPECT_EQ(JoinStrings({"", "b", "c"}, QStringLiteral("-"), false), QStringLiteral("b-c"));
    EXPECT_EQ(JoinStrings({"", "b", "c"}, QStringLiteral("-"), true), QStringLiteral("-b-c"));
    EXPECT_EQ(JoinStrings({""}, QStringLiteral("-"), false), QString());
    EXPECT_EQ(JoinStringsWithChar({"a", "b"}, u'|', false), QStringLiteral("a|b"));
    EXPECT_EQ(JoinStrings({"a", "b"}, QString(), false), QStringLiteral("ab"));

    // With false an empty line gets no number and doesn't use one up, so y is 2; with true it is
    // numbered like the rest.
    EXPECT_EQ(FormatNumberedLines({"x", "", "y"}, QStringLiteral(". "), 1, false), QStringLiteral("1. x\n\n2. y\n"));
    EXPECT_EQ(FormatNumberedLines({"x", ""}, QStringLiteral(":"), 5, true), QStringLiteral("5:x\n6:\n"));
    EXPECT_EQ(SumTextLengths({"ab", "", "cde"}), 5);

    QString text = QStringLiteral("key = value = more");
    QString tail;
    // The cut is at the first equals sign, blanks around it are dropped, and further equals signs
    // stay in the tail. The failed splits below leave text as it was.
    EXPECT_TRUE(SplitAtFirstChar(text, tail, u'='));
    EXPECT_EQ(text, QStringLiteral("key"));
    EXPECT_EQ(tail, QStringLiteral("value = more"));
    EXPECT_FALSE(SplitAtFirstText(text, tail, QStringLiteral("::")));
    EXPECT_FALSE(SplitAtFirstText(text, tail, QString()));
    EXPECT_EQ(text, QStringLiteral("key"));
}

TEST(TextFunctionsTest, CaseMappingKeepsLength)
{
    // Upper-casing "ß" would make "SS"; positions found in an upper-cased copy must stay valid.
    QString text = QStringLiteral(u"stra\u00DFe \u00E9t\u00E9 \U00010428");
    const qsizetype length = text.size();
    // U+10428 and its capital U+10400 both take two UTF-16 units, so mapping the pair as one
    // character keeps the length too.
    ToUpperText(text);
    EXPECT_EQ(text.size(), length);
    EXPECT_EQ(text, QStringLiteral(u"STRA\u00DFE \u00C9T\u00C9 \U00010400"));
    EXPECT_EQ(LowerCopy(text), QStringLiteral(u"stra\u00DFe \u00E9t\u00E9 \U00010428"));
    struct Row
    {
        unsigned flags;
        int result;
        const char* after;
    };
    // Upper and lower together, no flag at all, or the extra bit 0x00400000 give 0 and leave the
    // text alone; success returns the length, 3.
    const Row rows[] = {
        {kMapUpperCase, 3, "ABC"},
        {kMapLowerCase | kMapLinguisticCasing, 3, "abc"},
        {kMapUpperCase | kMapLowerCase, 0, "aBc"},
        {0, 0, "aBc"},
        {kMapUpperCase | 0x00400000u, 0, "aBc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        QString mixed = QStringLiteral("aBc");
        EXPECT_EQ(MapTextCase(mixed, row.flags), row.result);
        EXPECT_EQ(mixed, QString::fromUtf8(row.after));
    }
    EXPECT_EQ(CharToUpper(u'a'), u'A');
    EXPECT_EQ(CharToUpper(QChar(0xE9)), QChar(0xE9));
    EXPECT_EQ(CharToLower(u'Q'), u'q');
    EXPECT_EQ(SwapCharCase(QChar(0xE9)), QChar(0xC9));
    EXPECT_EQ(SwapCharCase(u'1'), u'1');
    QStringList array{"a", "b"};
    EXPECT_EQ(UpperAllElements(array), (QStringList{"A", "B"}));
}

TEST(TextFunctionsTest, ShufflePermutesAndRepeatsWithinASecond)
{
    const QString original = QStringLiteral("abcdefghijklmnop");
    // Two shuffles within the same second apply the same permutation; retry across a tick.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString first = original;
        QString second = original;
        ShuffleChars(first);
        ShuffleChars(second);
        if (first != second)
            continue;
        // The original is in ascending order, so sorting the shuffled text must give it back if no
        // character was lost or doubled.
        QString sorted = first;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, original);
        return;
    }
    FAIL() << "two shuffles in a row never matched";
}

TEST(TextFunctionsTest, PathInFolder)
{
    EXPECT_EQ(PathInFolder(QStringLiteral("a/b"), QStringLiteral("/")), QStringLiteral("/a/b"));
    EXPECT_EQ(PathInFolder(QStringLiteral("a/b"), QStringLiteral("/home/u/")), QStringLiteral("/home/u/a/b"));
    EXPECT_EQ(PathInFolder(QStringLiteral("100%% done"), QString()), QStringLiteral("100% done"));
    // A conversion in the format is filled from the argument as text, never read as a pointer.
    EXPECT_EQ(PathInFolder(QStringLiteral("file%s"), QString()), QStringLiteral("file0"));
    // The argument is put in as text, so the width 03 has no effect and 7 isn't padded to 007.
    EXPECT_EQ(FormatPathInFolder(QStringLiteral("log%03d.txt"), QStringLiteral("7"), QStringLiteral("/tmp")),
              QStringLiteral("/tmp/log7.txt"));
}

TEST(TextFunctionsTest, DefaultSeparatorsComeFromTheLocale)
{
    const QString separator = GetListSeparator();
    ASSERT_FALSE(separator.isEmpty());
    QStringList array;
    // For SplitQuotedList an empty separator means the locale's one, whereas JoinStrings takes an
    // empty separator literally and has an overload without that parameter for the locale.
    EXPECT_EQ(SplitQuotedList(QStringLiteral("a") + separator + QStringLiteral(" b"), array, QString(), false), 2);
    EXPECT_EQ(array, (QStringList{"a", "b"}));
    EXPECT_EQ(JoinStrings({"a", "", "b"}, false), QStringLiteral("a") + separator + QStringLiteral(" b"));
    EXPECT_EQ(JoinNumbers({1, 2}), QStringLiteral("1") + separator + QStringLiteral(" 2"));
}

TEST(TextFunctionsTest, LongerText)
{
    const QString shortText = QStringLiteral("-12");
    const QString longText = QStringLiteral("3.5 apples");
    // The result is a reference to one of the arguments, which is why addresses are compared; it
    // is valid only as long as that argument. With true, the three characters of "-12" win over
    // the ten of "3.5 apples" in either order.
    EXPECT_EQ(&LongerText(shortText, longText, false), &longText);
    EXPECT_EQ(&LongerText(longText, shortText, false), &longText);
    EXPECT_EQ(&LongerText(shortText, longText, true), &shortText);
    EXPECT_EQ(&LongerText(longText, shortText, true), &shortText);
    EXPECT_EQ(&LongerText(shortText, shortText, false), &shortText);
}

TEST(TextFunctionsTest, ReadLeadingIntegerReadsLikeTheRunTimeAndSaturates)
{
    // The sign must stand directly before a digit, so "- 5" yields nothing. The two limits of
    // qint64 are read exactly, and the 20-digit values beyond them are clamped to the nearer
    // limit.
    const struct
    {
        QString text;
        qint64 value;
        bool readAny;
    } cases[] = {
        {u""_qs, 0, false},
        {u"abc"_qs, 0, false},
        {u" \t+42px"_qs, 42, true},
        {u"-17"_qs, -17, true},
        {u"- 5"_qs, 0, false},
        {u"\u00A012"_qs, 0, false}, // only ASCII white space is skipped
        {u"9223372036854775807"_qs, std::numeric_limits<qint64>::max(), true},
        {u"99999999999999999999"_qs, std::numeric_limits<qint64>::max(), true},
        {u"-9223372036854775808"_qs, std::numeric_limits<qint64>::min(), true},
        {u"-99999999999999999999"_qs, std::numeric_limits<qint64>::min(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starting with the opposite of the expected flag shows that the call sets it in both
        // cases.
        bool readAny = !c.readAny;
        EXPECT_EQ(ReadLeadingInteger(c.text, &readAny), c.value);
        EXPECT_EQ(readAny, c.readAny);
    }
}

TEST(TextFunctionsTest, HexDigitValueReadsOnlyTheSixteenDigits)
{
    // The refused characters include the direct neighbours of the valid ranges: / and : around the
    // digits, @ and G around A-F, ` and g around a-f.
    const struct
    {
        char16_t c;
        int value;
    } cases
        [] =
            {
                {u'0', 0},       {u'9', 9},   {u'a', 10},      {u'f', 15}, {u'A', 10}, {u'F', 15},
                {u'g', -1},      {u'G', -1},  {u'/', -1},      {u':', -1}, {u'@', -1}, {u'`', -1},
                {u' ', -1},      {u'\0', -1}, {u'\uFF10', -1}, // a full-width zero is no hexadecimal digit
                {u'\uFF41', -1},                               // nor a full-width "a"
            };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(HexDigitValue(c.c), c.value);
        EXPECT_EQ(HexDigitValue(QChar(c.c)), c.value);
    }
}

TEST(TextFunctionsTest, ReadIntListReadsStoredLists)
{
    // A blank before a number is skipped, but one before the comma ends the reading, so "10 ,20"
    // gives only 10. Text after the last wanted number is ignored, too few numbers fail but leave
    // those read, and values out of range are clamped to INT_MAX or INT_MIN.
    const struct
    {
        QString text;
        int count;
        bool ok;
        std::vector<int> values;
    } cases[] = {
        {u"10,20,30"_qs, 3, true, {10, 20, 30}},
        {u" 10, -20,+30,rest"_qs, 3, true, {10, -20, 30}},
        {u"10,20"_qs, 3, false, {10, 20}},
        {u"10 ,20"_qs, 2, false, {10}},
        {u"x"_qs, 1, false, {}},
        {u"99999999999,-99999999999"_qs, 2, true, {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::vector<int> values{7};
        EXPECT_EQ(ReadIntList(c.text, c.count, values), c.ok);
        EXPECT_EQ(values, c.values);
    }
}
