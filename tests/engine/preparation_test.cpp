/*
 * Checks what is worked out once before a run: the RegEx, Replace and Case settings are turned
 * into compiled patterns, replacement texts and word sets in a context. Each test fills in the
 * criteria, calls Prepare and then inspects that context without renaming anything. Criteria have
 * to be set before Prepare, since the context is built from them at that moment.
 */
#include "support/enginefakes.h"

#include <gtest/gtest.h>

namespace
{
struct Prepared : EngineFixture
{
    NewNameContext context;
    void Prepare()
    {
        Apply();
        engine.PrepareRun(context);
    }
    // ReleaseRun goes here because the engine and the context are both still alive while this body
    // runs. It also covers a test that leaves early on a failed ASSERT.
    ~Prepared() { engine.ReleaseRun(context); }
};
} // namespace

TEST(PreparationTest, RegexV2FlagSuffixAndBadParts)
{
    struct Case
    {
        const char* match;
        const char* replace;
        size_t patterns;
        size_t replacements;
        bool invalid;
        bool firstOnly;
    };
    // The suffix /g replaces every match, and without it only the first is replaced. In ab\/g the
    // slash is escaped, so it belongs to the pattern and sets no flag. The mark (?X) separates
    // several patterns and their replacements: abc compiles and is kept, the lone bracket after it
    // fails and marks the whole set invalid, and both replacements remain. An empty match text
    // gives no pattern but is not an error.
    const Case cases[] = {
        {"a(\\d+)/g", "X$1", 1, 1, false, false},
        {"ab\\/g", "X", 1, 1, false, true},
        {"ab/x", "X", 1, 1, false, true},
        {"abc(?X)(", "1(?X)2", 1, 2, true, true},
        {"(", "", 0, 1, true, true},
        {"", "x", 0, 1, false, true},
        // A flag suffix after a slash at the very start leaves an empty pattern.
        {"/g", "X", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        Prepared p;
        p.criteria.regexMatch = QString::fromLatin1(c.match);
        p.criteria.regexReplace = QString::fromLatin1(c.replace);
        p.Prepare();
        EXPECT_EQ(p.context.regexPatterns.size(), c.patterns);
        EXPECT_EQ(p.context.regexReplacements.size(), c.replacements);
        EXPECT_EQ(p.context.regexInvalid, c.invalid);
        // Cases without a compiled pattern have no flags to look at.
        if (!p.context.regexPatterns.empty()) {
            const bool firstOnly = (p.context.regexPatterns[0].second & boost::regex_constants::format_first_only) != 0;
            EXPECT_EQ(firstOnly, c.firstOnly);
        }
    }
}

TEST(PreparationTest, SimpleRegexTurnsPlaceholdersIntoGroups)
{
    Prepared p;
    p.criteria.regexSimple = 1;
    p.criteria.regexMatch = QStringLiteral("%1-%2");
    p.criteria.regexReplace = QStringLiteral("%2-%1");
    p.Prepare();
    ASSERT_EQ(p.context.regexPatterns.size(), 1u);
    // The last placeholder is greedy and the one before it is lazy, so a-b-c splits into a and
    // b-c. The literal dash is escaped in the pattern and in the replacement.
    EXPECT_EQ(p.context.regexPatterns[0].first.str(), L"(?<1>.+?)\\-(?<2>.+)");
    EXPECT_EQ(p.context.regexReplacements, (std::vector<std::wstring>{L"${2}\\-${1}"}));
    // With this flag text outside the match is not copied, so the result consists of the
    // replacement alone.
    EXPECT_NE(p.context.regexPatterns[0].second & boost::regex_constants::format_no_copy, 0);
}

TEST(PreparationTest, PlainRegexCompilesWithPcreAndReportsBadPatterns)
{
    Prepared good;
    good.criteria.regexV2 = 0;
    good.criteria.regexMatch = QStringLiteral("(.*)-(.*)");
    good.Prepare();
    // With regexV2 off the compiled pattern is kept in regexPcre. A bad pattern leaves it empty
    // and sets regexInvalid.
    EXPECT_TRUE(good.context.regexPcre);
    EXPECT_FALSE(good.context.regexInvalid);

    Prepared bad;
    bad.criteria.regexV2 = 0;
    bad.criteria.regexMatch = QStringLiteral("(a");
    bad.Prepare();
    EXPECT_FALSE(bad.context.regexPcre);
    EXPECT_TRUE(bad.context.regexInvalid);
}

TEST(PreparationTest, ReplaceListModeBuildsOneAlternationWithConditionals)
{
    struct Case
    {
        const char* text;
        const char* with;
        const char* pattern;
        const char* format;
    };
    // Each item becomes a numbered group, and the format picks the text of the group that matched.
    // When replacements run out the last one is used again, so c also gets 2. The prefixes start,
    // end and last apply to every item; last adds a lookahead that refuses a match if the item
    // occurs again later. In a||b the empty item is skipped together with its replacement, so b
    // becomes group 2 but gets 3.
    const Case cases[] = {
        {"a|b|c", "1|2", "(a)|(b)|(c)", "(?{1}1)(?{2}2)(?{3}2)"},
        {"\\start\\a|b", "x|y", "(^a)|(^b)", "(?{1}x)(?{2}y)"},
        {"\\end\\a|b", "x", "(a$)|(b$)", "(?{1}x)(?{2}x)"},
        {"\\last\\a.|b", "x", "(a\\.(?!.*a\\.))|(b(?!.*b))", "(?{1}x)(?{2}x)"},
        {"a||b", "1|2|3", "(a)|(b)", "(?{1}1)(?{2}3)"},
        // A colon in a replacement is literal, not the start of the conditional's "else" branch.
        {"a|b", "x:y|z", "(a)|(b)", "(?{1}x\\:y)(?{2}z)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Prepared p;
        p.criteria.replaceEnabled = 1;
        p.criteria.replaceText = QString::fromLatin1(c.text);
        p.criteria.replaceWith = QString::fromLatin1(c.with);
        p.Prepare();
        ASSERT_TRUE(p.context.replaceAlternation.has_value());
        EXPECT_EQ(p.context.replaceAlternation->str(), c.pattern);
        EXPECT_EQ(p.context.replaceFormat, c.format);
    }
}

TEST(PreparationTest, ReplaceRegexAndWildcardModesCompileWidePatterns)
{
    Prepared regex;
    regex.criteria.replaceEnabled = 1;
    regex.criteria.replaceText = QStringLiteral("\\regex\\(\\d+)");
    regex.criteria.replaceWith = QStringLiteral("<$1>");
    regex.Prepare();
    ASSERT_EQ(regex.context.replacePatterns.size(), 1u);
    // In this mode the replacement is passed on as written, so $1 still refers to the group.
    EXPECT_EQ(regex.context.replaceTexts, (std::vector<std::wstring>{L"<$1>"}));

    Prepared wildcard;
    wildcard.criteria.replaceEnabled = 1;
    wildcard.criteria.replaceText = QStringLiteral("*.txt|*.log");
    wildcard.criteria.replaceWith = QStringLiteral("*.bak");
    wildcard.Prepare();
    EXPECT_EQ(wildcard.context.replacePatterns.size(), 2u);
    // The star in the replacement becomes $1, the text that the star in the pattern matched. The
    // single replacement serves both patterns.
    EXPECT_EQ(wildcard.context.replaceTexts, (std::vector<std::wstring>{L"$1.bak", L"$1.bak"}));

    // A pattern that does not compile drops what was prepared before it.
    Prepared bad;
    bad.criteria.replaceEnabled = 1;
    bad.criteria.replaceText = QStringLiteral("\\regex\\(");
    bad.Prepare();
    EXPECT_TRUE(bad.context.replacePatterns.empty());

    // Nothing is prepared for an inactive Replace panel.
    Prepared off;
    off.criteria.replaceText = QStringLiteral("a|b");
    off.Prepare();
    EXPECT_FALSE(off.context.replaceAlternation.has_value());
}

TEST(PreparationTest, CaseExceptionTags)
{
    Prepared enhanced;
    enhanced.criteria.caseMode = CaseMode::TitleEnhanced;
    enhanced.criteria.caseExceptions = QStringLiteral("<rnup>:USA:$USB:$$x");
    enhanced.Prepare();
    EXPECT_EQ(enhanced.context.romanCase, RomanCase::Upper);
    // Tags such as <rnup> are settings and do not stay in the list. In this mode a leading $ marks
    // a title word: the upper-case $USB is stored in lower case among the upper words. A doubled
    // $$ stands for a plain dollar sign, so $$x is an ordinary exception $x.
    EXPECT_EQ(enhanced.context.caseExceptions, (QStringList{QStringLiteral("USA"), QStringLiteral("$x")}));
    EXPECT_EQ(enhanced.context.titleUpperWords, QSet<QString>{QStringLiteral("usb")});
    EXPECT_EQ(enhanced.context.titleLowerWords.size(), 21);

    Prepared other;
    other.criteria.caseMode = CaseMode::Lower;
    other.criteria.caseExceptions = QStringLiteral("<rnup>:USA:$USB:$$x:<rnlo>");
    other.Prepare();
    // Of two tags for Roman numerals the later one wins. Outside the enhanced title mode the
    // dollar sign has no special meaning, so $USB and $$x stay as typed.
    EXPECT_EQ(other.context.romanCase, RomanCase::Lower);
    EXPECT_EQ(other.context.caseExceptions,
              (QStringList{QStringLiteral("USA"), QStringLiteral("$USB"), QStringLiteral("$$x")}));

    Prepared cleared;
    cleared.criteria.caseMode = CaseMode::TitleEnhanced;
    cleared.criteria.caseExceptions = QStringLiteral("<clear>:<ic>:$of");
    cleared.Prepare();
    // The tag <clear> drops the 21 default words seen above, which leaves just the word given
    // here. It goes to the lower words because it is written in lower case.
    EXPECT_EQ(cleared.context.titleLowerWords, QSet<QString>{QStringLiteral("of")});
    EXPECT_TRUE(cleared.context.titleClearDefaults);
    EXPECT_TRUE(cleared.context.titleIgnoreCase);
}
