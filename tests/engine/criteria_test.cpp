// The criteria one by one: criteria values and names in, exact new names out.
#include "support/enginefakes.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace
{
// One trial: settings put on a fresh fixture, a name, and the new name that must come out,
// extension included.
struct Case
{
    const char* label;
    std::function<void(KorvaneCriteria&, EngineOptions&)> set;
    QString name;
    QString expected;
};

// Each case gets an engine fixture of its own, so a setting made for one case cannot reach the
// next. EXPECT lets the remaining cases run on after a failure, and the trace says which label
// failed.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineFixture f;
        c.set(f.criteria, f.options);
        EXPECT_EQ(f.RunOne(c.name), c.expected);
    }
}
} // namespace

// Three ways of matching share these fields. The plain one runs when regexV2 is 0 and writes its
// references as \1; v2 runs when that field is left alone, since it is on by default, and writes
// $1; regexSimple replaces the pattern language by placeholders such as %1. The extension is set
// aside before the match and put back after it; one case below lets the pattern see it as well.
TEST(CriteriaTest, RegEx)
{
    RunCases({
        {"pcre swaps groups",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             // Greedy groups around the hyphen: on ab-cd the first takes ab and the second cd, so
             // the replacement gives cd-ab and .txt follows again.
             c.regexMatch = QStringLiteral("(.*)-(.*)");
             c.regexReplace = QStringLiteral("\\2-\\1");
         },
         QStringLiteral("ab-cd.txt"), QStringLiteral("cd-ab.txt")},
        {"pcre without a match keeps the name",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             // The name ab-cd has no x, so there is no match. The name must then stay instead of
             // becoming the replacement with an empty group.
             c.regexMatch = QStringLiteral("x(\\d)");
             c.regexReplace = QStringLiteral("\\1");
         },
         QStringLiteral("ab-cd.txt"), QStringLiteral("ab-cd.txt")},
        {"pcre keeps a reference to a group that was not captured",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             c.regexMatch = QStringLiteral("(a)(b)");
             // The pattern has two groups. From ab come b and a, and the reference to a third
             // group, which does not exist, stays in the name as the text \3.
             c.regexReplace = QStringLiteral("\\2\\1\\3");
         },
         QStringLiteral("ab.txt"), QStringLiteral("ba\\3.txt")},
        {"pcre with the extension in the subject appends the extension again",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             // The matcher now sees a.txt as a whole and group 1 holds it all; the extension is
             // still added afterwards, which gives a.txt.txt.
             c.regexIncludeExtension = 1;
             c.regexMatch = QStringLiteral("(.*)");
             c.regexReplace = QStringLiteral("\\1");
         },
         QStringLiteral("a.txt"), QStringLiteral("a.txt.txt")},
        {"pcre substitutes a group of more than 255 bytes whole",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             // The letter é takes two bytes in UTF-8, so group 1 is 400 bytes long. A length kept
             // in one byte would cut it short.
             c.regexMatch = QStringLiteral("(.*)-x");
             c.regexReplace = QStringLiteral("\\1");
         },
         QString(200, QChar(u'é')) + QStringLiteral("-x.txt"), QString(200, QChar(u'é')) + QStringLiteral(".txt")},
        {"v2 replaces the first match only",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             // In a1a22 the first match is a1 and becomes its digit in angle brackets. The a22
             // behind it is kept: v2 changes the matched part and leaves the rest of the name.
             c.regexMatch = QStringLiteral("a(\\d+)");
             c.regexReplace = QStringLiteral("<$1>");
         },
         QStringLiteral("a1a22.txt"), QStringLiteral("<1>a22.txt")},
        {"v2 with /g replaces every match",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             // The trailing /g is an option and not part of the pattern: a1 and a22 are both
             // replaced, each with its own digits.
             c.regexMatch = QStringLiteral("a(\\d+)/g");
             c.regexReplace = QStringLiteral("<$1>");
         },
         QStringLiteral("a1a22.txt"), QStringLiteral("<1><22>.txt")},
        {"v2 with /i matches ignoring case",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexMatch = QStringLiteral("ABC/i");
             c.regexReplace = QStringLiteral("x");
         },
         QStringLiteral("abc.txt"), QStringLiteral("x.txt")},
        {"v2 patterns run one after another, the last replacement serving the rest",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             // The (?X) mark splits both texts into lists, here three patterns but two
             // replacements. The a becomes 1, b becomes 2, and c, with no replacement of its own,
             // takes the last one, 2 again: 122.
             c.regexMatch = QStringLiteral("a(?X)b(?X)c");
             c.regexReplace = QStringLiteral("1(?X)2");
         },
         QStringLiteral("abc.txt"), QStringLiteral("122.txt")},
        {"v2 case escapes",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexMatch = QStringLiteral("(\\w+) (\\w+)");
             // \U raises what follows up to \E: group 1 gives BIG, and cat after the \E keeps its
             // case.
             c.regexReplace = QStringLiteral("\\U$1\\E $2");
         },
         QStringLiteral("big cat.txt"), QStringLiteral("BIG cat.txt")},
        {"v2 POSIX extended syntax",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             // (?e) in front picks the syntax and is not matched itself. The a+ takes the whole
             // run aaa, which leaves xb.
             c.regexMatch = QStringLiteral("(?e)a+");
             c.regexReplace = QStringLiteral("x");
         },
         QStringLiteral("aaab.txt"), QStringLiteral("xb.txt")},
        {"v2 POSIX basic syntax",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             // After (?b) an interval is written with backslashes before its braces. It takes
             // exactly two of the three letters, so one a is left: xab.
             c.regexMatch = QStringLiteral("(?b)a\\{2\\}");
             c.regexReplace = QStringLiteral("x");
         },
         QStringLiteral("aaab.txt"), QStringLiteral("xab.txt")},
        {"simple placeholders",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexSimple = 1;
             // On ab-cd-ef the first placeholder stops at the first hyphen and takes ab; the last
             // takes the rest, cd-ef. A greedy first one would give ef-ab-cd.
             c.regexMatch = QStringLiteral("%1-%2");
             c.regexReplace = QStringLiteral("%2-%1");
         },
         QStringLiteral("ab-cd-ef.txt"), QStringLiteral("cd-ef-ab.txt")},
        {"simple keeps metacharacters literal",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexSimple = 1;
             // The parentheses are plain characters here, so %1 takes y. The x in front does not
             // come into the new name: the filled replacement stands alone.
             c.regexMatch = QStringLiteral("(%1)");
             c.regexReplace = QStringLiteral("[%1]");
         },
         QStringLiteral("x(y).txt"), QStringLiteral("[y].txt")},
        {"v2 matches characters, not the bytes of their UTF-8 form",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             // Of é, l, 中 and 文, group 1 takes é and group 2 takes l中; the fourth character is not
             // matched and stays at the end. Counted in bytes, the first group would cut é in two.
             c.regexMatch = QStringLiteral("^(.)(.{2})");
             c.regexReplace = QStringLiteral("$2_$1");
         },
         QStringLiteral("\u00e9l\u4e2d\u6587.txt"), QStringLiteral("l\u4e2d_\u00e9\u6587.txt")},
        {"simple placeholders split between characters",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexSimple = 1;
             // With nothing between the placeholders the first takes one character, 中, and the
             // last takes 文名, so swapping them gives 文名中.
             c.regexMatch = QStringLiteral("%1%2");
             c.regexReplace = QStringLiteral("%2%1");
         },
         QStringLiteral("\u4e2d\u6587\u540d.txt"), QStringLiteral("\u6587\u540d\u4e2d.txt")},
        {"pcre pattern that backtracks without end fails for the name",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             // The nested repeats let the forty letters be divided in a huge number of ways, and
             // the final ! rules out each of them. The matcher must give up, and the name then
             // stays as it was instead of turning into x.
             c.regexMatch = QStringLiteral("^(\\w+\\s?)*$");
             c.regexReplace = QStringLiteral("x");
         },
         QString(40, u'a') + QStringLiteral("!"), QString(40, u'a') + QStringLiteral("!")},
        {"inactive panel",
         [](KorvaneCriteria& c, EngineOptions&) {
             // No box is ticked here. The case relies on the fixture's criteria starting with the
             // box off; a default-built KorvaneCriteria has it on, and a would become b.
             c.regexMatch = QStringLiteral("a");
             c.regexReplace = QStringLiteral("b");
         },
         QStringLiteral("a.txt"), QStringLiteral("a.txt")},
    });
}

