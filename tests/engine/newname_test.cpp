// The frame of one new name: rename pairs, the split, the order, the name segment, the script step
// and the debug trace.
#include "support/enginefakes.h"

#include <gtest/gtest.h>

#include <functional>

// The left side A.txt matches the listed a.txt, so the lookup ignores letter case. Because the
// split comes later, the extension criterion works on the extension of the pair: a.txt becomes
// b.doc and then b.DOC. c.txt has no pair, keeps its own name and still passes through the
// criteria.
TEST(NewNameTest, RenamePairsReplaceTheWholeNameBeforeTheSplit)
{
    EngineFixture f;
    f.engine.SetRenamePairs(PairsFrom("A.txt|b.doc\n"));
    f.criteria.extensionEnabled = 1;
    f.criteria.extensionMode = ExtensionMode::Upper;
    EXPECT_EQ(f.Run({QStringLiteral("a.txt"), QStringLiteral("c.txt")}),
              (QStringList{QStringLiteral("b.DOC"), QStringLiteral("c.TXT")}));

    // The left side of a pair may also be a full path, and it too is matched without regard to
    // letter case.
    f.engine.SetRenamePairs(PairsFrom("/home/user/photos/c.txt|full.txt\n"));
    EXPECT_EQ(f.Run({QStringLiteral("C.txt")}), (QStringList{QStringLiteral("full.TXT")}));
}

// Positions count from 1 and both ends are included, so 2 to 4 of abcdef is bcd. Negative
// positions count from the end, a final 0 means the end of the name, and reversed bounds such as
// -1 and -3 are swapped. A text bound stands for the place where it is found: b,2 is the second b,
// at position 5 of abcabc, and that b belongs to the segment. A bound that is not found, an end of
// 99 or the pair 0 and 3 leaves the name unchanged, while 0 and 0 take all of it.
TEST(NewNameTest, NameSegment)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* name;
        const char* expected;
    };
    // The criteria upper-case the segment only.
    const Case cases[] = {
        {"2", "4", "abcdef", "aBCDef"}, {"-3", "0", "abcdef", "abcDEF"}, {"-1", "-3", "abcdef", "abcDEF"},
        {"0", "3", "abcdef", "abcdef"}, {"(", ")", "a(bc)d", "a(BC)d"},  {"x", "3", "abcdef", "abcdef"},
        {"0", "0", "abcdef", "ABCDEF"}, {"3", "99", "abcdef", "abcdef"}, {"b,2", "-1", "abcabc", "abcaBC"},
        {"2", "c", "abcabc", "aBCabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.name);
        EngineFixture f;
        f.criteria.nameSegmentEnabled = 1;
        f.criteria.segmentFrom = QString::fromLatin1(c.from);
        f.criteria.segmentTo = QString::fromLatin1(c.to);
        f.criteria.caseEnabled = 1;
        f.criteria.caseMode = CaseMode::Upper;
        // The .txt stays lower case in every row, so neither the segment nor Case reaches the
        // extension.
        EXPECT_EQ(f.RunOne(QString::fromLatin1(c.name) + QStringLiteral(".txt")),
                  QString::fromLatin1(c.expected) + QStringLiteral(".txt"));
    }
}

TEST(NewNameTest, RegExFirstInTheOrderWorksOnTheSegment)
{
    // RegEx first in the order takes its subject from the listed name, but a segment cut out before
    // it narrows the name: RegEx then sees the segment, like every criterion after the cut.
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.regexEnabled = 1;
    c.regexMatch = QStringLiteral("(.)");
    c.regexReplace = QStringLiteral("<$1>");
    c.nameSegmentEnabled = 1;
    c.segmentFrom = QStringLiteral("2");
    c.segmentTo = QStringLiteral("4");
    // The segment 2 to 4 of abcdef is bcd. RegEx replaces just its first match, giving <b>cd, and
    // the outer a and ef are then joined on again.
    EXPECT_EQ(f.RunOne(QStringLiteral("abcdef.txt")), QStringLiteral("a<b>cdef.txt"));
    // A segment placed after RegEx leaves RegEx the listed name.
    c.changeCriteriaOrder = 1;
    // Order 1 places the cut after the first criterion, so positions now count in the text that
    // RegEx has produced.
    c.nameSegmentOrder = 1;
    c.caseEnabled = 1;
    c.caseMode = CaseMode::Upper;
    // RegEx turns abcdef into <a>bcdef. Characters 2 to 4 of that are a>b, and Case raises only
    // those, which gives <A>Bcdef.
    EXPECT_EQ(f.RunOne(QStringLiteral("abcdef.txt")), QStringLiteral("<A>Bcdef.txt"));
}

