/*
 * Checks the length of each constant text used here and, for two of them, whether certain
 * characters are in it.
 */
#include "app/textconstants.h"

#include <gtest/gtest.h>

TEST(TextConstantsTest, SymbolSetHoldsTheWesternSymbolsButNoBlankOrQuote)
{
    EXPECT_EQ(SYMBOL_CHARACTERS.size(), 34);
    // A failure prints the character as a number, which stays readable for the ones outside ASCII.
    for (const char16_t c : {u'\u00A3', u'\u00AC', u'\u00A6', u'`', u'$', u'#', u'\\'})
        EXPECT_TRUE(SYMBOL_CHARACTERS.contains(QChar(c))) << int(c);
    EXPECT_FALSE(SYMBOL_CHARACTERS.contains(u' '));
    EXPECT_FALSE(SYMBOL_CHARACTERS.contains(u'"'));
}

TEST(TextConstantsTest, LengthsOfTheOtherConstants)
{
    EXPECT_EQ(BASE36_DIGITS.size(), 36);
    EXPECT_EQ(ROMAN_NUMERAL_LETTERS.size(), 14);
    EXPECT_EQ(DATE_FORMAT_LETTERS.size(), 24);
    EXPECT_TRUE(DATE_FORMAT_LETTERS.contains(u'%'));
    EXPECT_FALSE(DATE_FORMAT_LETTERS.contains(u'e'));
    EXPECT_EQ(BASE64_ALPHABET.size(), 64u);
}
