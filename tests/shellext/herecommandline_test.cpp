/*
 * Checks the plain-string half of the shell extension: splitting a menu record into texts,
 * building or refusing the launch command line, finding the program path and matching a verb. The
 * tests pass UTF-16 strings straight to free functions, so no shell, registry or process is
 * involved. Larger cases are tables of rows, with a loop that feeds the input of each row to one
 * function and compares the result. PlanHereLaunch gets the closest look: its refusal, command
 * line, length and offending index must agree with each other.
 */
#include "shellext/herecommandline.h"
#include "shellext/menuitementry.h"

#include <gtest/gtest.h>

#include <QString>

namespace
{

// Expected literals and actual results go through this same conversion, so a comparison never
// depends on how the two sides were stored.
QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Copies each literal into its own string, so a table row owns its paths.
std::vector<std::u16string> Paths(std::initializer_list<const char16_t*> paths)
{
    return std::vector<std::u16string>(paths.begin(), paths.end());
}

} // namespace

TEST(MenuItemRecordTest, SplitsAtTheFirstTwoBars)
{
    struct Row
    {
        std::u16string_view record;
        const char16_t* verb;
        const char16_t* menu;
        const char16_t* help;
    };
    // Only the first two bars separate fields: "v|m|help|with|bars" gives "v", "m" and a help text
    // that keeps its two bars. A field that is not reached stays empty, and an empty record gives
    // three empty texts.
    const Row rows[] = {
        {kMenuItemRecord, u"verb1", u"Korv 重命名", u"在此启动 Korvane"},
        {u"verb only", u"verb only", u"", u""},
        {u"v|menu", u"v", u"menu", u""},
        {u"v|m|help|with|bars", u"v", u"m", u"help|with|bars"},
        {u"|m|", u"", u"m", u""},
        {u"", u"", u"", u""},
        // The resource text ends at its terminator; a bar behind it belongs to nothing.
        {std::u16string_view(u"v|m\0|x", 6), u"v", u"m", u""},
    };
    for (const Row& row : rows) {
        // The rows share the same expectation lines, so the record in the trace tells which one
        // failed.
        SCOPED_TRACE(Q(std::u16string(row.record)).toStdString());
        const MenuItemTexts texts = ParseMenuItemRecord(row.record);
        EXPECT_EQ(Q(texts.verb), Q(row.verb));
        EXPECT_EQ(Q(texts.menuText), Q(row.menu));
        EXPECT_EQ(Q(texts.helpText), Q(row.help));
    }
}

TEST(HereCommandLineTest, BuildsTheDocumentedCommandLine)
{
    struct Row
    {
        std::vector<std::u16string> paths;
        const char16_t* commandLine;
    };
    const Row rows[] = {
        {Paths({u"C:\\Photos\\a.jpg", u"C:\\Photos\\b.jpg"}),
         u"\"C:\\Tools\\Korvane\\Korvane.exe\" \"/here:C:\\Photos\\a.jpg|C:\\Photos\\b.jpg\""},
        {Paths({u"D:\\Music"}), u"\"C:\\Tools\\Korvane\\Korvane.exe\" \"/here:D:\\Music\""},
        // A drive root keeps its backslash right before the closing quote.
        {Paths({u"E:\\"}), u"\"C:\\Tools\\Korvane\\Korvane.exe\" \"/here:E:\\\""},
        {Paths({u"C:\\名前\\写真 1.jpg"}), u"\"C:\\Tools\\Korvane\\Korvane.exe\" \"/here:C:\\名前\\写真 1.jpg\""},
    };
    for (const Row& row : rows) {
        const HereLaunchPlan plan = PlanHereLaunch(u"C:\\Tools\\Korvane\\Korvane.exe", row.paths);
        EXPECT_EQ(plan.refusal, HereRefusal::None);
        EXPECT_EQ(Q(plan.commandLine), Q(row.commandLine));
        // On success the reported length is that of the finished command line, both quoted parts
        // and the blank included.
        EXPECT_EQ(plan.length, plan.commandLine.size());
    }
}

TEST(HereCommandLineTest, RefusesNamesThatWouldBeSplitAndReportsWhich)
{
    struct Row
    {
        std::vector<std::u16string> paths;
        HereRefusal refusal;
        // Zero-based index of the first path that cannot be passed on.
        std::size_t unsafe;
    };
    // A bar separates paths inside the "/here:" argument and a quote ends that argument, so either
    // one in a name would change what the program receives. Blanks, apostrophes, "&" and "$(" pass
    // unchanged.
    const Row rows[] = {
        {Paths({u"/d/a.txt", u"/d/a|b.txt"}), HereRefusal::UnsafeName, 1},
        {Paths({u"/d/say \"hi\".txt", u"/d/b"}), HereRefusal::UnsafeName, 0},
        {Paths({u"/d/x", u"/d/line\nbreak"}), HereRefusal::UnsafeName, 1},
        {Paths({u"/d/x", u"/d/cr\rname"}), HereRefusal::UnsafeName, 1},
        {{}, HereRefusal::Empty, 0},
        {Paths({u"/d/it's fine & $(ok)"}), HereRefusal::None, 0},
    };
    for (const Row& row : rows) {
        const HereLaunchPlan plan = PlanHereLaunch(u"/p/Korvane.exe", row.paths);
        EXPECT_EQ(plan.refusal, row.refusal);
        // The index has a meaning only for UnsafeName; the 0 in the other rows is not compared.
        if (row.refusal == HereRefusal::UnsafeName) {
            EXPECT_EQ(plan.unsafePath, row.unsafe);
        }
        EXPECT_EQ(plan.commandLine.empty(), row.refusal != HereRefusal::None);
    }
}

