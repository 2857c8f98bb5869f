#include "engine/regexescape.h"

#include "enginefakes.h"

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
    EscapeRegexChars(text);
    ApplyCaseEscapes(text);
    EXPECT_EQ(text, QStringLiteral("\\U\\\\1"));

    // A typed literal backslash before U (\\U) ends as an escaped backslash followed by U.
    text = QStringLiteral("\\\\U");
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
        int code;
        const char* rest;
    };
    const Case cases[] = {
        {"\\last\\abc", 2, "abc"},
        {"\\first\\x", 1, "x"},
        {"\\start\\x", 3, "x"},
        {"\\end\\x", 4, "x"},
        {"\\second\\x", 5, "x"},
        {"\\ninth\\x", 12, "x"},
        {"\\Last\\abc", 0, "\\Last\\abc"},
        {"\\\\abc", 0, "\\\\abc"},
        {"\\ab", 0, "\\ab"},
        {"abc", 0, "abc"},
        {"\\tenth\\x", 0, "\\tenth\\x"},
        {"\\first", 0, "\\first"},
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