TEST(CriteriaTest, Name)
{
    // Builds a case's setter from a mode and its text. What the text means depends on the mode:
    // Keep ignores it, Fixed takes it as the name, and the padding and date modes read it as two
    // halves around a greater-than sign.
    const auto mode = [](NameMode m, const char* fixed) {
        // Captures copies, since it is called after the outer lambda has returned; the text is a
        // string literal and so still there.
        return [m, fixed](KorvaneCriteria& c, EngineOptions&) {
            c.nameEnabled = 1;
            c.nameMode = m;
            c.nameFixed = QString::fromUtf8(fixed);
        };
    };
    // Padding 4>0 means width 4 filled with 0: file7 becomes file0007. With 3>x the 12 in a12b
    // becomes x12, and a name without digits stays. The date is found behind other text, read as
    // day.month.year and written as 2021-03-04, with the x in front kept. Reversing works on
    // characters, not UTF-16 units: turning the units round would swap the halves of a surrogate
    // pair.
    RunCases({
        {"keep", mode(NameMode::Keep, "x"), QStringLiteral("a.txt"), QStringLiteral("a.txt")},
        {"remove", mode(NameMode::Remove, ""), QStringLiteral("a.txt"), QStringLiteral(".txt")},
        {"fixed", mode(NameMode::Fixed, "new"), QStringLiteral("a.txt"), QStringLiteral("new.txt")},
        {"reverse", mode(NameMode::Reverse, ""), QStringLiteral("abc.txt"), QStringLiteral("cba.txt")},
        {"reverse keeps a character outside the basic plane whole", mode(NameMode::Reverse, ""),
         QStringLiteral("a\U0001F600b\U00020BB7.txt"), QStringLiteral("\U00020BB7b\U0001F600a.txt")},
        {"pad number", mode(NameMode::PadDigits, "4>0"), QStringLiteral("file7.txt"), QStringLiteral("file0007.txt")},
        {"pad number with fill", mode(NameMode::PadDigits, "3>x"), QStringLiteral("a12b"), QStringLiteral("ax12b")},
        {"pad without digits", mode(NameMode::PadDigits, "4>0"), QStringLiteral("abc"), QStringLiteral("abc")},
        {"reformat a date", mode(NameMode::ReformatDate, "%d.%m.%Y>%Y-%m-%d"), QStringLiteral("x 04.03.2021.txt"),
         QStringLiteral("x 2021-03-04.txt")},
    });
}

TEST(CriteriaTest, NameFixedTextTakesTheClipboard)
{
    EngineFixture f;
    f.criteria.nameEnabled = 1;
    f.criteria.nameMode = NameMode::Fixed;
    // The tag is filled in for each run, so the same criteria give another name once the clipboard
    // has changed.
    f.criteria.nameFixed = QStringLiteral("<clip>-x");
    f.clipboard.text = QStringLiteral("Holiday");
    EXPECT_EQ(f.RunOne(QStringLiteral("a.jpg")), QStringLiteral("Holiday-x.jpg"));
    f.clipboard.text.clear();
    // An empty clipboard leaves nothing in the tag's place; the text around it stays.
    EXPECT_EQ(f.RunOne(QStringLiteral("a.jpg")), QStringLiteral("-x.jpg"));
}

TEST(CriteriaTest, Replace)
{
    // Ignoring case and replacing everywhere are what a case gets by default; it passes 1 to turn
    // on match case or the first-only box.
    const auto replace = [](const char* text, const char* with, int matchCase = 0, int first = 0) {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.replaceEnabled = 1;
            c.replaceText = QString::fromUtf8(text);
            c.replaceWith = QString::fromUtf8(with);
            c.replaceMatchCase = matchCase;
            c.replaceFirstOnly = first;
        };
    };
    // Three o, at positions 2, 4 and 6, so that a result shows which of them was changed.
    const QString name = QStringLiteral("xoxoxo.txt");
    // A word between backslashes at the start of the search text picks the match: second changes
    // position 4, fourth finds nothing among three, and start changes nothing because the name
    // begins with x. A text with bars is a list whose items are paired with the replacements by
    // position: in abcab a gives 1, b gives 2, and c, the third, takes the last replacement, 2,
    // hence 12212. In a wildcard replacement the star puts back what the star in the search text
    // found, so 0042 stays.
    RunCases({
        {"every", replace("o", "0"), name, QStringLiteral("x0x0x0.txt")},
        {"first box", replace("o", "0", 0, 1), name, QStringLiteral("x0xoxo.txt")},
        {"first word", replace("\\first\\o", "0"), name, QStringLiteral("x0xoxo.txt")},
        {"last", replace("\\last\\o", "0"), name, QStringLiteral("xoxox0.txt")},
        {"start", replace("\\start\\o", "0"), name, name},
        {"end", replace("\\end\\o", "0"), name, QStringLiteral("xoxox0.txt")},
        {"second", replace("\\second\\o", "0"), name, QStringLiteral("xox0xo.txt")},
        {"fourth of three", replace("\\fourth\\o", "0"), name, name},
        {"ignoring case", replace("O", "0"), name, QStringLiteral("x0x0x0.txt")},
        {"match case", replace("O", "0", 1), name, name},
        {"list", replace("a|b|c", "1|2"), QStringLiteral("abcab.txt"), QStringLiteral("12212.txt")},
        {"list keeps a colon", replace("a|b", "x:y|z"), QStringLiteral("ab.txt"), QStringLiteral("x:yz.txt")},
        {"list at the start", replace("\\start\\a|b", "X|Y"), QStringLiteral("bab.txt"), QStringLiteral("Yab.txt")},
        {"list first only", replace("\\first\\a|b", "X|Y"), QStringLiteral("bab.txt"), QStringLiteral("Yab.txt")},
        {"regex", replace("\\regex\\(\\d+)", "<$1>"), QStringLiteral("a12b3.txt"), QStringLiteral("a<12>b<3>.txt")},
        {"regex first", replace("\\first\\\\regex\\\\d", "#"), QStringLiteral("a1b2.txt"), QStringLiteral("a#b2.txt")},
        {"regex ignoring case", replace("\\regex\\AB", "x"), QStringLiteral("ab.txt"), QStringLiteral("x.txt")},
        {"regex replacement keeps a backslash", replace("\\regex\\b", "x\\y$$"), QStringLiteral("abc.txt"),
         QStringLiteral("ax\\y$c.txt")},
        // A pattern that would backtrack without end is given up; the name stays as it was.
        {"regex that backtracks without end", replace("\\regex\\(a*)*b", "x"), QString(60, u'a'), QString(60, u'a')},
        {"wildcard", replace("IMG_*", "Photo *"), QStringLiteral("IMG_0042.jpg"), QStringLiteral("Photo 0042.jpg")},
        {"wildcard list with fewer replacements", replace("a?|b?", "x?"), QStringLiteral("a1.jpg"),
         QStringLiteral("x1.jpg")},
        {"inactive",
         [](KorvaneCriteria& c, EngineOptions&) {
             // Both texts are filled in but the box is not ticked, and the name has to stay.
             c.replaceText = QStringLiteral("o");
             c.replaceWith = QStringLiteral("0");
         },
         name, name},
    });
}

TEST(CriteriaTest, ReplaceAndRegExListsKeepALeadingByteOrderMark)
{
    // A name may begin with U+FEFF (files written elsewhere often do); the paths that hand the name to
    // the pattern library and back keep it, whether or not the rule changed anything.
    const QString bom(QChar(0xFEFF));
    const auto replace = [](const char* text, const char* with) {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.replaceEnabled = 1;
            c.replaceText = QString::fromUtf8(text);
            c.replaceWith = QString::fromUtf8(with);
        };
    };
    const auto regexList = [](const char* match, const char* with) {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.regexEnabled = 1;
            c.regexV2 = 1;
            c.regexMatch = QString::fromUtf8(match);
            c.regexReplace = QString::fromUtf8(with);
        };
    };
    // The letters behind the mark change as they would without it: with a|b to 1|2, ab becomes 12.
    // Two marks in a row must both come through, so dropping one at a conversion shows as a
    // difference. The mark is invisible when printed; the labels tell which case failed.
    RunCases({
        {"list, no match", replace("x|y", "1|2"), bom + QStringLiteral("ab.txt"), bom + QStringLiteral("ab.txt")},
        {"list, a match", replace("a|b", "1|2"), bom + QStringLiteral("ab.txt"), bom + QStringLiteral("12.txt")},
        {"regex", replace("\\regex\\(\\d+)", "<$1>"), bom + QStringLiteral("a12.txt"),
         bom + QStringLiteral("a<12>.txt")},
        {"wildcard", replace("IMG_*", "Photo *"), bom + QStringLiteral("IMG_1.jpg"),
         bom + QStringLiteral("Photo 1.jpg")},
        {"two marks", replace("a|b", "1|2"), bom + bom + QStringLiteral("a.txt"), bom + bom + QStringLiteral("1.txt")},
        {"RegEx list", regexList("a", "1"), bom + QStringLiteral("ab.txt"), bom + QStringLiteral("1b.txt")},
    });
}

TEST(CriteriaTest, ReplaceExpandsTheClipboardInItsTextsAndInTheResult)
{
    EngineFixture f;
    f.criteria.replaceEnabled = 1;
    f.criteria.replaceText = QStringLiteral("x");
    // The x in axb is replaced by what the clipboard holds, Y, and not by the tag's own text.
    f.criteria.replaceWith = QStringLiteral("<clip>");
    f.clipboard.text = QStringLiteral("Y");
    EXPECT_EQ(f.RunOne(QStringLiteral("axb.txt")), QStringLiteral("aYb.txt"));
    // The clipboard holds the tag itself: one tag stays instead of an endless expansion.
    f.clipboard.text = QStringLiteral("<clip>");
    EXPECT_EQ(f.RunOne(QStringLiteral("axb.txt")), QStringLiteral("a<clip>b.txt"));
}

