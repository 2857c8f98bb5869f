/*
 * Text goes through the case conversions, and the result is compared with an expected string. Most
 * tests are tables whose rows run one after another without stopping at a failure, each traced by
 * its input. The conversions differ mainly in what starts a word or sentence and in whether
 * letters beyond ASCII take part, so many rows differ from a neighbour in just that point. Some
 * functions return a new string and others change their argument in place.
 */
#include "toolkit/casemodes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

struct CaseRow
{
    QString input;
    QString expected;
};

// Takes any callable from string to string, so a free function and a lambda around an in-place
// function share the same loop.
void ExpectRows(const std::function<QString(QString)>& convert, std::initializer_list<CaseRow> rows)
{
    for (const CaseRow& row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(convert(row.input), row.expected);
    }
}

} // namespace

TEST(CaseModesTest, FullMappingKeepsOneCodeUnitPerCharacter)
{
    // "ß" has no single-unit capital: a whole-string conversion would make it "SS" and move
    // every later position.
    EXPECT_EQ(ToUpperFull(u"straße é ǆ"_qs), u"STRAßE É Ǆ"_qs);
    // The full functions map accented and Greek letters too; the ASCII pair below leaves "é" and
    // "É" as they are.
    EXPECT_EQ(ToLowerFull(u"ÀÉÎ ΣΑ"_qs), u"àéî σα"_qs);
    EXPECT_EQ(ToUpperAscii(u"abc é"_qs), u"ABC é"_qs);
    EXPECT_EQ(ToLowerAscii(u"ABC É"_qs), u"abc É"_qs);
    // The emoji takes two UTF-16 units. Neither half has a case of its own, so the pair must come
    // through unchanged while the letters around it change.
    QString text = u"a😀b"_qs;
    MakeUpperFull(text);
    EXPECT_EQ(text, u"A😀B"_qs);
}

TEST(CaseModesTest, TitleCaseStartsWordsOnlyAfterTheTenBreakCharacters)
{
    // The apostrophe is a break, hence "Don'T" is avoided only if the word rule is read from the
    // row itself: see "don't stop". An opening brace starts a word but a closing one does not, so
    // "x{y}z" gives "X{Y}z". A digit after a break uses up the word start, which keeps "1st" from
    // becoming "1St". Letters inside a word are lowered.
    ExpectRows(TitleCase, {
                              {u""_qs, u""_qs},
                              {u"x"_qs, u"X"_qs},
                              {u"é"_qs, u"é"_qs}, // one character: ASCII mapping only
                              {u"éa"_qs, u"Éa"_qs},
                              {u"(abc)def"_qs, u"(Abc)Def"_qs},
                              {u"don't stop"_qs, u"Don't Stop"_qs},
                              {u"x{y}z"_qs, u"X{Y}z"_qs},
                              {u"HELLO wORLD"_qs, u"Hello World"_qs},
                              {u"a-b_c.d[e\tf\ng"_qs, u"A-B_C.D[E\tF\nG"_qs},
                              {u"1st,2nd 3rd"_qs, u"1st,2nd 3rd"_qs},
                          });
}

TEST(CaseModesTest, SentenceCaseCapitalisesAfterDotsOnly)
{
    // Spaces and digits are passed over until a character can take the capital, so "1st" becomes
    // "1St" here, unlike in title case. "!", "?" and ":" start nothing: in "A! B: C. d" the B and
    // C are lowered and only the d after the dot is raised.
    ExpectRows(SentenceCase, {
                                 {u""_qs, u""_qs},
                                 {u"hello. world? yes"_qs, u"Hello. World? yes"_qs},
                                 {u"  1st part"_qs, u"  1St part"_qs},
                                 {u"«x»"_qs, u"«x»"_qs}, // a character above U+007F takes the capital
                                 {u"ÉCOLE. ÉTÉ"_qs, u"École. Été"_qs},
                                 {u"A! B: C. d"_qs, u"A! b: c. D"_qs},
                             });
}

