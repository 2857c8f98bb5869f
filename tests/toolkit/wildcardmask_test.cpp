/*
 * Checks the path from a wildcard mask to a renamed text: a mask becomes a regex pattern, a
 * replacement's wildcards become group references, and a compiled regex applies one to the other.
 * The first two tests compare the converted strings alone, and the third runs the whole chain. The
 * rest start from raw patterns to cover empty matches, compile errors and runaway matching. The
 * tests share no state, so they can run in any order.
 */
#include "toolkit/wildcardmask.h"

#include <gtest/gtest.h>

namespace
{

QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(WildcardMaskTest, MasksBecomePatterns)
{
    const struct
    {
        const char16_t* mask;
        // A star between literals turns lazy, as in `a(.*?)b(.)c`, while one at the start or end
        // stays greedy. Surrounding quotes are dropped and become the anchors `^` and `$`.
        const char16_t* pattern;
    } cases[] = {
        {u"", u"(.*)"},
        {u"*", u"(.*)"},
        {u"**", u"(.*)(.*)"},
        {u"IMG_*", u"IMG_(.*)"},
        {u"*.jpg", u"(.*)\\.jpg"},
        {u"a*b?c", u"a(.*?)b(.)c"},
        {u"\"x*\"", u"^x(.*)$"},
        {u"\"\"", u"\"\""}, // too short to be quoted
        {u"a{2}", u"a{2}"}, // braces stay a repetition
        {u"a\\b", u"a\\\\b"},
        {u"[x]^$(1)+|", u"\\[x\\]\\^\\$\\(1\\)\\+\\|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.mask).toStdString());
        EXPECT_EQ(WildcardToRegex(S(c.mask)), S(c.pattern));
    }
    // Splitting has to come before conversion, because WildcardToRegex escapes a `|` as a literal.
    // Empty parts are dropped; converted singly, each would become `(.*)` and match everything.
    EXPECT_EQ(MasksToRegex(S(u"*.jpg|*.png")), S(u"(.*)\\.jpg|(.*)\\.png"));
    EXPECT_EQ(MasksToRegex(S(u"|*.jpg||")), S(u"(.*)\\.jpg"));
    EXPECT_EQ(MasksToRegex(QString()), QString());
    EXPECT_EQ(MaskListToRegex(S(u"a?")), S(u"a(.)"));
}

TEST(WildcardMaskTest, ReplacementsNumberTheWildcards)
{
    const struct
    {
        const char16_t* replacement;
        const char16_t* converted;
        // Tells whether a wildcard was numbered, not whether the text changed: `cost $5` gets its
        // dollar doubled yet gives false. Numbering stops at `$9`, so the last two of eleven
        // question marks stay literal.
        bool anyWildcard;
    } cases[] = {
        {u"Photo *", u"Photo $1", true},
        {u"?-*", u"$1-$2", true},
        {u"$*", u"$$$1", true},
        {u"cost $5", u"cost $$5", false},
        {u"???????????", u"$1$2$3$4$5$6$7$8$9??", true},
        {u"", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.replacement).toStdString());
        QString text = S(c.replacement);
        EXPECT_EQ(WildcardReplacementToRegex(text), c.anyWildcard);
        EXPECT_EQ(text, S(c.converted));
    }
}

TEST(WildcardMaskTest, CompiledMasksRenameByGroups)
{
    const struct
    {
        const char16_t* mask;
        const char16_t* with;
        const char16_t* name;
        bool caseSensitive;
        // A name that doesn't match comes back unchanged as a success, as in the case-sensitive
        // `img_*` row.
        const char16_t* result;
    } cases[] = {
        {u"IMG_*", u"Photo *", u"IMG_0042", false, u"Photo 0042"},
        {u"img_*", u"Photo *", u"IMG_0042", false, u"Photo 0042"},
        {u"img_*", u"Photo *", u"IMG_0042", true, u"IMG_0042"},
        {u"?-*", u"*_?", u"a-b", false, u"a_b"},                   // numbered in order, not by kind
        {u"*.jpg|*.png", u"x*", u"pic.png", false, u"x"},          // groups count across alternatives: $1 is unset
        {u"a?", u"?5", u"ab", false, u"b5"},                       // "$15" is group 1 then a '5'
        {u"\"中*\"", u"$*", u"中文名", false, u"$文名"},           // dollar kept, UTF-8 groups whole
        {u"x?y", u"[?]", u"x\U0001F600y", false, u"[\U0001F600]"}, // a '?' takes a whole character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.mask).toStdString());
        const CWildcardRegex regex = CWildcardRegex::FromMasks(S(c.mask), c.caseSensitive);
        ASSERT_TRUE(regex.IsValid()) << regex.ErrorText().toStdString();
        QString with = S(c.with);
        // Rewrites `with` in place, so it must run before Substitute. The result is ignored
        // because a replacement without wildcards is valid too.
        WildcardReplacementToRegex(with);
        const Result<RegexSubstitution> r = regex.Substitute(S(c.name), with, false);
        ASSERT_TRUE(r.Ok()) << r.Message().toStdString();
        EXPECT_EQ(r.Value().text, S(c.result));
    }
}

TEST(WildcardMaskTest, SubstituteAllStepsOverEmptyMatches)
{
    const CWildcardRegex regex = CWildcardRegex::FromPattern(S(u"x*"), true);
    const Result<RegexSubstitution> r = regex.Substitute(S(u"axxbé"), S(u"-"), true);
    ASSERT_TRUE(r.Ok());
    // The five matches are the empty one before `a`, `xx`, the empty ones before `b` and `é`, and
    // the one at the end.
    EXPECT_EQ(r.Value().text, S(u"-a--b-é-"));
    EXPECT_EQ(r.Value().replacements, 5);
}

TEST(WildcardMaskTest, BadPatternsGiveClearErrorsNotCrashes)
{
    // Braces are not escaped, so a mask can hold a broken repetition; a pattern text can be anything.
    for (const char16_t* pattern : {u"a{2,1}", u"(", u"[z-a]", u"\\"}) {
        SCOPED_TRACE(QString::fromUtf16(pattern).toStdString());
        const CWildcardRegex regex = CWildcardRegex::FromPattern(S(pattern), false);
        EXPECT_FALSE(regex.IsValid());
        EXPECT_FALSE(regex.ErrorText().isEmpty());
        EXPECT_TRUE(regex.ErrorText().contains(S(pattern)));
        EXPECT_FALSE(regex.Contains(S(u"abc")));
        const Result<RegexSubstitution> r = regex.Substitute(S(u"abc"), S(u"x"), true);
        EXPECT_FALSE(r.Ok());
        // Substituting with an invalid regex reports the compile error itself.
        EXPECT_EQ(r.Message(), regex.ErrorText());
    }
    EXPECT_FALSE(CWildcardRegex().IsValid());
}

TEST(WildcardMaskTest, RunawayBacktrackingEndsWithAnError)
{
    // The pattern compiles, so the failure can only appear while matching. With no digit to find,
    // 40 letters can be split into runs in 2^39 ways.
    const CWildcardRegex regex = CWildcardRegex::FromPattern(S(u"(a+)+\\d"), false);
    ASSERT_TRUE(regex.IsValid());
    const Result<RegexSubstitution> r = regex.Substitute(QString(40, u'a'), S(u"x"), false);
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.Message().isEmpty());
}
