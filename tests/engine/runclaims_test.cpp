/*
 * Checks the bookkeeping that keeps a rename run from landing on a name it still needs, using
 * plain path strings. One test feeds source and written names to a claims object and then moves a
 * folder under it, so the order of those calls matters. The others hand lists of moves to free
 * functions and compare the plan or the yes-or-no answer with a table. Each gets the same case
 * rule as a callback, so no result hangs on the machine's disk.
 */
#include "engine/runclaims.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The prefix ends in a slash, so a folder has to arrive with its trailing slash: "/usb/" and
// "/usb/home/" ignore case, while "/usb" alone would count as telling case apart.
bool IgnoresCaseIn(const QString& folder)
{
    return folder.startsWith(QStringLiteral("/usb/"));
}

} // namespace

// In a folder that ignores case, X.txt and x.txt are one name: the run guards them as one, and a
// case-only swap is planned through a temporary name. Elsewhere they are two names.
TEST(RunClaimsTest, NamesCompareByTheCaseRuleOfTheirFolder)
{
    CRunClaims claims(IgnoresCaseIn);
    // The number is the item the source name belongs to; SourceAt gives it back, or -1 for a path
    // that is no source.
    claims.AddSource(QStringLiteral("/usb/A.txt"), 0);
    claims.AddSource(QStringLiteral("/home/A.txt"), 1);
    claims.AddWritten(QStringLiteral("/usb/X.txt"));
    claims.AddWritten(QStringLiteral("/home/X.txt"));
    EXPECT_EQ(claims.SourceAt(QStringLiteral("/usb/a.TXT")), 0);
    EXPECT_EQ(claims.SourceAt(QStringLiteral("/home/a.TXT")), -1);
    // Item 5 is no source here, so this claim comes from the written X.txt alone: a name the run
    // has made is guarded as well as one it still has to move.
    EXPECT_TRUE(claims.IsClaimed(QStringLiteral("/usb/x.txt"), 5));
    EXPECT_FALSE(claims.IsClaimed(QStringLiteral("/home/x.txt"), 5));
    EXPECT_FALSE(claims.IsClaimed(QStringLiteral("/usb/a.txt"), 0)) << "an item does not guard its own name";
    EXPECT_TRUE(claims.IsClaimed(QStringLiteral("/usb/a.txt"), 1));

    // A moved folder takes the names below it along.
    claims.FolderMoved(QStringLiteral("/home"), QStringLiteral("/usb/home"));
    // The moved names take the case rule of the folder they arrive in. "/home/A.txt" is now
    // "/usb/home/A.txt", so a lookup in other letters finds item 1, where one under "/home/" gave
    // -1 before.
    EXPECT_EQ(claims.SourceAt(QStringLiteral("/usb/home/a.txt")), 1);
    EXPECT_TRUE(claims.IsWritten(QStringLiteral("/usb/home/x.TXT")));
    EXPECT_FALSE(claims.IsWritten(QStringLiteral("/home/X.txt")));
}

