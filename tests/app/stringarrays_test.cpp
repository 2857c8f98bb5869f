/*
 * Pins down the helper functions for string lists, number lists and string maps by small literal
 * inputs and exact results. The functions are free-standing, so the tests share no state, though
 * within a test one call often works on the list left by the one before. Return values need care:
 * searches give an index or -1, adders give how many elements were added, and single removals give
 * 1 or -1.
 */
#include "app/stringarrays.h"

#include <gtest/gtest.h>

namespace
{

// Reduces a comparison result to -1, 0 or 1, so the test depends on its sign and not on its size.
int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

// Digit runs compare as numbers: "file2" comes before "file10" because 2 is less than 10, although
// the character "2" sorts after "1". In "x2y10" and "x2y9" the first numbers tie, so the second
// pair decides.
TEST(StringArraysTest, CompareLogicalOrdersDigitRunsByValueAndIgnoresCase)
{
    struct Row
    {
        const char* first;
        const char* second;
        int expected;
    };
    const Row rows[] = {
        {"file2", "file10", -1},
        {"file10", "file2", 1},
        {"file10", "file10", 0},
        {"File2", "file10", -1},
        {"ABC", "abc", 0},
        {"abc", "abd", -1},
        {"a9b", "a10a", -1},
        {"x2y10", "x2y9", 1},
        {"file", "file1", -1},
        {"img12.jpg", "img100.jpg", -1},
        {"", "a", -1},
        {"99", "100", -1},
        {"track 3", "track 20", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.first) + " / " + row.second);
        EXPECT_EQ(Sign(CompareLogical(QString::fromUtf8(row.first), QString::fromUtf8(row.second))), row.expected);
    }
}

TEST(StringArraysTest, SortStringArrayUsesNaturalOrderUnlessGivenAComparator)
{
    QStringList names{"file10", "File1", "file2", "a", "file100"};
    SortStringArray(names);
    EXPECT_EQ(names, (QStringList{"a", "File1", "file2", "file10", "file100"}));

    // The swapped comparison sorts in descending order by character code: "file100" precedes its
    // prefix "file10", and "File1" comes last because capitals have lower codes than small
    // letters.
    SortStringArray(names, [](const QString& a, const QString& b) { return b.compare(a); });
    EXPECT_EQ(names, (QStringList{"file2", "file100", "file10", "a", "File1"}));
}

TEST(StringArraysTest, SortSurvivesAnInconsistentComparator)
{
    // A comparator that says "less" both ways must not lose or duplicate elements.
    QStringList names;
    // 100 is 14 times 7 plus 2, so "0" and "1" occur 15 times and the other digits 14 times.
    for (int i = 0; i < 100; ++i)
        names.append(QString::number(i % 7));
    // Such a comparator breaks the ordering rules std::sort relies on, which would be undefined
    // behaviour there. The resulting order is therefore not checked, only that the elements
    // survive.
    SortStringArray(names, [](const QString&, const QString&) { return -1; });
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names.count(QStringLiteral("3")), 14);
}

// Taken as signed, 0xFFFFFFFF would be -1 and sort first, and a comparison by subtraction would
// wrap around. Equal values are all kept.
TEST(StringArraysTest, SortNumberArrayOrdersUnsignedValues)
{
    QList<quint32> values{5, 0xFFFFFFFFu, 0, 7, 5};
    SortNumberArray(values);
    EXPECT_EQ(values, (QList<quint32>{0, 5, 5, 7, 0xFFFFFFFFu}));
    SortNumberArray(values, [](quint32 a, quint32 b) { return CompareUnsignedEntries(b, a); });
    EXPECT_EQ(values, (QList<quint32>{0xFFFFFFFFu, 7, 5, 5, 0}));
}