TEST(CriteriaTest, CharacterTranslationsTakeTheFirstPairThatMatches)
{
    struct TranslationCase
    {
        // The order counts: it decides which pair wins where two of them match at the same
        // character.
        QList<std::pair<QString, QString>> pairs;
        QString name;
        QString expected;
    };
    // With ab first, aab gives y for its first letter, as aa is no match, then x for ab: yx. With
    // a first, a wins at both places and ab is never reached: yyb. An empty search text matches
    // nowhere, and a replacement may be longer than what it replaces.
    const TranslationCase cases[] = {
        {{{QStringLiteral("ab"), QStringLiteral("x")}, {QStringLiteral("a"), QStringLiteral("y")}},
         QStringLiteral("aab"),
         QStringLiteral("yx")},
        {{{QStringLiteral("a"), QStringLiteral("y")}, {QStringLiteral("ab"), QStringLiteral("x")}},
         QStringLiteral("aab"),
         QStringLiteral("yyb")},
        {{{QString(), QStringLiteral("y")}}, QStringLiteral("aab"), QStringLiteral("aab")},
        {{{QStringLiteral("ä"), QStringLiteral("ae")}}, QStringLiteral("bär"), QStringLiteral("baer")},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture f;
        f.criteria.characterTranslation = 1;
        // Each text goes in twice, as entered and as matched, with usable set to 1, so these pairs
        // work without PrepareCharacterTranslations.
        for (const auto& [from, to] : c.pairs)
            f.criteria.translations.append(TRANSLATIONPAIR{from, to, from, to, 1});
        EXPECT_EQ(f.RunOne(c.name + QStringLiteral(".txt")), c.expected + QStringLiteral(".txt"));
    }
    // The texts as entered are character lists; a pair with an invalid list is not used.
    QList<TRANSLATIONPAIR> prepared{TRANSLATIONPAIR{QStringLiteral("a,42"), QStringLiteral("065"), {}, {}, 0},
                                    TRANSLATIONPAIR{QStringLiteral("999"), QStringLiteral("x"), {}, {}, 1}};
    // Fills the matched texts from the entered ones and sets usable both ways: the first pair goes
    // from 0 to 1, the second from 1 to 0.
    PrepareCharacterTranslations(prepared);
    // The comma separates characters. A single a stands for itself, and the two digits 42 are a
    // hexadecimal code: 0x42 is B.
    EXPECT_EQ(prepared[0].fromMatched, QStringLiteral("aB"));
    // Three digits are a decimal code: 65 is A.
    EXPECT_EQ(prepared[0].toMatched, QStringLiteral("A"));
    EXPECT_EQ(prepared[0].usable, 1);
    // The code 999 is not accepted, which rules out the whole pair, its valid x included.
    EXPECT_EQ(prepared[1].usable, 0);

    // A pair that is not usable never matches.
    EngineFixture f;
    f.criteria.characterTranslation = 1;
    // The matched texts are filled in, so usable alone keeps a from turning into b.
    f.criteria.translations.append(TRANSLATIONPAIR{"a", "b", "a", "b", 0});
    EXPECT_EQ(f.RunOne(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
}

// One rule reads a pair wherever it is stored: the favourites file's values and the dialog's lines.
TEST(CriteriaTest, ATranslationPairIsSplitAtItsFirstEquals)
{
    // The pair is absent where the text is no pair at all, which is not the same as a pair of two
    // empty texts.
    struct Case
    {
        QString text;
        std::optional<std::pair<QString, QString>> pair;
    };
    // The first equals sign is the border: a=b=c gives a and b=c. Either side may be empty, and
    // spaces, commas and a carriage return stay as they are, since nothing is trimmed here.
    // Without an equals sign, in the empty text too, there is no pair.
    const Case cases[] = {
        {QStringLiteral("a=b"), {{"a", "b"}}},
        {QStringLiteral("ä,ö=ae,oe"), {{QStringLiteral("ä,ö"), "ae,oe"}}},
        {QStringLiteral("a=b=c"), {{"a", "b=c"}}},
        {QStringLiteral("a="), {{"a", ""}}},
        {QStringLiteral("=x"), {{"", "x"}}},
        {QStringLiteral("="), {{"", ""}}},
        {QStringLiteral(" a = b "), {{" a ", " b "}}},
        {QStringLiteral("a\r=b"), {{"a\r", "b"}}},
        {QStringLiteral("no equals"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<TRANSLATIONPAIR> pair = ParseTranslationPair(c.text);
        // Stops the test on a mismatch, as the lines below read both pairs.
        ASSERT_EQ(pair.has_value(), c.pair.has_value());
        if (!pair)
            continue;
        EXPECT_EQ(pair->from, c.pair->first);
        EXPECT_EQ(pair->to, c.pair->second);
        // Parsing leaves the matched texts empty and usable at 0: a parsed pair changes no name
        // until PrepareCharacterTranslations has run over it.
        EXPECT_TRUE(pair->fromMatched.isEmpty() && pair->toMatched.isEmpty());
        EXPECT_EQ(pair->usable, 0);
        // What was read is written back as it was.
        EXPECT_EQ(TranslationPairText(*pair), c.text);
    }
}

TEST(CriteriaTest, Case)
{
    // The exceptions are words in their wanted spelling and default to none; a $ in front of a
    // word and the rnup tag are special entries among them.
    const auto caseMode = [](CaseMode m, const char* exceptions = "") {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.caseEnabled = 1;
            c.caseMode = m;
            c.caseExceptions = QString::fromUtf8(exceptions);
        };
    };
    // The extension keeps its case throughout, and ß stays as it is instead of becoming SS. Title
    // starts a new word after a space, a hyphen and an underscore, Sentence after a full stop. The
    // enhanced title leaves of and the in lower case inside the name but not at its start.
    // Exceptions are laid over the result of the mode, even when the mode changes nothing:
    // mcdonald and MCDONALD both become McDonald, and iv becomes IV.
    RunCases({
        {"lower", caseMode(CaseMode::Lower), QStringLiteral("MiXeD ÄÖ.TXT"), QStringLiteral("mixed äö.TXT")},
        {"upper", caseMode(CaseMode::Upper), QStringLiteral("straße.txt"), QStringLiteral("STRAßE.txt")},
        {"title", caseMode(CaseMode::Title), QStringLiteral("the big-cat_x.txt"), QStringLiteral("The Big-Cat_X.txt")},
        {"sentence", caseMode(CaseMode::Sentence), QStringLiteral("HELLO. WORLD.txt"),
         QStringLiteral("Hello. World.txt")},
        {"title enhanced", caseMode(CaseMode::TitleEnhanced), QStringLiteral("the lord of the rings.txt"),
         QStringLiteral("The Lord of the Rings.txt")},
        {"title enhanced capitals word", caseMode(CaseMode::TitleEnhanced, "$USB"), QStringLiteral("usb stick.txt"),
         QStringLiteral("USB Stick.txt")},
        {"same with an exception", caseMode(CaseMode::Same, "McDonald"), QStringLiteral("mcdonald MCDONALD.txt"),
         QStringLiteral("McDonald McDonald.txt")},
        {"upper keeps the exception", caseMode(CaseMode::Upper, "iPod"), QStringLiteral("my ipod.txt"),
         QStringLiteral("MY iPod.txt")},
        {"roman numerals even in the same mode", caseMode(CaseMode::Same, "<rnup>"), QStringLiteral("chapter iv.txt"),
         QStringLiteral("chapter IV.txt")},
        {"roman numerals after title case", caseMode(CaseMode::Title, "<rnup>"), QStringLiteral("henry viii.txt"),
         QStringLiteral("Henry VIII.txt")},
    });
}

TEST(CriteriaTest, Remove)
{
    // Ticks the panel's box and then lets the case set its own fields, so a case cannot forget the
    // box.
    const auto remove = [](std::function<void(KorvaneCriteria&)> set) {
        return [set](KorvaneCriteria& c, EngineOptions&) {
            c.removeEnabled = 1;
            set(c);
        };
    };
    // The word list is split at spaces, and two in a row make no empty word: it holds The and x,
    // so the lower-case the stays with the spaces around it. Among the high characters é goes
    // while 中 stays. A run of five spaces shrinks to one, and removing accents keeps the base
    // letter where removing high characters drops it.
    RunCases({
        {"first and last", remove([](KorvaneCriteria& c) {
             // Both ends are cut from abcdefg: three letters in front and two at the back leave
             // de.
             c.removeFirstN = QStringLiteral("3");
             c.removeLastN = QStringLiteral("2");
         }),
         QStringLiteral("abcdefg.txt"), QStringLiteral("de.txt")},
        {"first beyond the length", remove([](KorvaneCriteria& c) { c.removeFirstN = QStringLiteral("9"); }),
         QStringLiteral("abc.txt"), QStringLiteral(".txt")},
        {"range", remove([](KorvaneCriteria& c) {
             // Counted from 1 with both ends included: 2 to 4 takes bcd out of abcdef.
             c.removeFrom = QStringLiteral("2");
             c.removeTo = QStringLiteral("4");
         }),
         QStringLiteral("abcdef.txt"), QStringLiteral("aef.txt")},
        {"characters", remove([](KorvaneCriteria& c) { c.removeChars = QStringLiteral("ae"); }),
         QStringLiteral("abcdef.txt"), QStringLiteral("bcdf.txt")},
        {"words are case-sensitive", remove([](KorvaneCriteria& c) { c.removeWords = QStringLiteral("The  x"); }),
         QStringLiteral("The the x.txt"), QStringLiteral(" the .txt")},
        {"crop before", remove([](KorvaneCriteria& c) {
             // The crop text itself stays and its first occurrence counts: from x-y-z the x is
             // dropped and -y-z is left.
             c.removeCropText = QStringLiteral("-");
             c.removeCropMode = CropMode::Before;
         }),
         QStringLiteral("x-y-z.txt"), QStringLiteral("-y-z.txt")},
        {"crop after", remove([](KorvaneCriteria& c) {
             c.removeCropText = QStringLiteral("-");
             c.removeCropMode = CropMode::After;
         }),
         QStringLiteral("x-y-z.txt"), QStringLiteral("x-.txt")},
        {"crop special", remove([](KorvaneCriteria& c) {
             // The star covers what stands between the brackets. The first and shortest match,
             // [b], goes with its brackets; [d] stays.
             c.removeCropText = QStringLiteral("[*]");
             c.removeCropMode = CropMode::Special;
         }),
         QStringLiteral("a[b]c[d].txt"), QStringLiteral("ac[d].txt")},
        {"digits", remove([](KorvaneCriteria& c) { c.removeDigits = 1; }), QStringLiteral("a1b22.txt"),
         QStringLiteral("ab.txt")},
        {"high characters", remove([](KorvaneCriteria& c) { c.removeHigh = 1; }), QStringLiteral("café中.txt"),
         QStringLiteral("caf中.txt")},
        {"trim", remove([](KorvaneCriteria& c) { c.removeTrim = 1; }), QStringLiteral("  a b  .txt"),
         QStringLiteral("a b.txt")},
        {"double spaces", remove([](KorvaneCriteria& c) { c.removeDoubleSpace = 1; }), QStringLiteral("a     b.txt"),
         QStringLiteral("a b.txt")},
        {"accents", remove([](KorvaneCriteria& c) { c.removeAccents = 1; }), QStringLiteral("café déjà.txt"),
         QStringLiteral("cafe deja.txt")},
        {"letters", remove([](KorvaneCriteria& c) { c.removeLetters = 1; }), QStringLiteral("ab1-c2.txt"),
         QStringLiteral("1-2.txt")},
        {"symbols", remove([](KorvaneCriteria& c) { c.removeSymbols = 1; }), QStringLiteral("a-b_(c)!.txt"),
         QStringLiteral("abc.txt")},
        {"both leading dots, two dots", remove([](KorvaneCriteria& c) { c.removeLeadDots = LeadingDots::Both; }),
         QStringLiteral("..name.txt"), QStringLiteral("name.txt")},
        // The toolkit never removes a run of three or more leading dots.
        {"both leading dots, three dots", remove([](KorvaneCriteria& c) { c.removeLeadDots = LeadingDots::Both; }),
         QStringLiteral("...name.txt"), QStringLiteral("...name.txt")},
        {"both leading dots, one dot", remove([](KorvaneCriteria& c) { c.removeLeadDots = LeadingDots::Both; }),
         QStringLiteral(".name.txt"), QStringLiteral("name.txt")},
    });
}

TEST(CriteriaTest, MoveCopyParts)
{
    const auto move = [](MoveCopySource source, const char* n, const char* range, MoveCopyTarget target,
                         const char* pos, const char* separator) {
        // The two numbers depend on the source: for the first and last sources the number is a
        // count, while for the range sources the number and the range are its two ends.
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.moveCopyEnabled = 1;
            c.moveCopySource = source;
            c.moveCopyNumber = QString::fromLatin1(n);
            c.moveCopyRange = QString::fromLatin1(range);
            c.moveCopyTarget = target;
            c.moveCopyTargetPos = QString::fromLatin1(pos);
            c.moveCopySeparator = QString::fromLatin1(separator);
        };
    };
    const QString name = QStringLiteral("abcdef.txt");
    // Range 2 to 3 takes bc; -2 to 0 means from the second last character to the end, ef. A target
    // position of -1 is behind the last character, -2 in front of it, 0 at the front, and 99 falls
    // back to the end. Put at a position, the part gets the separator on both sides, as in abc|a|.
    // A count of 9 on six characters copies nothing, yet the separator is still added. Without a
    // target a moved part is lost from the name.
    RunCases({
        {"move first to the end", move(MoveCopySource::MoveFirst, "3", "0", MoveCopyTarget::ToEnd, "1", "-"), name,
         QStringLiteral("def-abc.txt")},
        {"copy last to the start", move(MoveCopySource::CopyLast, "2", "0", MoveCopyTarget::ToStart, "1", "_"), name,
         QStringLiteral("ef_abcdef.txt")},
        {"move last to the start", move(MoveCopySource::MoveLast, "2", "0", MoveCopyTarget::ToStart, "1", ""), name,
         QStringLiteral("efabcd.txt")},
        {"move range to position 1", move(MoveCopySource::MoveRange, "2", "3", MoveCopyTarget::ToPosition, "1", ""),
         name, QStringLiteral("bcadef.txt")},
        {"copy range to the end", move(MoveCopySource::CopyRange, "-2", "0", MoveCopyTarget::ToEnd, "1", "+"), name,
         QStringLiteral("abcdef+ef.txt")},
        {"n beyond the name", move(MoveCopySource::CopyFirst, "9", "0", MoveCopyTarget::ToStart, "1", "-"), name,
         QStringLiteral("-abcdef.txt")},
        {"copy to position -1", move(MoveCopySource::CopyFirst, "1", "0", MoveCopyTarget::ToPosition, "-1", ""),
         QStringLiteral("abc"), QStringLiteral("abca")},
        {"copy to position -2", move(MoveCopySource::CopyFirst, "1", "0", MoveCopyTarget::ToPosition, "-2", ""),
         QStringLiteral("abc"), QStringLiteral("abac")},
        {"copy to position 0", move(MoveCopySource::CopyFirst, "1", "0", MoveCopyTarget::ToPosition, "0", ""),
         QStringLiteral("abc"), QStringLiteral("aabc")},
        {"copy to position beyond", move(MoveCopySource::CopyFirst, "1", "0", MoveCopyTarget::ToPosition, "99", "|"),
         QStringLiteral("abc"), QStringLiteral("abc|a|")},
        {"move without a target drops the part",
         move(MoveCopySource::MoveFirst, "2", "0", MoveCopyTarget::None, "1", ""), name, QStringLiteral("cdef.txt")},
        {"source none", move(MoveCopySource::None, "2", "0", MoveCopyTarget::ToStart, "1", "-"), name, name},
    });
}

TEST(CriteriaTest, Add)
{
    // The position is a text like the others; the last argument turns on the spaces between words
    // that are written together with capitals.
    const auto add = [](const char* prefix, const char* insert, const char* pos, const char* suffix, int spaces = 0) {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.addEnabled = 1;
            c.addPrefix = QString::fromUtf8(prefix);
            c.addInsert = QString::fromUtf8(insert);
            c.addInsertPos = QString::fromLatin1(pos);
            c.addSuffix = QString::fromUtf8(suffix);
            c.addWordSpace = spaces;
        };
    };
    // Position 1 is in front of the first character, 0 inserts nothing and 99 falls back to the
    // end. Counted backwards, -1 is in front of the last character, abXc, not behind it as for a
    // move or copy. The prefix goes on first and is counted: with 12 in front, position 3 is the
    // a. The two tags of the last case have no value here and leave nothing.
    RunCases({
        {"prefix and suffix", add("P-", "", "0", "-S"), QStringLiteral("abc.txt"), QStringLiteral("P-abc-S.txt")},
        {"insert at 1", add("", "X", "1", ""), QStringLiteral("abc"), QStringLiteral("Xabc")},
        {"insert at -1", add("", "X", "-1", ""), QStringLiteral("abc"), QStringLiteral("abXc")},
        {"insert at 0", add("", "X", "0", ""), QStringLiteral("abc"), QStringLiteral("abc")},
        {"insert beyond", add("", "X", "99", ""), QStringLiteral("abc"), QStringLiteral("abcX")},
        {"insert counts the prefix", add("12", "X", "3", ""), QStringLiteral("abc"), QStringLiteral("12Xabc")},
        {"word spaces", add("", "", "0", "", 1), QStringLiteral("MyHolidayPhoto.jpg"),
         QStringLiteral("My Holiday Photo.jpg")},
        {"tags that expand to nothing", add("<abc>", "", "0", "%a"), QStringLiteral("abc"), QStringLiteral("abc")},
    });
}

TEST(CriteriaTest, AutoDate)
{
    // The expected dates are in UTC, so the zone is fixed for the test; tzset makes the C library
    // take the new value over.
    qputenv("TZ", "UTC");
    tzset();
    const qint64 march4 = 1614852672; // 2021-03-04 10:11:12 UTC
    struct DateCase
    {
        const char* label;
        AffixMode mode;
        AutoDateFormat format;
        const char* separator;
        const char* segments;
        const char* custom;
        qint64 created;
        QString expected;
        // Left out where a case needs two-digit years and no shift of the time.
        int century = 0;
        const char* offset = "0";
    };
    // The segment text joins the pieces of the date, the separator joins date and name: a, a
    // space, then 21-03-04. Century 1 writes 2021 for 21. An offset of 24 hours turns the 4th into
    // the 5th. A custom format goes on without the separator: its own trailing blank is what
    // divides MAR 2021 from a, and amarch has none. The |U and |L in front set the case of the
    // date text.
    const DateCase cases[] = {
        {"prefix year-month-day", AffixMode::Prefix, AutoDateFormat::YearMonthDay, "_", "", "", march4,
         QStringLiteral("210304_a.txt")},
        {"suffix with pieces joined", AffixMode::Suffix, AutoDateFormat::YearMonthDay, " ", "-", "", march4,
         QStringLiteral("a 21-03-04.txt")},
        {"day-month-year with seconds", AffixMode::Prefix, AutoDateFormat::DayMonthYearTime, " ", "-", "", march4,
         QStringLiteral("04-03-2021-10-11-12 a.txt"), 1},
        {"month-day-year with minutes", AffixMode::Prefix, AutoDateFormat::MonthDayYearHourMinute, " ", ".", "", march4,
         QStringLiteral("03.04.21.10.11 a.txt")},
        {"offset in hours", AffixMode::Prefix, AutoDateFormat::YearMonthDay, "_", "", "", march4,
         QStringLiteral("210305_a.txt"), 0, "24"},
        {"custom upper-cased, no separator", AffixMode::Prefix, AutoDateFormat::Custom, "_", "", "|U%b %Y ", march4,
         QStringLiteral("MAR 2021 a.txt")},
        {"custom lower-cased", AffixMode::Suffix, AutoDateFormat::Custom, "_", "", "|L%B", march4,
         QStringLiteral("amarch.txt")},
        {"no date keeps the name", AffixMode::Prefix, AutoDateFormat::YearMonthDay, "_", "", "", 0,
         QStringLiteral("a.txt")},
        {"mode none", AffixMode::None, AutoDateFormat::YearMonthDay, "_", "", "", march4, QStringLiteral("a.txt")},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.label);
        EngineFixture f;
        KorvaneCriteria& k = f.criteria;
        k.autoDateEnabled = 1;
        k.autoDateMode = c.mode;
        k.autoDateFormat = c.format;
        k.autoDateSeparator = QString::fromLatin1(c.separator);
        k.autoDateSegments = QString::fromLatin1(c.segments);
        k.autoDateCustom = QString::fromLatin1(c.custom);
        k.autoDateCentury = c.century;
        k.autoDateOffset = QString::fromLatin1(c.offset);
        // The creation date belongs to the row and not to the criteria, so the row is built here
        // and RunOne is not used.
        f.rows = FakeRows({QStringLiteral("a.txt")});
        // A 0 means no date: such a row keeps its name, without a lone separator.
        f.rows.rows[0].created = c.created;
        f.Recompute();
        EXPECT_EQ(f.rows.rows[0].newName, c.expected);
    }
    // Taken back for the tests that follow in the same process; tzset is needed again, or the C
    // library could go on with the old zone.
    qunsetenv("TZ");
    tzset();
}

