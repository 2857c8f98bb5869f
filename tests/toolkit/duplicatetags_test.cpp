/*
 * Covers the text tools behind duplicate names: filling in tags, checking a format, attribute
 * bits, comparison, wildcards and sort keys. Most tests run a table of rows and trace each row, so
 * a failure names its input. The comparison tests build on one another: NaturalCompare is first
 * checked against fixed answers, then for consistency under std::sort, and finally serves as the
 * yardstick for the byte keys. A change to its order therefore has to be made in the key builder
 * as well.
 */
#include "toolkit/duplicatetags.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

TEST(DuplicateTagsTest, TagsExpandInOrderAndTheNameLast)
{
    struct Row
    {
        QString format;
        std::uint32_t counter;
        QString expected;
    };
    // The zeros in a count tag give a least width: 3 becomes "03" under "%count00%", but 123 is
    // not cut. Letters count without a zero digit: 26 is "z", 27 is "aa", and since 26 + 676 = 702
    // values have one or two letters, 703 is "aaa". Counter 0 has no letter and gives nothing.
    // 4000000000 is beyond a signed 32-bit number. Tags in another letter case stay as text.
    const Row rows[] = {
        {u"%name% (%count00%)"_qs, 3, u"photo (03)"_qs},
        {u"%name%-%counta%"_qs, 2, u"photo-b"_qs},
        {u"%count%%count%"_qs, 5, u"55"_qs},
        {u"%count0%|%count000%|%count0000%"_qs, 7, u"7|007|0007"_qs},
        {u"%count00%"_qs, 123, u"123"_qs},
        {u"%name%_%countA%"_qs, 26, u"photo_Z"_qs},
        // Past z the letters carry on as the Numbering criterion's letters do, never "{" or "[".
        {u"%counta%,%countA%"_qs, 27, u"aa,AA"_qs},
        {u"%counta%"_qs, 703, u"aaa"_qs},
        {u"%counta%"_qs, 0, u""_qs},
        {u"%count%"_qs, 4000000000u, u"4000000000"_qs},
        {u"%NAME% %Count%"_qs, 1, u"%NAME% %Count%"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format.toStdString());
        EXPECT_EQ(ApplyDuplicateTags(u"photo"_qs, row.counter, row.format), row.expected);
    }
    // The name goes in after the count tags are done, so a "%count%" inside the name itself
    // survives.
    EXPECT_EQ(ApplyDuplicateTags(u"a%count%b"_qs, 9, u"%name%_%count%"_qs), u"a%count%b_9"_qs);
}

TEST(DuplicateTagsTest, CheckDuplicateFormatNamesTheMissingTag)
{
    struct Row
    {
        QString format;
        bool ok;
        QString message;
    };
    // A format needs the name tag and some count tag, both in their exact letter case. The message
    // is empty when the check passes.
    const Row rows[] = {
        {u"%name%_%countA%"_qs, true, u""_qs},
        {u"%name% (%count0000%)"_qs, true, u""_qs},
        {u"%count%"_qs, false, u"Missing name tag: %name%"_qs},
        {u"%name%"_qs, false, u"Missing count tag"_qs},
        {u"%NAME%_%count%"_qs, false, u"Missing name tag: %name%"_qs},
        {u"%name%_%COUNT%"_qs, false, u"Missing count tag"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format.toStdString());
        const Result<> check = CheckDuplicateFormat(row.format);
        EXPECT_EQ(check.Ok(), row.ok);
        EXPECT_EQ(check.Message(), row.message);
    }
}