TEST(NewNameTest, SegmentAfterSomeCriteriaAndExtensionOutsideIt)
{
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.nameSegmentEnabled = 1;
    c.segmentFrom = QStringLiteral("1");
    c.segmentTo = QStringLiteral("2");
    c.changeCriteriaOrder = 1;
    c.nameSegmentOrder = 3; // before Case: Replace runs on the whole name
    c.replaceEnabled = 1;
    c.replaceText = QStringLiteral("a");
    c.replaceWith = QStringLiteral("x");
    c.caseEnabled = 1;
    c.caseMode = CaseMode::Upper;
    c.extensionEnabled = 1;
    c.extensionMode = ExtensionMode::Upper;
    // Replace changes both letters a, giving xbxb. The cut then takes the first two characters, so
    // Case raises only xb. The extension criterion still works although a segment is active, since
    // the extension is kept apart from it.
    EXPECT_EQ(f.RunOne(QStringLiteral("abab.txt")), QStringLiteral("XBxb.TXT"));
}

TEST(NewNameTest, UserOrderDecidesWhichCriterionSeesWhat)
{
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.addEnabled = 1;
    c.addPrefix = QStringLiteral("ab");
    c.removeEnabled = 1;
    c.removeFirstN = QStringLiteral("1");
    // By default Remove comes before Add: xyz loses its x and then gets the prefix, giving abyz.
    EXPECT_EQ(f.RunOne(QStringLiteral("xyz.txt")), QStringLiteral("abyz.txt"));
    c.changeCriteriaOrder = 1;
    // The numbers name the criteria, with 5 for Remove and 7 for Add, and their places in the list
    // give the order. Swapping the two makes Remove take the a of the new prefix: abxyz becomes
    // bxyz.
    c.criteriaOrderText = QStringLiteral("1,2,3,4,7,6,5,8,9,10,11");
    EXPECT_EQ(f.RunOne(QStringLiteral("xyz.txt")), QStringLiteral("bxyz.txt"));
    // An invalid order text falls back on the default order.
    c.criteriaOrderText = QStringLiteral("7,5");
    EXPECT_EQ(f.RunOne(QStringLiteral("xyz.txt")), QStringLiteral("abyz.txt"));
}

// The two steps feed each other, so the result shows which one ran first. RegEx first turns ab
// into ac, and the translation then makes it bc.
TEST(NewNameTest, CharacterTranslationsRunInTheSlotOfReplace)
{
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.characterTranslation = 1;
    c.translations.append(TRANSLATIONPAIR{"a", "b", "a", "b", 1});
    c.regexEnabled = 1;
    c.regexMatch = QStringLiteral("b");
    c.regexReplace = QStringLiteral("c");
    // Default order: RegEx (b -> c) first, then the translations (a -> b).
    EXPECT_EQ(f.RunOne(QStringLiteral("ab.txt")), QStringLiteral("bc.txt"));
    c.changeCriteriaOrder = 1;
    // With 3, the number of Replace, moved to the front, the translation makes ab into bb. RegEx
    // then changes only the first b, giving cb.
    c.criteriaOrderText = QStringLiteral("3,1,2,4,5,6,7,8,9,10,11");
    EXPECT_EQ(f.RunOne(QStringLiteral("ab.txt")), QStringLiteral("cb.txt"));
}