TEST(CriteriaTest, AppendFolderName)
{
    // The level is a number as text: a positive one takes that many folders counted up from the
    // file, a negative one takes a single folder.
    const auto folder = [](AffixMode mode, const char* levels, const char* separator) {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.folderNameEnabled = 1;
            c.folderNameMode = mode;
            // For /home/user/photos, 2 gives user_photos, -2 gives user alone, and 9 stops at the
            // three folders there are. 0 gives no folder but still the separator: a_.
            c.folderNameLevels = QString::fromLatin1(levels);
            // Goes between the folders as well as between them and the name.
            c.folderNameSeparator = QString::fromLatin1(separator);
        };
    };
    // The fake rows live in /home/user/photos.
    RunCases({
        {"prefix two levels", folder(AffixMode::Prefix, "2", "_"), QStringLiteral("a.jpg"),
         QStringLiteral("user_photos_a.jpg")},
        {"suffix one level", folder(AffixMode::Suffix, "1", "-"), QStringLiteral("a.jpg"),
         QStringLiteral("a-photos.jpg")},
        {"only the level two up", folder(AffixMode::Prefix, "-2", "_"), QStringLiteral("a.jpg"),
         QStringLiteral("user_a.jpg")},
        {"more levels than the path has", folder(AffixMode::Prefix, "9", "_"), QStringLiteral("a.jpg"),
         QStringLiteral("home_user_photos_a.jpg")},
        {"mode none", folder(AffixMode::None, "2", "_"), QStringLiteral("a.jpg"), QStringLiteral("a.jpg")},
        {"levels 0 still adds the separator", folder(AffixMode::Suffix, "0", "_"), QStringLiteral("a.jpg"),
         QStringLiteral("a_.jpg")},
    });
}