TEST(DuplicateTagsTest, AttributeLettersAndChanges)
{
    // The letters come in a fixed order, not in bit order: 0x3 gives "RH", and the two further
    // bits of 0x27 put A and S in between. 0x10 has no letter.
    EXPECT_EQ(FormatAttributes(0x27), u"RASH"_qs);
    EXPECT_EQ(FormatAttributes(0x10), u""_qs);
    EXPECT_EQ(FormatAttributes(0x3), u"RH"_qs);
    EXPECT_EQ(FormatAttributes(kAttributesNone), u""_qs);
    EXPECT_EQ(FormatAttributeRequestLetters(0x1 | 0x10 | 0x100 | 0x1000), u"RAH"_qs);

    struct Row
    {
        std::uint32_t attributes, requests, expected;
    };
    // Requests come in pairs, one bit to set an attribute and the next to clear it. In the first
    // row 0x2 clears 0x1 and 0x100 sets 0x2. With both bits of a pair given, clearing wins, as the
    // second row shows. In the third, 0x1 and 0x24 are added to 0x10, which makes 0x35. Bits
    // without a request, such as 0x80, pass through.
    const Row rows[] = {
        {0x1, 0x2 | 0x100, 0x2},
        {0x0, 0x1 | 0x2, 0x0},
        {0x10, 0x1 | 0x10 | 0x1000, 0x35},
        {0x27, 0x2 | 0x20 | 0x200 | 0x2000, 0x0},
        {0x80, 0x0, 0x80},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.attributes << " " << row.requests);
        EXPECT_EQ(ApplyAttributeChanges(row.attributes, row.requests), row.expected);
    }
}

TEST(DuplicateTagsTest, CompareNoCaseFoldsOnlyAsciiLetters)
{
    EXPECT_EQ(CompareNoCase(u"ABC", u"abc"), 0);
    EXPECT_LT(CompareNoCase(u"abc", u"abcd"), 0);
    EXPECT_GT(CompareNoCase(u"abcd", u"ABC"), 0);
    // "_" is 0x5F, between the capitals and the small letters. Folding to upper case instead would
    // put it behind "A" (0x41) and reverse the order of such names.
    EXPECT_LT(CompareNoCase(u"_", u"a"), 0);
    EXPECT_LT(CompareNoCase(u"_", u"A"), 0); // A folds to a (0x61) first
    EXPECT_NE(CompareNoCase(u"É", u"é"), 0);
    EXPECT_EQ(CompareNoCase(u"", u""), 0);
}

TEST(DuplicateTagsTest, NaturalOrder)
{
    struct Row
    {
        QString first, second;
        int expected;
    };
    // A run of digits compares by its value, so 2 comes before 10 and "007" equals "7". The
    // twenty-digit run shows that the value cannot be held in an integer on the way. Unlike
    // CompareNoCase, letters beyond ASCII are folded too, so "é" equals "É".
    const Row rows[] = {
        {u"file2"_qs, u"file10"_qs, -1},
        {u"File1"_qs, u"file1"_qs, 0},
        {u"a1"_qs, u"ab"_qs, -1}, // digits before other characters
        {u"ab"_qs, u"a1"_qs, 1},
        {u"007"_qs, u"7"_qs, 0},
        {u"x"_qs, u"x1"_qs, -1},
        {u"x1"_qs, u"x"_qs, 1},
        {u""_qs, u""_qs, 0},
        {u"b"_qs, u"A"_qs, 1},
        {u"img99999999999999999999"_qs, u"img100000000000000000000"_qs, -1}, // beyond 64 bits
        {u"v1.10"_qs, u"v1.9"_qs, 1},
        {u"a\u0663"_qs, u"a4"_qs, -1}, // Arabic-Indic three counts as 3
        {u"é"_qs, u"É"_qs, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.first + u" vs "_qs + row.second).toStdString());
        EXPECT_EQ(NaturalCompare(row.first, row.second), row.expected);
        EXPECT_EQ(NaturalCompare(&row.first, &row.second), row.expected);
        // Swapping the names must give exactly the opposite sign, which a sort relies on.
        EXPECT_EQ(NaturalCompare(row.second, row.first), -row.expected);
    }
    const QString text = u"a"_qs;
    // With a null pointer on either side the answer is 0.
    EXPECT_EQ(NaturalCompare(nullptr, &text), 0);
    EXPECT_EQ(NaturalCompare(&text, nullptr), 0);
}