// The trace has a line for each of the eleven groups, even for criteria that are switched off, so
// the line where the name changes points to the criterion responsible. Here that is group 3, where
// Replace turns abc into bbc. The translation step reports right after it, although its list is
// empty.
TEST(NewNameTest, DebugTraceOfOneRow)
{
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.replaceEnabled = 1;
    c.replaceText = QStringLiteral("a");
    c.replaceWith = QStringLiteral("b");
    c.characterTranslation = 1;
    // A pair that matches no row is enough to bring the line about imported pairs into the trace.
    f.engine.SetRenamePairs(PairsFrom("zzz|y\n"));
    // The index counts rows from 0, so this traces abc.txt, and one.txt adds no message.
    f.request.debugItemIndex = 1;
    f.Run({QStringLiteral("one.txt"), QStringLiteral("abc.txt")});
    ASSERT_EQ(f.hooks.messages.size(), 1);
    const QString expected = QStringLiteral("Original name: abc.txt\n"
                                            "Name not found in Imported Rename Pairs\n"
                                            "Components: Name=abc, Extension=.txt\n\n"
                                            "Finished Group  1. Name=abc, Extension=.txt\n"
                                            "Finished Group  2. Name=abc, Extension=.txt\n"
                                            "Finished Group  3. Name=bbc, Extension=.txt\n"
                                            "Finished Character Translations. Name=bbc, Extension=.txt\n"
                                            "Finished Group  4. Name=bbc, Extension=.txt\n"
                                            "Finished Group  5. Name=bbc, Extension=.txt\n"
                                            "Finished Group  6. Name=bbc, Extension=.txt\n"
                                            "Finished Group  7. Name=bbc, Extension=.txt\n"
                                            "Finished Group  8. Name=bbc, Extension=.txt\n"
                                            "Finished Group  9. Name=bbc, Extension=.txt\n"
                                            "Finished Group 10. Name=bbc, Extension=.txt\n"
                                            "Finished Group 11. Name=bbc, Extension=.txt\n"
                                            "\n最终名称: bbc.txt");
    EXPECT_EQ(f.hooks.messages[0], expected);
    EXPECT_TRUE(f.outcome.debugTraceShown);
}