TEST(CriteriaTest, NumberingPlacesAndWrapsTheNumber)
{
    // The numbers start at 7 here while the panel's default is 1, so a result with a 1 would mean
    // that the start was not used.
    const auto number = [](NumberingMode mode, const char* separator, const char* insert = "0",
                           const char* start = "7") {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.numberingEnabled = 1;
            c.numberingMode = mode;
            // A colon splits the separator in two, one half for each side of the number: (:) gives
            // (7).
            c.numberingSeparator = QString::fromLatin1(separator);
            c.numberingInsert = QString::fromLatin1(insert);
            c.numberingStart = QString::fromLatin1(start);
        };
    };
    // Insert at 2 goes behind the second character, with the separator on both sides: ab-7-cd. -1
    // goes in front of the last character and 99 to the end. In the prefix and suffix modes a
    // plain separator stands between number and name, never on the outside.
    RunCases({
        {"suffix wrapped", number(NumberingMode::Suffix, "(:)"), QStringLiteral("name.txt"),
         QStringLiteral("name(7).txt")},
        {"suffix", number(NumberingMode::Suffix, "_"), QStringLiteral("name.txt"), QStringLiteral("name_7.txt")},
        {"prefix", number(NumberingMode::Prefix, " - "), QStringLiteral("name.txt"), QStringLiteral("7 - name.txt")},
        {"both sides", number(NumberingMode::PrefixAndSuffix, "_"), QStringLiteral("name.txt"),
         QStringLiteral("7_name_7.txt")},
        {"insert at 2", number(NumberingMode::Insert, "-", "2"), QStringLiteral("abcd"), QStringLiteral("ab-7-cd")},
        {"insert at -1", number(NumberingMode::Insert, "-", "-1"), QStringLiteral("abcd"), QStringLiteral("abc-7-d")},
        {"insert beyond", number(NumberingMode::Insert, "", "99"), QStringLiteral("abcd"), QStringLiteral("abcd7")},
        {"mode none", number(NumberingMode::None, "_"), QStringLiteral("abcd"), QStringLiteral("abcd")},
    });
}

TEST(CriteriaTest, Extension)
{
    // The text matters to Fixed and Special; Same is given png to show that it is ignored.
    const auto extension = [](ExtensionMode mode, const char* fixed = "") {
        return [=](KorvaneCriteria& c, EngineOptions&) {
            c.extensionEnabled = 1;
            c.extensionMode = mode;
            c.extensionFixed = QString::fromLatin1(fixed);
        };
    };
    // Fixed swaps jpg for png, while Special adds its text behind the old extension:
    // report.txt.bak. An empty fixed text keeps the dot, while Remove takes the dot along; a name
    // without an extension passes through Remove unchanged.
    RunCases({
        {"same", extension(ExtensionMode::Same, "png"), QStringLiteral("A.JPG"), QStringLiteral("A.JPG")},
        {"lower", extension(ExtensionMode::Lower), QStringLiteral("A.JPG"), QStringLiteral("A.jpg")},
        {"upper", extension(ExtensionMode::Upper), QStringLiteral("a.jpg"), QStringLiteral("a.JPG")},
        {"title", extension(ExtensionMode::Title), QStringLiteral("a.jpeg"), QStringLiteral("a.Jpeg")},
        {"fixed", extension(ExtensionMode::Fixed, "png"), QStringLiteral("a.jpg"), QStringLiteral("a.png")},
        {"fixed empty leaves a dot", extension(ExtensionMode::Fixed), QStringLiteral("a.jpg"), QStringLiteral("a.")},
        {"extra", extension(ExtensionMode::Special, "bak"), QStringLiteral("report.txt"),
         QStringLiteral("report.txt.bak")},
        {"remove", extension(ExtensionMode::Remove), QStringLiteral("a.jpg"), QStringLiteral("a")},
        {"remove without extension", extension(ExtensionMode::Remove), QStringLiteral("a"), QStringLiteral("a")},
    });
}