TEST(HereCommandLineTest, StartsAtTheLengthLimitAndRefusesOneCharacterMore)
{
    const std::u16string program = u"C:\\K\\Korvane.exe";
    // The quotes, the blank and "/here:" take 11 characters besides the program and the paths.
    const std::size_t fixed = program.size() + 11;
    // Builds paths of "a" whose command line has exactly the given length. At 32668 the program
    // takes 16 and fixed is 27, leaving 32641: one path of 250, then 129 more that cost 251 each
    // with their bar, then a bar and 11 characters.
    const auto selection = [&](std::size_t length) {
        std::vector<std::u16string> paths;
        std::size_t joined = length - fixed;
        while (joined > 0) {
            const std::size_t separator = paths.empty() ? 0 : 1;
            const std::size_t take = std::min<std::size_t>(joined - separator, 250);
            paths.push_back(std::u16string(take, u'a'));
            joined -= take + separator;
        }
        return paths;
    };
    const HereLaunchPlan atLimit = PlanHereLaunch(program, selection(kMaxCommandLineLength));
    EXPECT_EQ(atLimit.refusal, HereRefusal::None);
    EXPECT_EQ(atLimit.commandLine.size(), 32668u);

    const HereLaunchPlan over = PlanHereLaunch(program, selection(kMaxCommandLineLength + 1));
    EXPECT_EQ(over.refusal, HereRefusal::TooLong);
    EXPECT_EQ(over.length, 32669u);
    EXPECT_TRUE(over.commandLine.empty());

    // The limit counts UTF-16 units, as Windows does: a character outside the basic plane takes two.
    std::vector<std::u16string> wide = selection(kMaxCommandLineLength - 1);
    // The last "a" becomes the first half of a surrogate pair and the second half is appended, so
    // a line one below the limit now meets it exactly.
    wide.back().back() = u'\xD83D';
    wide.back() += u'\xDE00';
    EXPECT_EQ(PlanHereLaunch(program, wide).refusal, HereRefusal::None);
    // One more unit crosses the limit, although the line has fewer characters than units.
    wide.back() += u'x';
    EXPECT_EQ(PlanHereLaunch(program, wide).refusal, HereRefusal::TooLong);
}

TEST(HereCommandLineTest, FindsTheProgramBesideTheModule)
{
    struct Row
    {
        std::u16string module;
        std::u16string program;
    };
    const std::u16string longFolder = u"C:\\" + std::u16string(243, u'f');
    // The path is cut at the last separator of either kind and joined with a backslash, so
    // "C:/Tools/kvnshell.dll" keeps its first slash. A bare file name leaves an empty folder.
    const Row rows[] = {
        {u"C:\\Tools\\Korvane\\kvnshell.dll", u"C:\\Tools\\Korvane\\Korvane.exe"},
        {u"C:/Tools/kvnshell.dll", u"C:/Tools\\Korvane.exe"},
        {u"kvnshell.dll", u"\\Korvane.exe"},
        // 246 + 12 characters stay below 259; one more and the folder alone goes on, so the start
        // fails with a message instead of running a cut-off path.
        {longFolder + u"\\kvnshell.dll", longFolder + u"\\Korvane.exe"},
        {longFolder + u"g\\kvnshell.dll", longFolder + u"g"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Q(MainProgramPath(row.module)), Q(row.program));
}

TEST(HereCommandLineTest, MatchesTheVerbIgnoringCase)
{
    // A match gives 0, the offset of the single command, and anything else gives -1. The whole
    // verb must match: the prefix "verb" and the empty text are both rejected.
    EXPECT_EQ(CommandOffsetOfVerb(u"verb1", u"verb1"), 0);
    EXPECT_EQ(CommandOffsetOfVerb(u"VERB1", u"verb1"), 0);
    EXPECT_EQ(CommandOffsetOfVerb(u"verb2", u"verb1"), -1);
    EXPECT_EQ(CommandOffsetOfVerb(u"verb", u"verb1"), -1);
    EXPECT_EQ(CommandOffsetOfVerb(u"", u"verb1"), -1);
}