// Each case runs abc.txt with one setup and looks for single lines in the trace. The lists named
// absent matter as much, since they show which steps did not take place.
TEST(NewNameTest, DebugTraceLinesOfRegExPairsAndSegment)
{
    struct Case
    {
        const char* label;
        std::function<void(EngineFixture&)> set;
        QStringList lines;
        QStringList absent;
    };
    // Without imported pairs the trace does not mention them. For the segment, -2 to 0 of abc is
    // bc, and the start in the second bracket counts from 0, hence the 1. When the cut fails, no
    // criterion runs at all, so no group line may appear. An end of 3 lies within abc, but with
    // the start left at its default the segment is still reported as out of bounds.
    const Case cases[] = {
        {"no pcre match",
         [](EngineFixture& e) {
             e.criteria.regexEnabled = 1;
             e.criteria.regexV2 = 0;
             e.criteria.regexMatch = QStringLiteral("zzz");
         },
         {QStringLiteral("No match found for Regular Expression\n")},
         {QStringLiteral("Imported")}},
        {"invalid pattern",
         [](EngineFixture& e) {
             e.criteria.regexEnabled = 1;
             e.criteria.regexMatch = QStringLiteral("(");
         },
         {QStringLiteral("The Regular Expression is invalid.\n")},
         {}},
        {"pair found",
         [](EngineFixture& e) { e.engine.SetRenamePairs(PairsFrom("abc.txt|new.txt\n")); },
         {QStringLiteral("Imported New Name=new.txt\n")},
         {}},
        {"segment",
         [](EngineFixture& e) {
             e.criteria.nameSegmentEnabled = 1;
             e.criteria.segmentFrom = QStringLiteral("-2");
             e.criteria.segmentTo = QStringLiteral("0");
         },
         {QStringLiteral("Segmentation [-2:0]=[1:2] : Name=bc, Extension=.txt\n")},
         {}},
        {"segment not found",
         [](EngineFixture& e) {
             e.criteria.nameSegmentEnabled = 1;
             e.criteria.segmentFrom = QStringLiteral("x");
         },
         {QStringLiteral("Segment Not Found in name: Name=abc, Extension=.txt\n")},
         {QStringLiteral("Finished Group")}},
        {"segment out of bounds",
         [](EngineFixture& e) {
             e.criteria.nameSegmentEnabled = 1;
             e.criteria.segmentTo = QStringLiteral("3");
         },
         {QStringLiteral("Segment out of bounds: Name=abc, Extension=.txt\n")},
         {QStringLiteral("Finished Group")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineFixture f;
        // The setup has to come before Run, because it changes the criteria or the pairs that the
        // run works with.
        c.set(f);
        f.request.debugItemIndex = 0;
        f.Run({QStringLiteral("abc.txt")});
        ASSERT_EQ(f.hooks.messages.size(), 1);
        for (const QString& line : c.lines)
            EXPECT_TRUE(f.hooks.messages[0].contains(line)) << f.hooks.messages[0].toStdString();
        for (const QString& line : c.absent)
            EXPECT_FALSE(f.hooks.messages[0].contains(line)) << f.hooks.messages[0].toStdString();
    }
}

namespace
{
// The fake host does not execute the script text. Each test supplies the script's behaviour
// through the run callback, so results need not match the upper-casing written here.
struct ScriptFixture : EngineFixture
{
    FakeScriptHost script;
    ScriptFixture()
    {
        engine.SetScriptHost(&script);
        criteria.javascriptRenaming = 1;
        criteria.script = QStringLiteral("name = name.toUpperCase();");
    }
};
} // namespace

// The script has the last word: it receives what the criteria made and may replace the name, the
// extension and the target folder. Case Lower first gives abc, which the callback turns into ABC
// plus the counter. The counter starts at 1 and grows by one per row, hence ABC1 and X2.
TEST(NewNameTest, ScriptChangesNameExtensionAndLocation)
{
    ScriptFixture f;
    f.script.run = [](const ScriptFileInfo& info, QString& name, QString& ext, QString& location, QString&) {
        name = info.name.toUpper() + QString::number(info.counter);
        ext = QStringLiteral(".js");
        location = QStringLiteral("/target");
        return true;
    };
    f.criteria.caseEnabled = 1;
    f.criteria.caseMode = CaseMode::Lower;
    f.criteria.newLocationPath = QStringLiteral("/panel");
    f.Run({QStringLiteral("Abc.TXT"), QStringLiteral("x.y")});
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("ABC1.js"), QStringLiteral("X2.js")}));
    // The folder set by the script wins over the /panel path from the criteria.
    EXPECT_EQ(f.rows.rows[0].newLocation, QStringLiteral("/target"));
    ASSERT_EQ(f.script.seen.size(), 2u);
    const ScriptFileInfo& info = f.script.seen[0];
    // The current name is already in lower case while origName keeps the listed spelling. The
    // extension is untouched, because Case works on the name part only.
    EXPECT_EQ(info.name, QStringLiteral("abc"));
    EXPECT_EQ(info.origName, QStringLiteral("Abc"));
    EXPECT_EQ(info.ext, QStringLiteral(".TXT"));
    EXPECT_EQ(info.origExt, QStringLiteral(".TXT"));
    EXPECT_EQ(info.location, QStringLiteral("/panel"));
    EXPECT_EQ(info.folder, QStringLiteral("/home/user/photos"));
    // The host is opened and closed once for the whole run, not once per row.
    EXPECT_EQ(f.script.beginRuns, 1);
    EXPECT_EQ(f.script.endRuns, 1);
    EXPECT_FALSE(f.outcome.scriptError);
}

