/*
 * Checks the helpers that prepare typed text for a regular expression: escaping, bringing back
 * case escapes, and taking off a leading keyword. They change the string they are given, so the
 * checks look at the text left behind as well as at the returned value. Order matters for the
 * first two: ApplyCaseEscapes works on text that EscapeRegexChars has already escaped.
 */
#include "engine/regexescape.h"

#include "support/enginefakes.h"

#include <gtest/gtest.h>

TEST(RegexEscapeTest, EscapesTheFifteenMetacharactersOnly)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* escaped;
    };
    const Case cases[] = {
        {u"a.b(c)|d*", u"a\\.b\\(c\\)\\|d\\*"},
        {u"50%", u"50%"},
        {u"-[]/{}()*+?.\\^$|", u"\\-\\[\\]\\/\\{\\}\\(\\)\\*\\+\\?\\.\\\\\\^\\$\\|"},
        {u"日本語.txt", u"日本語\\.txt"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EscapeRegexChars(text);
        EXPECT_EQ(text, QString::fromUtf16(c.escaped));
    }
}

TEST(RegexEscapeTest, CaseEscapesSurviveEscapingButTypedBackslashesStayLiteral)
{
    // A typed \U\1: the case escape comes back, the backslash before 1 stays escaped.
    QString text = QStringLiteral("\\U\\1");
    // Escaping doubles both backslashes; the next step then turns only the pair before U back into
    // one.
    EscapeRegexChars(text);
    ApplyCaseEscapes(text);
    EXPECT_EQ(text, QStringLiteral("\\U\\\\1"));

    // A typed literal backslash before U (\\U) ends as an escaped backslash followed by U.
    text = QStringLiteral("\\\\U");
    // Two typed backslashes become four here, and two are left at the end.
    EscapeRegexChars(text);
    ApplyCaseEscapes(text);
    EXPECT_EQ(text, QStringLiteral("\\\\U"));

    text = QStringLiteral("plain%1");
    ApplyCaseEscapes(text);
    EXPECT_EQ(text, QStringLiteral("plain%1"));
}

TEST(RegexEscapeTest, OccurrencePrefixIsAnExactLowerCaseWord)
{
    struct Case
    {
        const char* text;
        Occurrence code;
        const char* rest;
    };
    // A prefix needs a known word in lower case and a closing backslash. Otherwise the result is
    // Every and the text stays complete, as with \first, which has no second backslash.
    const Case cases[] = {
        {"\\last\\abc", Occurrence::Last, "abc"},
        {"\\first\\x", Occurrence::First, "x"},
        {"\\start\\x", Occurrence::Start, "x"},
        {"\\end\\x", Occurrence::End, "x"},
        {"\\second\\x", Occurrence::Second, "x"},
        {"\\ninth\\x", Occurrence::Ninth, "x"},
        {"\\Last\\abc", Occurrence::Every, "\\Last\\abc"},
        {"\\\\abc", Occurrence::Every, "\\\\abc"},
        {"\\ab", Occurrence::Every, "\\ab"},
        {"abc", Occurrence::Every, "abc"},
        {"\\tenth\\x", Occurrence::Every, "\\tenth\\x"},
        {"\\first", Occurrence::Every, "\\first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ParseOccurrencePrefix(text), c.code);
        EXPECT_EQ(text, QString::fromLatin1(c.rest));
    }
}

TEST(RegexEscapeTest, RegexPrefixIsRemovedOnlyWhenPresent)
{
    QString text = QStringLiteral("\\regex\\a+");
    EXPECT_TRUE(HasRegexPrefix(text));
    EXPECT_EQ(text, QStringLiteral("a+"));
    text = QStringLiteral("\\Regex\\a+");
    EXPECT_FALSE(HasRegexPrefix(text));
    EXPECT_EQ(text, QStringLiteral("\\Regex\\a+"));
}