TEST(CaseModesTest, EnhancedTitleCaseKeepsSmallWordsInsideSentences)
{
    const CaseWordSet small = DefaultTitleCaseSmallWords();
    EXPECT_EQ(small.size(), 21);
    struct Row
    {
        QString input;
        // Words to be written wholly in capitals, whatever the other rules say: "usa" becomes
        // "USA" even as the last word.
        CaseWordSet capitals;
        // When true, a word already in capitals stays so; when false, "NASA" is treated like any
        // other word and becomes "Nasa".
        bool keepCapitals;
        QString expected;
    };
    // A small word stays lower after a space, a hyphen or a comma, but a colon or a dot starts a
    // new sentence. In "one - of-the_best, in town.and the end" both "of" and "the" stay small,
    // while "and" after the dot becomes "And".
    const Row rows[] = {
        {u"the lord of the rings"_qs, {}, false, u"The Lord of the Rings"_qs},
        {u"war and peace: a novel"_qs, {}, false, u"War and Peace: A Novel"_qs},
        {u"NASA and the USA"_qs, {}, true, u"NASA and the USA"_qs},
        {u"NASA and the USA"_qs, {}, false, u"Nasa and the Usa"_qs},
        {u"usa of the usa"_qs, {u"usa"_qs}, false, u"USA of the USA"_qs},
        {u"a tale of"_qs, {}, false, u"A Tale Of"_qs}, // first and last words always capitalised
        {u"one - of-the_best, in town.and the end"_qs, {}, false, u"One - of-the_Best, in Town.And the End"_qs},
        {u"  (hello) 2nd of"_qs, {}, false, u"  (Hello) 2nd Of"_qs},
        {u"...a"_qs, {}, false, u"...A"_qs},
        {u""_qs, {}, false, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(TitleCaseEnhanced(row.input, small, row.capitals, row.keepCapitals), row.expected);
    }
}

TEST(CaseModesTest, CapitaliseFirstLetterSkipsCaselessCharactersAndStopsAtDigits)
{
    ExpectRows(
        [](QString word) {
            // The function changes its argument, so the lambda works on its own copy and returns
            // that.
            CapitaliseFirstLetter(word);
            return word;
        },
        {
            {u"(hello"_qs, u"(Hello"_qs},
            {u"2nd"_qs, u"2nd"_qs},
            {u"'élan"_qs, u"'Élan"_qs},
            {u"Abc"_qs, u"ABc"_qs}, // an upper-case letter is skipped, the next letter taken
            {u"中a"_qs, u"中A"_qs},
            {u""_qs, u""_qs},
        });
}

TEST(CaseModesTest, RomanNumeralWordsChangeCaseOnlyWhenMadeOfRomanLetters)
{
    struct Row
    {
        QString input;
        RomanCase mode;
        QString expected;
    };
    // Only the letters count, not whether they form a valid number, so "civic" is raised as well.
    // A digit belongs to the word and spoils it, as in "iv2". Hyphens, brackets, the no-break
    // space and the ideographic space separate words, so each part is judged alone.
    const Row rows[] = {
        {u"chapter iv"_qs, RomanCase::Upper, u"chapter IV"_qs},
        {u"civic mix"_qs, RomanCase::Upper, u"CIVIC MIX"_qs},
        {u"iv2 ivy"_qs, RomanCase::Upper, u"iv2 ivy"_qs},
        {u"Part XII-b"_qs, RomanCase::Lower, u"Part xii-b"_qs},
        {u"vi\u00A0xi\u3000ii"_qs, RomanCase::Upper, u"VI\u00A0XI\u3000II"_qs},
        {u"viä xé"_qs, RomanCase::Upper, u"viä xé"_qs}, // non-ASCII letters belong to the word
        {u"(i)[v]"_qs, RomanCase::Upper, u"(I)[V]"_qs},
        {u"chapter iv"_qs, RomanCase::None, u"chapter iv"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(CaseRomanNumerals(row.input, row.mode), row.expected);
    }
}

TEST(CaseModesTest, ReplaceAllRespellsWithoutSearchingTheReplacementAgain)
{
    struct Row
    {
        QString text, search, replacement;
        // 0 ignores the case of A-Z, 1 asks for an exact match.
        int matchCase;
        QString expected;
    };
    // The search goes on behind the inserted text: each "a" of "aaa" becomes "aa" once, giving six
    // letters instead of an endless loop. Matches do not overlap, so "aaaa" holds "aa" twice. An
    // empty search string leaves the text alone.
    const Row rows[] = {
        {u"tvshow TV"_qs, u"TV"_qs, u"TV"_qs, 0, u"TVshow TV"_qs},
        {u"aaa"_qs, u"a"_qs, u"aa"_qs, 1, u"aaaaaa"_qs},
        {u"Éé"_qs, u"é"_qs, u"x"_qs, 0, u"Éx"_qs}, // only A-Z are folded
        {u"ABab"_qs, u"ab"_qs, u""_qs, 0, u""_qs},
        {u"ABab"_qs, u"ab"_qs, u"-"_qs, 1, u"AB-"_qs},
        {u"aaaa"_qs, u"aa"_qs, u"b"_qs, 1, u"bb"_qs},
        {u""_qs, u"a"_qs, u"b"_qs, 0, u""_qs},
        {u"abc"_qs, u""_qs, u"b"_qs, 0, u"abc"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.text + u'|' + row.search).toStdString());
        EXPECT_EQ(ReplaceAll(row.text, row.search, row.replacement, row.matchCase), row.expected);
    }
}

TEST(CaseModesTest, CharacterTests)
{
    EXPECT_TRUE(IsUpperChar(u'A'));
    EXPECT_FALSE(IsUpperChar(u'a'));
    EXPECT_FALSE(IsUpperChar(u'1'));
    EXPECT_TRUE(IsUpperChar(u'É'));
    EXPECT_FALSE(IsUpperChar(u'é'));
    EXPECT_TRUE(IsLowerChar(u'é'));
    EXPECT_FALSE(IsLowerChar(u'!'));
    EXPECT_TRUE(IsAsciiDigitChar(u'7'));
    // Unicode counts this character as a decimal digit, so a general digit test would accept it.
    EXPECT_FALSE(IsAsciiDigitChar(QChar(0x0663))); // Arabic-Indic three
    EXPECT_EQ(ToUpperChar(u'é'), QChar(u'É'));
    EXPECT_EQ(ToUpperChar(u'q'), QChar(u'Q'));
}