TEST(NewNameTest, ScriptErrorsAskAndCancelStopsTheScriptForTheRun)
{
    ScriptFixture f;
    int failures = 1;
    // The callback holds failures by reference, so later assignments to it steer the same callback
    // in the following runs. With 1 the first call fails and the retry succeeds.
    f.script.run = [&](const ScriptFileInfo& info, QString& name, QString& ext, QString&, QString& error) {
        if (failures-- > 0) {
            error = QStringLiteral("TypeError at line 1");
            return false;
        }
        name = info.name + QStringLiteral("!");
        ext = info.ext;
        return true;
    };
    // Yes retries the failed row, which then succeeds.
    f.hooks.answers = {MessageBoxFlags::kIdYes};
    f.Run({QStringLiteral("a.txt")});
    EXPECT_EQ(f.rows.NewNames(), QStringList{QStringLiteral("a!.txt")});
    ASSERT_EQ(f.hooks.messages.size(), 1);
    EXPECT_EQ(f.hooks.messages[0],
              QStringLiteral("Javascript 错误\r\n\r\n文件: a\r\n\r\nTypeError at line 1\r\n\r\n你想重试吗?"));
    // The error flag stays set for the run even though the retry succeeded.
    EXPECT_TRUE(f.outcome.scriptError);

    // Cancel keeps the name and skips the script for the rest of the run, not for the next run.
    failures = 100;
    f.hooks.messages.clear();
    f.hooks.answers = {MessageBoxFlags::kIdCancel};
    f.Run({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // Two rows but one question: after Cancel on a.txt the script is not tried on b.txt, which
    // would have failed and asked again.
    EXPECT_EQ(f.hooks.messages.size(), 1);
    EXPECT_TRUE(f.outcome.scriptCancelled);
    // The callback succeeds from here on, so the new name c! proves that the script runs again,
    // and the cancelled flag is reset with the new run.
    failures = 0;
    f.Run({QStringLiteral("c.txt")});
    EXPECT_EQ(f.rows.NewNames(), QStringList{QStringLiteral("c!.txt")});
    EXPECT_FALSE(f.outcome.scriptCancelled);
}

// When the script does not compile, the callback is never reached, so its success must not matter.
// Each row asks once and keeps its name.
TEST(NewNameTest, ScriptThatDoesNotCompileIsReportedPerRowWithoutRetrying)
{
    ScriptFixture f;
    f.script.compileError = QStringLiteral("SyntaxError: missing ;");
    f.script.run = [](const ScriptFileInfo&, QString&, QString&, QString&, QString&) { return true; };
    // Yes for the first row does not bring the same question back, since trying again could not
    // mend a script that does not compile. The second answer therefore belongs to b.txt.
    f.hooks.answers = {MessageBoxFlags::kIdYes, MessageBoxFlags::kIdNo};
    f.request.debugItemIndex = 1;
    f.Run({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    EXPECT_EQ(f.script.runs, 0);
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_TRUE(f.outcome.scriptError);
    // Two questions, then the trace of row 1 with the error line.
    ASSERT_EQ(f.hooks.messages.size(), 3);
    EXPECT_TRUE(f.hooks.messages[2].contains(QStringLiteral("JavaScript 错误: SyntaxError: missing ;\n")));
    // The script step still reports its end after the error, with the name unchanged.
    EXPECT_TRUE(f.hooks.messages[2].contains(QStringLiteral("Finished Processing JavaScript. Name=b")));
}

TEST(NewNameTest, AStrayByteOfANameThatIsNotUtf8StaysAsItWas)
{
    // A name read from bytes that are not UTF-8 holds a stand-in for each stray byte; criteria that
    // recase, match or move the text around it keep it, so the byte is written back unchanged.
    const QString stray(QChar(0xDCE9));
    const QString name = QStringLiteral("caf") + stray + QStringLiteral("-x.txt");
    // The regular expression has to match the stray unit with a dot and carry it through a group:
    // group 1 holds it and group 2 holds x, so \2\1 puts it after the x. Removing accents must
    // leave the whole name as it was.
    const struct
    {
        const char* label;
        std::function<void(KorvaneCriteria&)> set;
        QString expected;
    } rows[] = {
        {"upper case",
         [](KorvaneCriteria& c) {
             c.caseEnabled = 1;
             c.caseMode = CaseMode::Upper;
         },
         QStringLiteral("CAF") + stray + QStringLiteral("-X.txt")},
        {"regular expression",
         [](KorvaneCriteria& c) {
             c.regexEnabled = 1;
             c.regexMatch = QStringLiteral("^caf(.+)-(.)$");
             c.regexReplace = QStringLiteral("\\2\\1");
         },
         QStringLiteral("x") + stray + QStringLiteral(".txt")},
        {"replace",
         [](KorvaneCriteria& c) {
             c.replaceEnabled = 1;
             c.replaceText = QStringLiteral("-");
             c.replaceWith = QStringLiteral("_");
         },
         QStringLiteral("caf") + stray + QStringLiteral("_x.txt")},
        {"remove accents",
         [](KorvaneCriteria& c) {
             c.removeEnabled = 1;
             c.removeAccents = 1;
         },
         name},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EngineFixture f;
        row.set(f.criteria);
        EXPECT_EQ(f.RunOne(name), row.expected);
    }
}