TEST(RunClaimsTest, PlansSwapsCyclesAndChainsThroughTemporaryNames)
{
    using Kind = PlannedMove::Kind;
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, QString>> moves;
        // The second value is an index into moves. In the cycle x to y, y to z, z to x, move 0
        // steps aside and frees x, move 1 steps aside and frees y, move 0 can then take y, move 2
        // goes straight to the free x, and that leaves z for move 1. The reversed chain needs no
        // temporary name, as its first move frees the target of the second.
        std::vector<std::pair<Kind, qsizetype>> plan;
    };
    const auto m = [](const char* from, const char* to) {
        return std::make_pair(QString::fromLatin1(from), QString::fromLatin1(to));
    };
    const Case cases[] = {
        {"independent", {m("/d/a", "/d/b"), m("/d/c", "/d/e")}, {{Kind::Direct, 0}, {Kind::Direct, 1}}},
        {"chain in order",
         {m("/d/a", "/d/b"), m("/d/b", "/d/c")},
         {{Kind::ToTemporary, 0}, {Kind::Direct, 1}, {Kind::FromTemporary, 0}}},
        {"chain reversed", {m("/d/b", "/d/c"), m("/d/a", "/d/b")}, {{Kind::Direct, 0}, {Kind::Direct, 1}}},
        {"swap",
         {m("/d/a", "/d/b"), m("/d/b", "/d/a")},
         {{Kind::ToTemporary, 0}, {Kind::Direct, 1}, {Kind::FromTemporary, 0}}},
        {"cycle of three",
         {m("/d/x", "/d/y"), m("/d/y", "/d/z"), m("/d/z", "/d/x")},
         {{Kind::ToTemporary, 0},
          {Kind::ToTemporary, 1},
          {Kind::FromTemporary, 0},
          {Kind::Direct, 2},
          {Kind::FromTemporary, 1}}},
        {"case-only swap where case is ignored",
         {m("/usb/a", "/usb/B"), m("/usb/b", "/usb/A")},
         {{Kind::ToTemporary, 0}, {Kind::Direct, 1}, {Kind::FromTemporary, 0}}},
        {"case-only names elsewhere", {m("/d/a", "/d/B"), m("/d/b", "/d/A")}, {{Kind::Direct, 0}, {Kind::Direct, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Kind, qsizetype>> plan;
        for (const PlannedMove& step : PlanMoves(c.moves, IgnoresCaseIn))
            plan.emplace_back(step.kind, step.move);
        EXPECT_EQ(plan, c.plan);
    }
}

// The quick test that tells a run whether it has to follow its own names at all.
TEST(RunClaimsTest, TellsWhetherNewNamesMeetOldNamesOfTheRun)
{
    const auto entry = [](const char* folder, const char* oldName, const char* newName) {
        RENAMEPAIR pair;
        pair.folder = pair.targetFolder = QString::fromLatin1(folder);
        pair.oldName = QString::fromLatin1(oldName);
        pair.newName = QString::fromLatin1(newName);
        return pair;
    };
    struct Case
    {
        const char* name;
        RenameWorkList list;
        // True when a new path equals the old path of another entry; an entry's own old name does
        // not count, even in other letters. An entry of "/e/" in between does not hide that the
        // last one turns c into "/d/a", the old path of the first.
        bool meet;
    };
    const Case cases[] = {
        {"apart", {entry("/d/", "a", "b"), entry("/d/", "c", "d")}, false},
        {"chain", {entry("/d/", "a", "b"), entry("/d/", "b", "c")}, true},
        {"its own name only", {entry("/d/", "a", "a"), entry("/usb/", "x", "X")}, false},
        {"other folder", {entry("/d/", "a", "b"), entry("/e/", "b", "c")}, false},
        {"case where case is ignored", {entry("/usb/", "a", "B"), entry("/usb/", "b", "c")}, true},
        {"case where case counts", {entry("/d/", "a", "B"), entry("/d/", "b", "c")}, false},
        {"into a sub-folder", {entry("/d/", "a", "sub/b"), entry("/d/sub/", "b", "c")}, true},
        {"into a sub-folder that holds no old name", {entry("/d/", "a", "sub/b"), entry("/d/", "b", "c")}, false},
        {"folders taking turns", {entry("/d/", "a", "b"), entry("/e/", "b", "c"), entry("/d/", "c", "a")}, true},
        {"folders taking turns, apart",
         {entry("/d/", "a", "x"), entry("/e/", "x", "y"), entry("/d/", "b", "c")},
         false},
        {"one old path twice", {entry("/d/", "a", "a"), entry("/d/", "a", "b")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewNamesMeetOldNames(c.list, IgnoresCaseIn), c.meet);
    }
    // A big folder, where only the last new name is the old name of the first entry, in every
    // folder rule.
    for (const char* folder : {"/d/", "/usb/"}) {
        SCOPED_TRACE(folder);
        RenameWorkList list;
        for (int i = 0; i < 5000; ++i)
            list.push_back(entry(folder, QByteArray("IMG_" + QByteArray::number(i)).constData(),
                                 QByteArray("Trip " + QByteArray::number(i)).constData()));
        EXPECT_FALSE(NewNamesMeetOldNames(list, IgnoresCaseIn));
        // Entry 0 is "IMG_0", so this spelling meets it only in the folder that ignores case; the
        // exact spelling below meets it under both rules.
        list.back().newName = QStringLiteral("img_0");
        EXPECT_EQ(NewNamesMeetOldNames(list, IgnoresCaseIn), std::strcmp(folder, "/usb/") == 0);
        list.back().newName = QStringLiteral("IMG_0");
        EXPECT_TRUE(NewNamesMeetOldNames(list, IgnoresCaseIn));
    }
}

// The undo asks the same of its records, kept as folder and name: it plans its moves in full
// only when one of them meets a name another still holds, and whenever it cannot tell.
TEST(RunClaimsTest, TellsWhetherMovesBackMeetTheirSources)
{
    const auto split = [](const char* folder, const char* name) {
        return SplitPath{QString::fromLatin1(folder), QString::fromLatin1(name)};
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<SplitPath, SplitPath>> moves; // from, to
        // The last two cases hold a whole path in the folder part, with an empty name. Their paths
        // do not meet, "/d/a" and "/d/y" against "/d/b" and "/d/x", yet the answer is true: a full
        // plan too many costs less than a missed clash.
        bool meet;
    };
    const Case cases[] = {
        {"apart", {{split("/d/", "b"), split("/d/", "a")}, {split("/d/", "d"), split("/d/", "c")}}, false},
        {"swap", {{split("/d/", "b"), split("/d/", "a")}, {split("/d/", "a"), split("/d/", "b")}}, true},
        {"other folder", {{split("/d/", "b"), split("/d/", "a")}, {split("/e/", "a"), split("/e/", "c")}}, false},
        {"case where case is ignored",
         {{split("/usb/", "B"), split("/usb/", "a")}, {split("/usb/", "A"), split("/usb/", "c")}},
         true},
        {"case where case counts",
         {{split("/d/", "B"), split("/d/", "a")}, {split("/d/", "A"), split("/d/", "c")}},
         false},
        {"back out of a sub-folder",
         {{split("/d/", "sub/b"), split("/d/", "a")}, {split("/d/", "a"), split("/d/", "c")}},
         true},
        {"a whole path", {{split("/d/b", ""), split("/d/", "a")}, {split("/d/", "x"), split("/d/", "y")}}, true},
        {"to a whole path", {{split("/d/", "b"), split("/d/a", "")}, {split("/d/", "x"), split("/d/", "y")}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const SplitPath*> sources;
        std::vector<const SplitPath*> targets;
        // Bound by reference: the lists hold pointers into the table, and a copy made per round
        // would leave them dangling. Equal positions in both lists belong to the same move.
        for (const auto& [from, to] : c.moves) {
            sources.push_back(&from);
            targets.push_back(&to);
        }
        EXPECT_EQ(TargetsMeetSources(sources, targets, IgnoresCaseIn), c.meet);
    }
}
