/*
 * Fixes the exact texts that numbers turn into: digits in a chosen base, letter sequences, Roman
 * numerals, padded texts and sizes in kilobytes. Most tests run a table of inputs and expected
 * texts through one function, with a trace that names the failing row. NumberToText is checked for
 * type, width and case together, and PadLeft and ToRomanNumerals are also tested directly. The
 * size test swaps the default locale of the whole process and must put it back at its end.
 */
#include "toolkit/numbering.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

TEST(NumberingTest, NumberToTextCoversEveryTypeWithPaddingAndCase)
{
    struct Row
    {
        std::int64_t value;
        NumberingType type;
        // The case option is a plain int, cast at the call: 0 keeps the type's own case, 1 gives
        // small letters and 2 capitals.
        int width, caseOption;
        QString expected;
    };
    // 99999 is 99 thousands plus 999, so its numeral is 99 times M followed by CMXCIX.
    const QString m99(99, u'M');
    // Letters count without a zero: 702 = 26*26 + 26 is "ZZ" and 703 = 676 + 26 + 1 is "AAA",
    // while 0 and negative values have no letters. Base 10 keeps a minus sign, but base 16 writes
    // the 64-bit two's complement, so -1 becomes sixteen F. An unknown type gives an empty text
    // even when a width asks for padding.
    const Row rows[] = {
        {255, NumberingBase(16), 0, 0, u"FF"_qs},
        {255, NumberingBase(16), 0, 1, u"ff"_qs},
        {255, NumberingBase(16), 0, 2, u"FF"_qs},
        {255, NumberingBase(16), 4, 0, u"00FF"_qs},
        {5, NumberingBase(2), 0, 0, u"101"_qs},
        {35, NumberingBase(36), 3, 1, u"00z"_qs},
        {0, NumberingBase(10), 0, 0, u"0"_qs},
        {-42, NumberingBase(10), 0, 0, u"-42"_qs},
        {-42, NumberingBase(10), 5, 0, u"00-42"_qs}, // the padding goes in front of the sign
        {-1, NumberingBase(16), 0, 0, u"FFFFFFFFFFFFFFFF"_qs},
        {INT64_MIN, NumberingBase(10), 0, 0, u"-9223372036854775808"_qs},
        {1, NumberingType::CapitalLetters, 0, 0, u"A"_qs},
        {26, NumberingType::CapitalLetters, 0, 0, u"Z"_qs},
        {27, NumberingType::CapitalLetters, 0, 0, u"AA"_qs},
        {52, NumberingType::CapitalLetters, 0, 0, u"AZ"_qs},
        {53, NumberingType::CapitalLetters, 0, 0, u"BA"_qs},
        {702, NumberingType::CapitalLetters, 0, 0, u"ZZ"_qs},
        {703, NumberingType::CapitalLetters, 0, 0, u"AAA"_qs},
        {2, NumberingType::CapitalLetters, 3, 0, u"aaB"_qs}, // padding is always the small "a"
        {2, NumberingType::CapitalLetters, 0, 1, u"b"_qs},
        {28, NumberingType::SmallLetters, 0, 0, u"ab"_qs},
        {28, NumberingType::SmallLetters, 0, 2, u"AB"_qs},
        {INT64_MAX, NumberingType::SmallLetters, 0, 0, u"crpxnlskvljfhg"_qs},
        {0, NumberingType::SmallLetters, 0, 0, u""_qs},
        {-5, NumberingType::CapitalLetters, 0, 0, u""_qs},
        {0, NumberingType::SmallLetters, 2, 0, u"aa"_qs},
        {1994, NumberingType::Roman, 0, 0, u"MCMXCIV"_qs},
        {1994, NumberingType::Roman, 0, 1, u"mcmxciv"_qs},
        {0, NumberingType::Roman, 0, 0, u""_qs},
        {0, NumberingType::Roman, 3, 0, u"000"_qs},
        {99999, NumberingType::Roman, 0, 0, m99 + u"CMXCIX"_qs},
        {100000, NumberingType::Roman, 0, 0, u""_qs},
        {-1, NumberingType::Roman, 0, 0, u""_qs},
        {7, static_cast<NumberingType>(38), 3, 0, u""_qs}, // no such type
        {7, static_cast<NumberingType>(-1), 3, 0, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " type " << static_cast<int>(row.type) << " width " << row.width
                                        << " case " << row.caseOption);
        EXPECT_EQ(NumberToText(row.value, row.type, row.width, static_cast<NumberingCase>(row.caseOption)),
                  row.expected);
    }
}