TEST(CriteriaTest, ExtensionsOfFoldersAndIgnoredExtensions)
{
    EngineFixture f;
    f.criteria.extensionEnabled = 1;
    f.criteria.extensionMode = ExtensionMode::Fixed;
    f.criteria.extensionFixed = QStringLiteral("d");
    f.criteria.caseEnabled = 1;
    f.criteria.caseMode = CaseMode::Upper;
    // One folder and one file go through the same criteria, so each option shows its effect in a
    // row of its own.
    f.rows = FakeRows({QStringLiteral("release.2"), QStringLiteral("photo.jpg")});
    f.rows.rows[0].isFolder = true;
    f.options.ignoreFolderExtensions = 1;
    f.Recompute();
    // The folder's ".2" is part of its name; the fixed extension is added to it.
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("RELEASE.2.d"), QStringLiteral("PHOTO.d")}));

    // The options change sides: now the file's .jpg counts as part of the name and is raised with
    // it, while the folder's .2 is an extension again. With the extension panel off, the case mode
    // is what is left to act.
    f.options.ignoreFolderExtensions = 0;
    f.options.ignoreFileExtensions = 1;
    f.criteria.extensionEnabled = 0;
    // Starts from the rows' old names again, not from the new names of the first pass: the .d is
    // gone.
    f.Recompute();
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("RELEASE.2"), QStringLiteral("PHOTO.JPG")}));
}