TEST(DuplicateTagsTest, NaturalOrderSortsConsistently)
{
    QStringList names{u"b10"_qs, u"B2"_qs,  u"a"_qs,  u"_x"_qs,  u"a01"_qs,  u"a1b"_qs,
                      u"é3"_qs,  u"e3"_qs,  u"Z"_qs,  u"中"_qs,  u"1"_qs,    u"-z"_qs,
                      u"a 1"_qs, u"a.1"_qs, u"a1"_qs, u"x9y"_qs, u"x10y"_qs, u"ÉCOLE"_qs};
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; });
    // A strict weak order: every pair agrees with its position.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Compares each name with all later ones, not just its neighbour: 153 pairs for the 18
        // names. An order that runs in a circle could look right between neighbours and would
        // still be undefined behaviour in std::sort. Ties are allowed, since "a01" and "a1" are
        // equal.
        for (qsizetype j = i + 1; j < names.size(); ++j)
            EXPECT_LE(NaturalCompare(names[i], names[j]), 0) << names[i].toStdString() << " " << names[j].toStdString();
    }
    // Digits come before all other characters, punctuation included.
    EXPECT_EQ(names.front(), u"1"_qs);
    EXPECT_LT(names.indexOf(u"x9y"_qs), names.indexOf(u"x10y"_qs));
    EXPECT_LT(names.indexOf(u"B2"_qs), names.indexOf(u"b10"_qs));
}

TEST(DuplicateTagsTest, Wildcards)
{
    struct Row
    {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // "?" stands for exactly one character and "*" for any number, none included; letter case
    // counts. For "abcd" and "*?d" the star has to stop at "ab" to leave the "c" for "?". The long
    // row of "a" cannot match, and trying every way to share it among eight stars would take very
    // long.
    const Row rows[] = {
        {"photo.jpg", "*.jpg", true},
        {"photo.jpeg", "*.jpg", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"aXbXc", "a*b*c", true},
        {"ABC", "abc", false},
        {"mississippi", "m*iss*ppi", true},
        {"abcd", "*?d", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaab", "a*a*a*a*a*a*a*a*c", false},
        // Names here may hold "*" and "?" themselves; in the pattern they stay wildcards.
        {"*ab", "*b", true},
        {"*x", "*", true},
        {"a*b*c", "a*c", true},
        {"?ab", "?b", false},
        {"?ab", "??b", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " ~ " + row.pattern);
        // The same rows go through the byte and the UTF-16 overload. They are plain ASCII, so both
        // see the same characters.
        EXPECT_EQ(WildcardMatch(std::string_view(row.text), std::string_view(row.pattern)), row.matches);
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(row.text), QString::fromUtf8(row.pattern)), row.matches);
    }
    // Each of the two characters is one UTF-16 unit and so takes one "?"; in UTF-8 each would be
    // three bytes.
    EXPECT_TRUE(WildcardMatch(u"中文.txt", u"??.txt"));
}

TEST(DuplicateTagsTest, SmallTextTests)
{
    EXPECT_EQ(CommonPrefixLength(u"abcd", u"abXd"), 2);
    EXPECT_EQ(CommonPrefixLength(u"", u"a"), 0);
    // Space and "~" are the two ends of the printable ASCII range.
    EXPECT_TRUE(IsPrintableAscii(u" ~az"));
    EXPECT_FALSE(IsPrintableAscii(u"a\tb"));
    EXPECT_FALSE(IsPrintableAscii(u"é"));
    EXPECT_TRUE(StartsWith(u"abc", u"ab"));
    EXPECT_FALSE(StartsWith(u"abc", u"AB"));
    EXPECT_TRUE(StartsWith(u"abc", QChar(u'a')));
    EXPECT_FALSE(StartsWith(u"", QChar(u'a')));
    EXPECT_TRUE(StartsWithAnsi("abc", "ab"));
    EXPECT_FALSE(StartsWithAnsi("a", "ab"));
    EXPECT_TRUE(StartsWithNoCase(u"ABc", u"ab"));
    // Only A-Z are folded here, as in CompareNoCase.
    EXPECT_FALSE(StartsWithNoCase(u"Éc", u"é"));
    EXPECT_TRUE(EndsWith(u"abc", u"bc"));
    EXPECT_FALSE(EndsWith(u"abc", u"BC"));
    EXPECT_TRUE(EndsWithChar(u"abc", QChar(u'c')));
    EXPECT_FALSE(EndsWithChar(u"", QChar(u'c')));
    EXPECT_TRUE(HasPngExtension(u"a.PNG"));
    // The ending alone is enough, but the dot is required, as the next row shows.
    EXPECT_TRUE(HasPngExtension(u".png"));
    EXPECT_FALSE(HasPngExtension(u"png"));
    EXPECT_FALSE(HasPngExtension(u"a.png.txt"));
    QChar bar(u'|');
    // Changes its argument in place: a bar becomes the null character, anything else stays.
    ClearIfBar(bar);
    EXPECT_EQ(bar, QChar(u'\0'));
    QChar other(u'x');
    ClearIfBar(other);
    EXPECT_EQ(other, QChar(u'x'));
}