TEST(NumberingTest, BaseTwoWritesEveryDigit)
{
    // A negative value shows all 64 bits. The value 1 << 49 needs 50 digits, more than a 32-bit
    // number could fill.
    EXPECT_EQ(NumberToText(-1, NumberingBase(2), 0, NumberingCase::Default), QString(64, u'1'));
    EXPECT_EQ(NumberToText(INT64_MIN, NumberingBase(2), 0, NumberingCase::Default), u'1' + QString(63, u'0'));
    EXPECT_EQ(NumberToText(std::int64_t(1) << 49, NumberingBase(2), 0, NumberingCase::Default),
              u'1' + QString(49, u'0'));
}

TEST(NumberingTest, AbsurdWidthsAreCapped)
{
    // Without the cap a width of INT_MAX would ask for a text of some two thousand million
    // characters. A negative width means no padding.
    EXPECT_EQ(NumberToText(1, NumberingBase(10), INT_MAX, NumberingCase::Default).size(), kMaxPadWidth);
    EXPECT_EQ(PadLeft(u"x"_qs, INT_MAX, u"0"_qs).size(), kMaxPadWidth);
    EXPECT_EQ(NumberToText(1, NumberingBase(10), INT_MIN, NumberingCase::Default), u"1"_qs);
}

TEST(NumberingTest, RomanNumerals)
{
    EXPECT_EQ(ToRomanNumerals(0), "");
    EXPECT_EQ(ToRomanNumerals(-4), "");
    EXPECT_EQ(ToRomanNumerals(4), "IV");
    EXPECT_EQ(ToRomanNumerals(3999), "MMMCMXCIX");
    // There is no sign for 5000, so thousands are simply repeated: 4000 is four M.
    EXPECT_EQ(ToRomanNumerals(4000), "MMMM");
}

TEST(NumberingTest, PadLeftRepeatsAndCutsTheFill)
{
    struct Row
    {
        QString text;
        int width;
        QString fill, expected;
    };
    // The fill is repeated and then cut to the gap: "X" to width 6 leaves 5 places, and "ab" fills
    // them as "ababa". A text already long enough is never shortened, and an empty fill adds
    // nothing.
    const Row rows[] = {
        {u"X"_qs, 6, u"ab"_qs, u"ababaX"_qs},   {u"X"_qs, 6, u"0"_qs, u"00000X"_qs},
        {u"12345"_qs, 3, u"0"_qs, u"12345"_qs}, {u"12"_qs, 5, u""_qs, u"12"_qs},
        {u"12"_qs, 0, u"0"_qs, u"12"_qs},       {u""_qs, 2, u"xyz"_qs, u"xy"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.text + u'|' + row.fill).toStdString());
        EXPECT_EQ(PadLeft(row.text, row.width, row.fill), row.expected);
    }
    EXPECT_EQ(PadLeftZero(u"7"_qs, 3), u"007"_qs);
}

TEST(NumberingTest, FindDigitRunGivesTheFirstRun)
{
    struct Row
    {
        QString text;
        bool found;
        int start, end;
    };
    // Both indexes are zero-based and inclusive, so "12" in "ab12cd34" is 2 to 3. Only ASCII
    // digits count, hence the run in the last row starts after the Arabic digit.
    const Row rows[] = {
        {u"ab12cd34"_qs, true, 2, 3}, {u"abc"_qs, false, -1, -1}, {u"007"_qs, true, 0, 2},
        {u"x9"_qs, true, 1, 1},       {u""_qs, false, -1, -1},    {u"a٣4"_qs, true, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Neither 42 is a valid answer for these texts, so the -1 of a failed search must really
        // have been written.
        int start = 42;
        int end = 42;
        EXPECT_EQ(FindDigitRun(row.text, start, end), row.found);
        EXPECT_EQ(start, row.start);
        EXPECT_EQ(end, row.end);
    }
}

TEST(NumberingTest, FormatUnsignedNeverGoesNegative)
{
    EXPECT_EQ(FormatUnsigned(0), u"0"_qs);
    EXPECT_EQ(FormatUnsigned(42), u"42"_qs);
    // Read as a signed 32-bit number this value would print as -1.
    EXPECT_EQ(FormatUnsigned(UINT32_MAX), u"4294967295"_qs);
}

TEST(NumberingTest, SizeInKilobytesRoundsAbove512)
{
    // A default-constructed QLocale copies the current default, which is what the last line of the
    // test restores for the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Row
    {
        std::uint64_t bytes;
        QString expected;
    };
    // Exactly half a kilobyte rounds down: 1536 bytes give 1 KB and 1537 give 2 KB. The grouping
    // commas in 1,500,000 come from the US English locale set above.
    const Row rows[] = {
        {0, u"0 KB"_qs},          {512, u"0 KB"_qs},        {513, u"1 KB"_qs},
        {1024 + 512, u"1 KB"_qs}, {1024 + 513, u"2 KB"_qs}, {1536000000, u"1,500,000 KB"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(FormatSizeKB(row.bytes), row.expected);
    }
    QLocale::setDefault(previous);
}