TEST(CriteriaTest, PanelsAreActiveWhenTickedAndTheirContentsHaveAnEffect)
{
    // The File New defaults: every box ticked, nothing that changes a name.
    const KorvaneCriteria defaults;
    // A panel that took its own ticked box for a change would fail here.
    for (const int panel :
         {PanelId::RegEx, PanelId::Name, PanelId::Replace, PanelId::Case, PanelId::Remove, PanelId::MoveCopy,
          PanelId::Add, PanelId::AutoDate, PanelId::FolderName, PanelId::Numbering, PanelId::Extension,
          PanelId::NewLocation, PanelId::Special, PanelId::NameSegment, PanelId::Filters}) {
        SCOPED_TRACE(panel);
        EXPECT_FALSE(IsPanelActive(defaults, panel));
    }

    // Each row changes a little on the defaults, whose boxes are ticked, and says whether the
    // panel then counts as doing something.
    const struct
    {
        const char* label;
        int panel;
        std::function<void(KorvaneCriteria&)> set;
        // Counts are read as numbers: 00 is zero and so no effect, and 2x after a blank is 2. The
        // segment ends are judged more strictly: an empty text, -0 and 000 count as nothing, but
        // abc, a lone minus and a 0 behind a blank count as set.
        bool active;
    } rows[] = {
        {"regex match", PanelId::RegEx, [](KorvaneCriteria& c) { c.regexMatch = QStringLiteral("a"); }, true},
        {"regex unticked", PanelId::RegEx,
         [](KorvaneCriteria& c) {
             c.regexMatch = QStringLiteral("a");
             c.regexEnabled = 0;
         },
         false},
        {"name mode", PanelId::Name, [](KorvaneCriteria& c) { c.nameMode = NameMode::PadDigits; }, true},
        {"remove first 0 is no effect", PanelId::Remove,
         [](KorvaneCriteria& c) { c.removeFirstN = QStringLiteral("00"); }, false},
        {"remove first 2", PanelId::Remove, [](KorvaneCriteria& c) { c.removeFirstN = QStringLiteral(" 2x"); }, true},
        {"remove trim", PanelId::Remove, [](KorvaneCriteria& c) { c.removeTrim = 1; }, true},
        {"move/copy without a count", PanelId::MoveCopy,
         [](KorvaneCriteria& c) {
             // The source alone would make the panel active, as the next row shows, because the
             // default count is not 0; a count of 0 takes that back.
             c.moveCopySource = MoveCopySource::CopyFirst;
             c.moveCopyNumber = QStringLiteral("0");
         },
         false},
        {"move/copy", PanelId::MoveCopy, [](KorvaneCriteria& c) { c.moveCopySource = MoveCopySource::CopyFirst; },
         true},
        {"add position", PanelId::Add, [](KorvaneCriteria& c) { c.addInsertPos = QStringLiteral("-1"); }, true},
        {"numbering folder box", PanelId::Numbering, [](KorvaneCriteria& c) { c.numberingBreakFolder = 1; }, true},
        {"extension text", PanelId::Extension, [](KorvaneCriteria& c) { c.extensionFixed = QStringLiteral("x"); },
         true},
        {"segment -0 and 000", PanelId::NameSegment,
         [](KorvaneCriteria& c) {
             c.segmentFrom = QStringLiteral("-0");
             c.segmentTo = QStringLiteral("000");
         },
         false},
        {"segment empty", PanelId::NameSegment,
         [](KorvaneCriteria& c) {
             c.segmentFrom.clear();
             c.segmentTo.clear();
         },
         false},
        {"segment 5", PanelId::NameSegment, [](KorvaneCriteria& c) { c.segmentTo = QStringLiteral("5"); }, true},
        {"segment text", PanelId::NameSegment, [](KorvaneCriteria& c) { c.segmentFrom = QStringLiteral("abc"); }, true},
        {"segment lone minus", PanelId::NameSegment, [](KorvaneCriteria& c) { c.segmentFrom = QStringLiteral("-"); },
         true},
        {"segment blank then 0", PanelId::NameSegment, [](KorvaneCriteria& c) { c.segmentTo = QStringLiteral(" 0"); },
         true},
        {"segment unticked", PanelId::NameSegment,
         [](KorvaneCriteria& c) {
             // The same 5 as above makes the panel active while its box is ticked.
             c.segmentTo = QStringLiteral("5");
             c.nameSegmentEnabled = 0;
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        KorvaneCriteria c;
        row.set(c);
        EXPECT_EQ(IsPanelActive(c, row.panel), row.active);
    }
}

// A case's criteria: the plain RegEx with `match` and `with`.
auto PlainRegEx(const char* match, const char* with)
{
    // Captures two pointers, not the texts, so it must be given strings that last until the case
    // runs, as literals do.
    return [match, with](KorvaneCriteria& c, EngineOptions&) {
        c.regexEnabled = 1;
        // Must be set, as the default picks the v2 matcher.
        c.regexV2 = 0;
        c.regexMatch = QString::fromUtf8(match);
        c.regexReplace = QString::fromUtf8(with);
    };
}

TEST(CriteriaTest, PlainRegExFillsEachReferenceOnce)
{
    // The replacement is read once from left to right; a captured text that holds a backslash and
    // a digit is put in as it is and never read as a reference again.
    RunCases({
        {"swap", PlainRegEx("(\\d+)-(\\w+)", "\\2_\\1"), QStringLiteral("12-ab.txt"), QStringLiteral("ab_12.txt")},
        {"a backslash before a reference stays", PlainRegEx("(a)", "x\\\\1"), QStringLiteral("a.txt"),
         QStringLiteral("x\\a.txt")},
        {"a group holding a reference", PlainRegEx("(a\\\\2)(b)", "\\1-\\2"), QStringLiteral("a\\2b.txt"),
         QStringLiteral("a\\2-b.txt")},
        {"a reference in the first group", PlainRegEx("(.*)-(.*)", "\\1\\2"), QStringLiteral("a\\2b-c.txt"),
         QStringLiteral("a\\2bc.txt")},
        {"a reference in the last group", PlainRegEx("(.*)-(.*)", "\\2\\1"), QStringLiteral("a-\\1.txt"),
         QStringLiteral("\\1a.txt")},
        {"a backslash before a reference to a group holding one", PlainRegEx("(\\\\)(1)", "\\\\2\\1"),
         QStringLiteral("\\1.txt"), QStringLiteral("\\1\\.txt")},
        {"a digit after a reference", PlainRegEx("(a)", "\\12"), QStringLiteral("a.txt"), QStringLiteral("a2.txt")},
        {"\\0 is no reference", PlainRegEx("(a)", "\\0-\\1"), QStringLiteral("a.txt"), QStringLiteral("\\0-a.txt")},
        {"an empty group", PlainRegEx("(x?)(a)", "[\\1]\\2"), QStringLiteral("a.txt"), QStringLiteral("[]a.txt")},
        {"a group that did not take part", PlainRegEx("(x)?(a)", "[\\1]\\2"), QStringLiteral("a.txt"),
         QStringLiteral("[]a.txt")},
        {"characters beyond ASCII", PlainRegEx("(é+)(.*)", "\\2\\1"), QStringLiteral("ééx€.txt"),
         QStringLiteral("x€éé.txt")},
        {"a long name", PlainRegEx("^(a*)(b)$", "\\2\\1"), QString(5000, u'a') + QStringLiteral("b.txt"),
         QStringLiteral("b") + QString(5000, u'a') + QStringLiteral(".txt")},
    });
}

TEST(CriteriaTest, PlainRegExKeepsEveryCharacterItMovesAround)
{
    // The name goes to UTF-8 for the matcher and its pieces come back: runs of plain letters long
    // and short, characters of two, three and four bytes, the stand-in of a byte of a name that is
    // not UTF-8 and a leading U+FEFF all come back as they were, wherever they stand.
    const QString stray(QChar(0xDCE9));
    const QString bom(QChar(0xFEFF));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7"); // a character beyond the basic plane
    const QString longAscii = QStringLiteral("holiday at the sea, day 12 of the trip");
    // Plain runs of seven and nine characters stand between wider ones, so a conversion that
    // copies plain text in blocks meets their edges at different places.
    const QString mixed = QStringLiteral("abcdefg") + stray + QStringLiteral("hijklmnopé") + emoji +
                          QStringLiteral("照片 海边 qrstuvwx") + stray;
    // Where the one group is put back by \1, the name must come out equal to what went in. In the
    // moved case the lazy first group stops before 42, so the three pieces are the text in front,
    // 42, and the tail; they come back in reverse order with hyphens between.
    RunCases({
        {"a long name of plain letters", PlainRegEx("^(.*)$", "\\1"), longAscii + QStringLiteral(".jpg"),
         longAscii + QStringLiteral(".jpg")},
        {"every kind of character, in runs of every length", PlainRegEx("^(.*)$", "\\1"),
         mixed + QStringLiteral(".txt"), mixed + QStringLiteral(".txt")},
        {"the pieces moved around", PlainRegEx("^(.*?)(\\d+)(.*)$", "\\3-\\2-\\1"),
         QStringLiteral("été ") + stray + emoji + QStringLiteral("42 long plain tail.txt"),
         QStringLiteral(" long plain tail-42-été ") + stray + emoji + QStringLiteral(".txt")},
        {"a leading U+FEFF", PlainRegEx("^(.*)$", "\\1"), bom + QStringLiteral("notes.txt"),
         bom + QStringLiteral("notes.txt")},
        {"a leading U+FEFF in the replacement",
         [&bom](KorvaneCriteria& c, EngineOptions&) {
             c.regexEnabled = 1;
             c.regexV2 = 0;
             c.regexMatch = QStringLiteral("^(.*)$");
             // Set by hand because the mark is a QString, while PlainRegEx takes char pointers.
             // Here the mark comes from the replacement, not from the name.
             c.regexReplace = bom + QStringLiteral("\\1");
         },
         QStringLiteral("notes.txt"), bom + QStringLiteral("notes.txt")},
        {"a leading U+FEFF in a replacement that is read unit by unit", PlainRegEx("^(.*)-(.*)$", "\\2\\1"),
         QStringLiteral("a-") + bom + QStringLiteral("b.txt"), bom + QStringLiteral("ba.txt")},
    });
}

TEST(CriteriaTest, PlainRegExThatCutsACharacterGivesAReplacementCharacterAndKeepsTheRest)
{
    // \C takes one byte of the UTF-8 the matcher works on, and may cut a character in two: the cut
    // piece becomes U+FFFD, the rest of the new name (a stray byte's stand-in too) stays whole.
    const QString stray(QChar(0xDCE9));
    EngineFixture f;
    f.criteria.regexEnabled = 1;
    f.criteria.regexV2 = 0;
    // The groups take the a, the stray byte as one character, and the first of é's two bytes. The
    // second byte is matched by nothing and, as the plain matcher's result is the filled
    // replacement alone, does not appear in the new name.
    f.criteria.regexMatch = QStringLiteral("^(.)(.)(\\C)");
    // In reverse order, so the cut piece comes first and the whole characters behind it have to
    // survive it.
    f.criteria.regexReplace = QStringLiteral("\\3\\2\\1");
    EXPECT_EQ(f.RunOne(QStringLiteral("a") + stray + QStringLiteral("é.txt")),
              QString(QChar(0xFFFD)) + stray + QStringLiteral("a.txt"));
}

TEST(CriteriaTest, PanelsWhoseEverySettingCountsAreActiveWhenAnyDiffersFromItsDefault)
{
    const struct
    {
        const char* label;
        int panel;
        std::function<void(KorvaneCriteria&)> set;
        // The panel's own box as a pointer to member, so one loop can untick it whatever the
        // panel.
        int KorvaneCriteria::*enableBox;
    } rows[] = {
        {"name mode", PanelId::Name, [](KorvaneCriteria& c) { c.nameMode = NameMode::Remove; },
         &KorvaneCriteria::nameEnabled},
        {"name fixed text with the mode kept", PanelId::Name, [](KorvaneCriteria& c) { c.nameFixed = "x"; },
         &KorvaneCriteria::nameEnabled},
        {"case mode", PanelId::Case, [](KorvaneCriteria& c) { c.caseMode = CaseMode::Lower; },
         &KorvaneCriteria::caseEnabled},
        {"case exceptions with the mode kept", PanelId::Case, [](KorvaneCriteria& c) { c.caseExceptions = "of"; },
         &KorvaneCriteria::caseEnabled},
        {"a case mode no list item has", PanelId::Case, [](KorvaneCriteria& c) { c.caseMode = CaseMode(9); },
         &KorvaneCriteria::caseEnabled},
        {"extension mode", PanelId::Extension, [](KorvaneCriteria& c) { c.extensionMode = ExtensionMode::Remove; },
         &KorvaneCriteria::extensionEnabled},
        {"extension text with the mode kept", PanelId::Extension, [](KorvaneCriteria& c) { c.extensionFixed = "txt"; },
         &KorvaneCriteria::extensionEnabled},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        KorvaneCriteria c;
        row.set(c);
        EXPECT_TRUE(IsPanelActive(c, row.panel));
        c.*row.enableBox = 0;
        EXPECT_FALSE(IsPanelActive(c, row.panel)) << "unticked";

        KorvaneCriteria ticked; // the enable box is no setting that changes a name
        // A 2 differs from the default 1, so a comparison of the panel with its defaults has to
        // leave the box out to pass.
        ticked.*row.enableBox = 2;
        EXPECT_FALSE(IsPanelActive(ticked, row.panel));
    }
}

TEST(CriteriaTest, EachFilterSettingAloneChangesTheFilters)
{
    // Each row sets one setting away from its default (on) or back to it (off).
    const struct
    {
        const char* label;
        // Called with true and later with false on the same criteria, so the second call has to
        // undo exactly what the first did. The mask's default is a star, which is why an empty
        // mask is a change; the lengths are texts whose default is 0.
        std::function<void(KorvaneCriteria&, bool)> set;
    } rows[] = {
        {"mask", [](KorvaneCriteria& c, bool on) { c.filterMask = on ? "*.txt" : "*"; }},
        {"empty mask", [](KorvaneCriteria& c, bool on) { c.filterMask = on ? "" : "*"; }},
        {"match case", [](KorvaneCriteria& c, bool on) { c.filterMatchCase = on ? 1 : 0; }},
        {"regex", [](KorvaneCriteria& c, bool on) { c.filterUseRegex = on ? 1 : 0; }},
        {"no files", [](KorvaneCriteria& c, bool on) { c.filterFiles = on ? 0 : 1; }},
        {"no folders", [](KorvaneCriteria& c, bool on) { c.filterFolders = on ? 0 : 1; }},
        {"subfolders", [](KorvaneCriteria& c, bool on) { c.filterSubfolders = on ? 1 : 0; }},
        {"hidden", [](KorvaneCriteria& c, bool on) { c.filterHidden = on ? 1 : 0; }},
        {"subfolder level", [](KorvaneCriteria& c, bool on) { c.filterSubfolderLevel = on ? 3 : 0; }},
        {"min name length", [](KorvaneCriteria& c, bool on) { c.filterMinNameLength = on ? "2" : "0"; }},
        {"min path length", [](KorvaneCriteria& c, bool on) { c.filterMinPathLength = on ? "2" : "0"; }},
        {"max name length", [](KorvaneCriteria& c, bool on) { c.filterMaxNameLength = on ? "9" : "0"; }},
        {"max path length", [](KorvaneCriteria& c, bool on) { c.filterMaxPathLength = on ? "9" : "0"; }},
        {"condition", [](KorvaneCriteria& c, bool on) { c.filterCondition = on ? "size > 0" : ""; }},
    };
    EXPECT_FALSE(AreFiltersChanged(KorvaneCriteria()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // The other panels changed too: only the Filters' own settings count.
        KorvaneCriteria c;
        c.regexMatch = QStringLiteral("a");
        c.newLocationPath = QStringLiteral("/tmp/out/");
        c.changeTimestamps = 1;
        row.set(c, true);
        EXPECT_TRUE(AreFiltersChanged(c));
        EXPECT_FALSE(IsPanelActive(c, PanelId::Filters)) << "the Filters are never an active criterion";
        // Back at the default, the other panels' changes are still there and still must not count.
        row.set(c, false);
        EXPECT_FALSE(AreFiltersChanged(c));
    }
}

TEST(CriteriaTest, ResettingAPanelPutsBackItsDefaultsAndLeavesTheOthers)
{
    // Each row changes settings of its panel (the kept ones among them) and says which of them a
    // reset puts back. Every panel is changed before any is reset, so a reset that reaches into
    // another panel shows.
    const struct
    {
        const char* label;
        int panel;
        // Also touches settings the reset keeps; those are then left out of putBack.
        std::function<void(KorvaneCriteria&)> change;
        // Spells the defaults out by hand instead of taking them from a new KorvaneCriteria, so a
        // changed default shows here as well.
        std::function<void(KorvaneCriteria&)> putBack;
    } rows[] = {
        {"regex", PanelId::RegEx,
         [](KorvaneCriteria& c) {
             c.regexEnabled = 0;
             c.regexMatch = "a";
             c.regexReplace = "b";
             c.regexIncludeExtension = 1;
             c.regexSimple = 1;
             c.regexV2 = 0;
         },
         [](KorvaneCriteria& c) {
             c.regexEnabled = 1;
             c.regexMatch.clear();
             c.regexReplace.clear();
             c.regexIncludeExtension = 0;
             c.regexSimple = 0;
             c.regexV2 = 1;
         }},
        {"name", PanelId::Name,
         [](KorvaneCriteria& c) {
             c.nameEnabled = 0;
             c.nameMode = NameMode::Fixed;
             c.nameFixed = "n";
         },
         [](KorvaneCriteria& c) {
             c.nameEnabled = 1;
             c.nameMode = NameMode::Keep;
             c.nameFixed.clear();
         }},
        {"replace", PanelId::Replace,
         [](KorvaneCriteria& c) {
             c.replaceText = "a";
             c.replaceWith = "b";
             c.replaceMatchCase = 1;
             c.replaceFirstOnly = 1;
         },
         [](KorvaneCriteria& c) {
             c.replaceText.clear();
             c.replaceWith.clear();
             c.replaceMatchCase = 0;
             c.replaceFirstOnly = 0;
         }},
        {"case", PanelId::Case,
         [](KorvaneCriteria& c) {
             c.caseMode = CaseMode::Title;
             c.caseExceptions = "of";
         },
         [](KorvaneCriteria& c) {
             c.caseMode = CaseMode::Same;
             c.caseExceptions.clear();
         }},
        {"remove keeps its crop mode", PanelId::Remove,
         [](KorvaneCriteria& c) {
             c.removeEnabled = 0;
             c.removeFirstN = "2";
             c.removeTo = "4";
             c.removeWords = "copy";
             c.removeAccents = 1;
             // Kept by the reset, and so missing below. Without a crop text it does not make the
             // panel active, which the loop checks after the reset.
             c.removeCropMode = CropMode::Special;
             c.removeCropText = "-";
             c.removeLeadDots = LeadingDots::Both;
         },
         [](KorvaneCriteria& c) {
             c.removeEnabled = 1;
             c.removeFirstN = "0";
             c.removeTo = "0";
             c.removeWords.clear();
             c.removeAccents = 0;
             c.removeCropText.clear();
             c.removeLeadDots = LeadingDots::None;
         }},
        {"move/copy", PanelId::MoveCopy,
         [](KorvaneCriteria& c) {
             c.moveCopySource = MoveCopySource::CopyRange;
             c.moveCopyRange = "3";
             c.moveCopyTarget = MoveCopyTarget::ToPosition;
             c.moveCopyTargetPos = "2";
         },
         [](KorvaneCriteria& c) {
             c.moveCopySource = MoveCopySource::None;
             c.moveCopyRange = "0";
             c.moveCopyTarget = MoveCopyTarget::None;
             c.moveCopyTargetPos = "1";
         }},
        {"add", PanelId::Add,
         [](KorvaneCriteria& c) {
             c.addInsert = "i";
             c.addInsertPos = "3";
             c.addWordSpace = 1;
         },
         [](KorvaneCriteria& c) {
             c.addInsert.clear();
             c.addInsertPos = "0";
             c.addWordSpace = 0;
         }},
        {"auto date", PanelId::AutoDate,
         [](KorvaneCriteria& c) {
             c.autoDateMode = AffixMode::Suffix;
             c.autoDateType = AutoDateType::Now;
             c.autoDateCustom = "yyyy";
             c.autoDateOffset = "-2";
         },
         [](KorvaneCriteria& c) {
             c.autoDateMode = AffixMode::None;
             c.autoDateType = AutoDateType::CreatedCurrent;
             c.autoDateCustom.clear();
             c.autoDateOffset = "0";
         }},
        {"folder name", PanelId::FolderName,
         [](KorvaneCriteria& c) {
             c.folderNameMode = AffixMode::Prefix;
             c.folderNameLevels = "2";
         },
         [](KorvaneCriteria& c) {
             c.folderNameMode = AffixMode::None;
             c.folderNameLevels = "1";
         }},
        {"numbering", PanelId::Numbering,
         [](KorvaneCriteria& c) {
             c.numberingMode = NumberingMode::Suffix;
             c.numberingStart = "7";
             c.numberingType = NumberingType::Roman;
             c.numberingBreakFolder = 1;
         },
         [](KorvaneCriteria& c) {
             c.numberingMode = NumberingMode::None;
             c.numberingStart = "1";
             c.numberingType = NumberingType::Decimal;
             c.numberingBreakFolder = 0;
         }},
        {"extension keeps its enable box", PanelId::Extension,
         [](KorvaneCriteria& c) {
             // Kept by the reset: the box stays unticked while the mode and the text go back.
             c.extensionEnabled = 0;
             c.extensionMode = ExtensionMode::Fixed;
             c.extensionFixed = "bak";
         },
         [](KorvaneCriteria& c) {
             c.extensionMode = ExtensionMode::Same;
             c.extensionFixed.clear();
         }},
        {"filters", PanelId::Filters,
         [](KorvaneCriteria& c) {
             c.filterMask = "*.jpg";
             c.filterFiles = 0;
             c.filterSubfolderLevel = 2;
             c.filterCondition = "size > 0";
         },
         [](KorvaneCriteria& c) {
             c.filterMask = "*";
             c.filterFiles = 1;
             c.filterSubfolderLevel = 0;
             c.filterCondition.clear();
         }},
        {"new location", PanelId::NewLocation,
         [](KorvaneCriteria& c) {
             c.newLocationPath = "/tmp/out/";
             // Here 1 is the default, so the change is to 0 and the reset goes back to 1.
             c.copyNotMove = 0;
         },
         [](KorvaneCriteria& c) {
             c.newLocationPath.clear();
             c.copyNotMove = 1;
         }},
        {"special keeps what is behind its boxes", PanelId::Special,
         [](KorvaneCriteria& c) {
             c.changeCriteriaOrder = 1;
             // The text behind the switch is kept, as are the timestamps, the flags, the script
             // and the translations: only the five switches are put back.
             c.criteriaOrderText = "2,1";
             c.changeTimestamps = 1;
             c.timestamps.modified.mode = TimestampMode::Now;
             c.changeAttributes = 1;
             c.attributeChangeFlags = 5;
             c.javascriptRenaming = 1;
             c.script = "newName = name;";
             c.characterTranslation = 1;
             c.translations = {TRANSLATIONPAIR{"a", "b", {}, {}, 0}};
         },
         [](KorvaneCriteria& c) {
             c.changeCriteriaOrder = 0;
             c.changeTimestamps = 0;
             c.changeAttributes = 0;
             c.javascriptRenaming = 0;
             c.characterTranslation = 0;
         }},
        {"name segment", PanelId::NameSegment,
         [](KorvaneCriteria& c) {
             c.nameSegmentEnabled = 0;
             c.segmentFrom = "2";
             c.segmentTo = "5";
         },
         [](KorvaneCriteria& c) {
             c.nameSegmentEnabled = 1;
             c.segmentFrom = "0";
             c.segmentTo = "0";
         }},
    };
    // Holds the changes of all rows at once; each row later works on a copy, so the order of the
    // rows has no effect.
    KorvaneCriteria changed;
    for (const auto& row : rows)
        row.change(changed);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        KorvaneCriteria c = changed;
        ASSERT_TRUE(ResetPanelToDefaults(c, row.panel));
        // What must come out: the full set of changes with this one panel's defaults put in. The
        // whole criteria are compared, so a setting reset in another panel, or one forgotten in
        // this panel, shows up.
        KorvaneCriteria expected = changed;
        row.putBack(expected);
        EXPECT_EQ(c, expected);
        // Settings that were kept must not make the panel count as active.
        EXPECT_FALSE(IsPanelActive(c, row.panel));
    }

    // The return value tells an unknown id from a panel; 0 is refused as well as a large number.
    KorvaneCriteria c = changed;
    EXPECT_FALSE(ResetPanelToDefaults(c, 4711));
    EXPECT_FALSE(ResetPanelToDefaults(c, 0));
    EXPECT_EQ(c, changed) << "an id that is no panel changes nothing";
}

TEST(CriteriaTest, ResettingEveryPanelLeavesOnlyWhatTheResetsKeep)
{
    KorvaneCriteria c;
    c.regexMatch = QStringLiteral("a");
    // Goes back to ticked, and so does not appear in the expected criteria, unlike the extension
    // box below.
    c.caseEnabled = 0;
    c.removeCropMode = CropMode::After;
    c.moveCopySource = MoveCopySource::MoveLast;
    c.addPrefix = QStringLiteral("p_");
    c.autoDateFormat = AutoDateFormat::Custom;
    c.folderNameLevels = QStringLiteral("3");
    c.extensionEnabled = 0;
    c.filterHidden = 1;
    c.script = QStringLiteral("newName = name;");
    // Switched off by the reset of its panel, while the script above is kept.
    c.javascriptRenaming = 1;
    c.segmentTo = QStringLiteral("4");
    for (const int panel : KorvaneCriteria::kPanelIds)
        ASSERT_TRUE(ResetPanelToDefaults(c, panel)) << panel;

    // Starts from the defaults and adds what survives: the crop mode, the extension box and the
    // script. A setting changed above that no panel's reset puts back would differ here.
    KorvaneCriteria expected;
    expected.removeCropMode = CropMode::After;
    expected.extensionEnabled = 0;
    expected.script = QStringLiteral("newName = name;");
    EXPECT_EQ(c, expected);
    EXPECT_EQ(KorvaneCriteria::kPanelIds.size(), 15u) << "every panel has its value";
}