// The first flag asks for matching case, the second for the whole element instead of a part of it.
// The result is the index of the match: "beta" is found in "beta gamma" at 2 by containment, but
// as a whole word without case only in "BETA" at 3.
TEST(StringArraysTest, FindStringInArrayMatchesExactlyOrByContainment)
{
    const QStringList array{"Alpha", "", "beta gamma", "BETA"};
    const QString empty;
    const QString beta = QStringLiteral("beta");
    const QString gammaUpper = QStringLiteral("GAMMA");
    const QString alpha = QStringLiteral("ALPHA");
    // A null pointer finds nothing, while an empty string is a real value that matches the empty
    // element at 1.
    EXPECT_EQ(FindStringInArray(nullptr, array, true, true), -1);
    EXPECT_EQ(FindStringInArray(&empty, array, true, true), 1);
    EXPECT_EQ(FindStringInArray(&empty, QStringList{"x"}, true, true), -1);
    EXPECT_EQ(FindStringInArray(&beta, array, true, true), -1);
    EXPECT_EQ(FindStringInArray(&beta, array, false, true), 3);
    EXPECT_EQ(FindStringInArray(&beta, array, true, false), 2);
    EXPECT_EQ(FindStringInArray(&gammaUpper, array, true, false), -1);
    EXPECT_EQ(FindStringInArray(&gammaUpper, array, false, false), 2);
    EXPECT_EQ(FindStringInArray(&alpha, array, false, true), 0);
    // Without match case only A-Z fold, as in the C run-time without a locale.
    const QString sharp = QStringLiteral(u"\u00C4");
    EXPECT_EQ(FindStringInArray(&sharp, QStringList{QStringLiteral(u"\u00E4")}, false, true), -1);
}

// The third argument of StringArraysEqual asks for the same order. Without it, lengths must agree
// and each element of the first list must occur in the second; repeats are not paired off, so
// swapping the arguments can change the answer.
TEST(StringArraysTest, ArrayComparisonsAndMembership)
{
    EXPECT_TRUE(StringArraysEqual({"x", "x"}, {"x", "y"}, false, true));
    EXPECT_FALSE(StringArraysEqual({"x", "y"}, {"x", "x"}, false, true));
    EXPECT_FALSE(StringArraysEqual({"x"}, {"x", "x"}, false, true));
    EXPECT_TRUE(StringArraysEqual({"File2", "b"}, {"file2", "B"}, true, false));
    EXPECT_FALSE(StringArraysEqual({"File2", "b"}, {"file2", "B"}, true, true));
    EXPECT_FALSE(StringArraysEqual({"a", "b"}, {"b", "a"}, true, true));
    EXPECT_TRUE(ContainsAnyString({"q", "an"}, {"banana"}, true, false));
    EXPECT_FALSE(ContainsAnyString({"q", "an"}, {"banana"}, true, true));
    EXPECT_FALSE(HasEmptyElement({"a", "b"}));
    EXPECT_TRUE(HasEmptyElement({"a", ""}));
    EXPECT_EQ(ElementOrEmpty({"a"}, 0), QStringLiteral("a"));
    // Both ends of the range are covered: an index equal to the size and a negative one give an
    // empty string.
    EXPECT_TRUE(ElementOrEmpty({"a"}, 1).isEmpty());
    EXPECT_TRUE(ElementOrEmpty({"a"}, -1).isEmpty());
}