TEST(DuplicateTagsTest, NaturalSortKeysOrderAsNaturalCompare)
{
    const auto keyOf = [](const QString& text) {
        std::string key;
        // The key is appended to the string, so each call starts from an empty one.
        EXPECT_TRUE(AppendNaturalSortKey(text, key)) << text.toStdString();
        return key;
    };
    // std::string::compare promises only a sign, while NaturalCompare returns -1, 0 or 1, so the
    // two must be brought to the same form before they are compared.
    const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
    const auto keyOrder = [&](const QString& a, const QString& b) { return sign(keyOf(a).compare(keyOf(b))); };
    // Hand-picked pairs where a byte order could go wrong: leading zeros, long runs, digits against
    // other characters, prefixes, letter case, punctuation.
    const QString pairs[][2] = {
        {u"file2"_qs, u"file10"_qs},
        {u"File1"_qs, u"file1"_qs},
        {u"a1"_qs, u"ab"_qs},
        {u"007"_qs, u"7"_qs},
        {u"x"_qs, u"x1"_qs},
        {u""_qs, u"a"_qs},
        {u"b"_qs, u"A"_qs},
        {u"v1.10"_qs, u"v1.9"_qs},
        {u"a0"_qs, u"a00b"_qs},
        {u"a 1"_qs, u"a.1"_qs},
        {u"_x"_qs, u"-z"_qs},
        {u"x9y"_qs, u"x10y"_qs},
        {QString(300, u'9'), QString(299, u'9') + u"x"_qs},
        {QString(300, u'1'), QString(301, u'0') + u"2"_qs},
    };
    // The runs of 300 digits are longer than one byte can count, so a key that kept the run length
    // in a single byte would fail on them. In the last pair 301 leading zeros must not count: the
    // value is just 2, which is less than 300 ones.
    for (const auto& pair : pairs) {
        SCOPED_TRACE((pair[0] + u" vs "_qs + pair[1]).toStdString());
        EXPECT_EQ(keyOrder(pair[0], pair[1]), NaturalCompare(pair[0], pair[1]));
        EXPECT_EQ(keyOrder(pair[1], pair[0]), NaturalCompare(pair[1], pair[0]));
    }
    // Random names over a small alphabet of digits, letters of both cases and punctuation.
    std::mt19937 random(7);
    // The seed is fixed and the standard defines the generator's sequence, so every run tests the
    // same names. The zero stands in the alphabet twice, which makes leading zeros more frequent.
    const QString alphabet = u"0012389aAbBzZ _.-~("_qs;
    std::vector<QString> names;
    for (int i = 0; i < 400; ++i) {
        QString name;
        // Lengths run from 0 to 8, so empty names occur as well.
        const int length = static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k)
            name += alphabet[static_cast<qsizetype>(random() % static_cast<unsigned>(alphabet.size()))];
        names.push_back(name);
    }
    // Neighbours in the list are random pairs, which gives 399 comparisons from the 400 names.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        SCOPED_TRACE((names[i] + u" vs "_qs + names[i + 1]).toStdString());
        EXPECT_EQ(keyOrder(names[i], names[i + 1]), NaturalCompare(names[i], names[i + 1]));
    }
    // Anything outside ASCII is left to NaturalCompare itself.
    std::string key;
    // False tells the caller that no key can stand for this text. That holds for letters and for
    // digits outside ASCII alike, even though NaturalCompare gives the latter their value.
    EXPECT_FALSE(AppendNaturalSortKey(u"é3"_qs, key));
    EXPECT_FALSE(AppendNaturalSortKey(u"a\u0663"_qs, key));
}