TEST(StringArraysTest, AddingAndRemovingElements)
{
    QStringList target;
    // "A" and the second "a" are compared with the target as it grows, so only the first "a" goes
    // in. Empty strings are skipped.
    EXPECT_EQ(AddMissingStrings({"a", "A", "a", ""}, target, false), 1);
    EXPECT_EQ(target, QStringList{"a"});
    target.clear();
    EXPECT_EQ(AddMissingStrings({"a", "A", "a"}, target, true), 2);
    EXPECT_EQ(target, (QStringList{"a", "A"}));

    QStringList padded{" a ", "", " "};
    // Elements are trimmed before the test for emptiness, so " " is removed and " a " stays as
    // "a".
    EXPECT_EQ(RemoveEmptyElements(padded), 2);
    EXPECT_EQ(padded, QStringList{"a"});

    QStringList list{"one", "two", "three"};
    EXPECT_EQ(AddStringIfAbsent(QStringLiteral("TWO"), list, false), 0);
    EXPECT_EQ(AddStringIfAbsent(QStringLiteral("TWO"), list, true), 1);
    EXPECT_EQ(AddStringIfAbsent(QString(), list, true), 0);
    const QString hr = QStringLiteral("hr");
    // Removal matches by containment: "hr" is part of "three". The result 1 means removed and is
    // not the index, which was 2.
    EXPECT_EQ(RemoveStringFromArray(&hr, list, true), 1);
    EXPECT_EQ(list, (QStringList{"one", "two", "TWO"}));
    EXPECT_EQ(RemoveStringFromArray(&hr, list, true), -1);

    QStringList second{"xab", "ab", "cd", "zz"};
    // Each search string removes one element, its first match: "ab" takes "xab" and leaves "ab"
    // itself, and "d" takes "cd".
    EXPECT_EQ(RemoveFoundElements({"ab", "d"}, second, true), 2);
    EXPECT_EQ(second, (QStringList{"ab", "zz"}));
}

TEST(StringArraysTest, NumberArrays)
{
    EXPECT_TRUE(NumberArraysEqual({}, {}, true));
    EXPECT_TRUE(NumberArraysEqual({}, {}, false));
    EXPECT_TRUE(NumberArraysEqual({1, 2}, {2, 1}, false));
    EXPECT_FALSE(NumberArraysEqual({1, 2}, {2, 1}, true));
    EXPECT_FALSE(NumberArraysEqual({1}, {1, 1}, false));
    EXPECT_TRUE(ContainsAnyNumber({9, 2}, {2}));
    EXPECT_FALSE(ContainsAnyNumber({9}, {2}));

    QList<quint32> values{5, 7, 5};
    // The search gives the last match, index 2 and not 0. RemoveNumberFromArray likewise drops the
    // last 5, leaving 5, 7.
    EXPECT_EQ(FindNumberInArray(5, values), 2);
    EXPECT_EQ(NumberArrayIndexOf(values, 7), 1);
    EXPECT_EQ(RemoveNumberFromArray(5, values), 1);
    EXPECT_EQ(values, (QList<quint32>{5, 7}));
    EXPECT_EQ(RemoveNumberFromArray(6, values), -1);
}

TEST(StringArraysTest, StringMaps)
{
    const StringMap source{{"a", "1"}, {"b", "2"}};
    StringMap destination{{"b", "old"}, {"c", "3"}};
    // Merging overwrites values of shared keys and keeps keys found only in the destination;
    // copying, below, replaces everything, so "c" disappears.
    MergeStringMap(source, destination);
    EXPECT_EQ(destination, (StringMap{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    CopyStringMap(source, destination);
    EXPECT_TRUE(StringMapsEqual(source, destination));
    destination["b"] = "changed";
    EXPECT_FALSE(StringMapsEqual(source, destination));
    EXPECT_TRUE(StringMapHasKey(destination, "b"));
    EXPECT_FALSE(StringMapHasKey(destination, "B"));

    QStringList keys{"stale"};
    // The key list is replaced, not extended, so "stale" must be gone.
    EXPECT_EQ(GetStringMapKeys(source, keys), 2);
    EXPECT_EQ(keys, (QStringList{"a", "b"}));

    auto position = source.cbegin();
    // Returns the key at the position and moves the position on. At the end it returns an empty
    // string, so loops should compare the position with cend, as an empty key would look the same.
    EXPECT_EQ(GetNextMapKey(source, position), QStringLiteral("a"));
    EXPECT_EQ(GetNextMapKey(source, position), QStringLiteral("b"));
    EXPECT_EQ(position, source.cend());
    EXPECT_TRUE(GetNextMapKey(source, position).isEmpty());
}
