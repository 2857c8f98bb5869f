// The work list of a rename run and its duplicate checks.

#include "engine/nameengine.h"
#include "engine/worklist.h"
#include "support/renamerunfakes.h"

namespace
{

// The source folder is fixed at "/p/"; a case varies the target folder and the new name. Entries
// without an old name of their own share "/p/old", which does not matter where a check goes by the
// new path.
RENAMEPAIR Entry(const QString& targetFolder, const QString& newName, const QString& oldName = QStringLiteral("old"))
{
    RENAMEPAIR entry;
    entry.folder = QStringLiteral("/p/");
    entry.oldName = oldName;
    entry.targetFolder = targetFolder;
    entry.newName = newName;
    return entry;
}

QStringList NewNames(const RenameWorkList& list)
{
    QStringList names;
    for (const RENAMEPAIR& entry : list)
        names.append(entry.newName);
    return names;
}

} // namespace

// Six rows go in and three come out: row 0 has a new name, row 2 only a changed time, row 5 only a
// location of its own. Row 1 has no change, row 3 is not selected and row 4 has no record.
TEST(WorkListTest, TakesTheSelectedRowsWithAChangeAndTheirTargetFolders)
{
    FakeRenameRows rows;
    rows.Add(QStringLiteral("/p"), QStringLiteral("a.txt"), QStringLiteral("b.txt")).info.dateTaken = 77;
    rows.Add(QStringLiteral("/p"), QStringLiteral("same.txt"), QStringLiteral("same.txt"));
    rows.Add(QStringLiteral("/p/"), QStringLiteral("t.txt"), QStringLiteral("t.txt")).info.accessedChanged = true;
    rows.Add(QStringLiteral("/p"), QStringLiteral("off.txt"), QStringLiteral("x.txt")).selected = false;
    rows.Add(QStringLiteral("/p"), QStringLiteral("gone"), QStringLiteral("x")).hasRecord = false;
    rows.Add(QStringLiteral("/p"), QStringLiteral("own"), QStringLiteral("own"), true).info.newLocation =
        QStringLiteral("/elsewhere");

    RenameWorkList list;
    bool hasTarget = true;
    ASSERT_TRUE(BuildRenameList(rows, nullptr, nullptr, QString(), list, hasTarget));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].index, 0);
    EXPECT_EQ(list[0].OldPath(), QStringLiteral("/p/a.txt"));
    EXPECT_EQ(list[0].NewPath(), QStringLiteral("/p/b.txt"));
    EXPECT_EQ(list[0].dateTaken, 77);
    EXPECT_EQ(list[1].OldPath(), QStringLiteral("/p/t.txt"));
    EXPECT_EQ(list[2].NewPath(), QStringLiteral("/elsewhere/own"));
    EXPECT_EQ(list[2].isFolder, 1);
    EXPECT_TRUE(hasTarget);

    // The call fills the list afresh: had it appended, the first entry would still lead to
    // "/p/b.txt". The common location replaces the folder of rows without one of their own, and a
    // row's own location wins over it.
    ASSERT_TRUE(BuildRenameList(rows, nullptr, nullptr, QStringLiteral("/new/"), list, hasTarget));
    EXPECT_EQ(list[0].NewPath(), QStringLiteral("/new/b.txt"));
    EXPECT_EQ(list[2].NewPath(), QStringLiteral("/elsewhere/own"));

    // A held Escape key ends the build with false, so a caller has to check the result before it
    // uses the list.
    FakeEscape escape;
    escape.down = true;
    EXPECT_FALSE(BuildRenameList(rows, nullptr, &escape, QString(), list, hasTarget));
}

TEST(WorkListTest, FindsDuplicateNewPathsByTheCaseRuleOfTheirFolder)
{
    const CaseRule exact = [](const QString&) { return false; };
    const CaseRule foldedA = [](const QString& folder) { return folder == QStringLiteral("/a/"); };
    EXPECT_FALSE(HasDuplicateNewNames({Entry("/a/", "x.txt")}));
    EXPECT_FALSE(HasDuplicateNewNames({Entry("/a/", "x.txt"), Entry("/b/", "x.txt"), Entry("/a/", "y.txt")}));
    EXPECT_TRUE(HasDuplicateNewNames({Entry("/a/", "x.txt"), Entry("/b/", "z"), Entry("/a/", "x.txt")}));
    // The two pairs lie interleaved and differ in letter case only. With foldedA the "/a/" pair
    // makes the duplicate; the "/b/" pair, tested on its own at the end, makes none.
    const RenameWorkList cased = {Entry("/a/", "a.txt"), Entry("/b/", "b.txt"), Entry("/a/", "A.TXT"),
                                  Entry("/b/", "B.TXT")};
    EXPECT_FALSE(HasDuplicateNewNames(cased, exact));
    EXPECT_TRUE(HasDuplicateNewNames(cased, foldedA));
    EXPECT_FALSE(HasDuplicateNewNames({cased[1], cased[3]}, foldedA));
    // Folders on this machine's usual file systems tell letter case apart.
    EXPECT_FALSE(HasDuplicateNewNames({Entry("/tmp/", "a.txt"), Entry("/tmp/", "A.txt")}));
    // Every entry counts, not only the first 10000.
    RenameWorkList many;
    for (int i = 0; i < 20000; ++i)
        many.push_back(Entry("/a/", QString::number(i)));
    EXPECT_FALSE(HasDuplicateNewNames(many));
    many.push_back(Entry("/a/", "0"));
    EXPECT_TRUE(HasDuplicateNewNames(many));
}

TEST(WorkListTest, NumbersEveryMemberOfADuplicateGroup)
{
    struct Case
    {
        const char* name;
        RenameWorkList list;
        DuplicateOptions options;
        QStringList expected;
        // The number of entries that got a new name, with the first member of a group included:
        // three x.jpg give 3, not 2.
        int renamed;
    };
    // Counts from the end of the list, so the last member of a group gets 1.
    DuplicateOptions reverse;
    reverse.reverseOrder = true;
    // Leaves the target folder out of the comparison: x.jpg in "/a/" and in "/b/" form one group.
    DuplicateOptions across;
    across.acrossFolders = true;
    // The pattern covers the name without its extension, which is put back behind it: x.jpg
    // becomes "x (1).jpg".
    DuplicateOptions format;
    format.format = QStringLiteral("%name% (%count%)");
    // With a rule given here, the letter case results do not depend on the file system the test
    // runs on.
    DuplicateOptions exact;
    exact.ignoresCase = [](const QString&) { return false; };
    DuplicateOptions folded;
    folded.ignoresCase = [](const QString&) { return true; };
    // Numbers run per group, so y.jpg keeps its name and the x.jpg behind it gets 3. Where case is
    // ignored, a.txt and A.TXT share one count yet keep their own letters. In "v1.2/readme" the
    // dot belongs to the folder; the last component has no extension, so the number goes to its
    // end.
    const Case cases[] = {
        {"in order",
         {Entry("/a/", "x.jpg"), Entry("/a/", "x.jpg"), Entry("/a/", "y.jpg"), Entry("/a/", "x.jpg")},
         {},
         {"x_1.jpg", "x_2.jpg", "y.jpg", "x_3.jpg"},
         3},
        {"reverse", {Entry("/a/", "x.jpg"), Entry("/a/", "x.jpg")}, reverse, {"x_2.jpg", "x_1.jpg"}, 2},
        {"two folders", {Entry("/a/", "x.jpg"), Entry("/b/", "x.jpg")}, {}, {"x.jpg", "x.jpg"}, 0},
        {"across folders", {Entry("/a/", "x.jpg"), Entry("/b/", "x.jpg")}, across, {"x_1.jpg", "x_2.jpg"}, 2},
        {"letter case", {Entry("/a/", "a.txt"), Entry("/a/", "A.TXT")}, exact, {"a.txt", "A.TXT"}, 0},
        {"letter case ignored", {Entry("/a/", "a.txt"), Entry("/a/", "A.TXT")}, folded, {"a_1.txt", "A_2.TXT"}, 2},
        {"format", {Entry("/a/", "x.jpg"), Entry("/a/", "x.jpg")}, format, {"x (1).jpg", "x (2).jpg"}, 2},
        // The folder part of a new name stays; only its last component is numbered.
        {"folder part", {Entry("/a/", "sub/x.jpg"), Entry("/a/", "sub/x.jpg")}, {}, {"sub/x_1.jpg", "sub/x_2.jpg"}, 2},
        {"dotted folder",
         {Entry("/a/", "v1.2/readme"), Entry("/a/", "v1.2/readme")},
         format,
         {"v1.2/readme (1)", "v1.2/readme (2)"},
         2},
    };
    CNameEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check renames entries in place, so each case works on a copy.
        RenameWorkList list = c.list;
        // Starts at a value no count can have, so an expected 0 must come from the call.
        int renamed = -1;
        ASSERT_TRUE(CheckDuplicateNames(list, c.options, engine, nullptr, nullptr, renamed));
        EXPECT_EQ(NewNames(list), c.expected);
        EXPECT_EQ(renamed, c.renamed);
    }
}

TEST(WorkListTest, LinkedFilesTakeTheNewBaseNameOfTheirMainFile)
{
    CNameEngine engine;
    EngineOptions engineOptions;
    engineOptions.linkedExtensions = QStringLiteral("jpg>xmp, .THM");
    engine.SetOptions(engineOptions);
    DuplicateOptions options;
    options.linkFiles = true;
    // The linked entries come in with their old names as new names and are given "Trip 1", the
    // base name IMG_1.jpg is about to get. IMG_2.xmp has no IMG_2.jpg in the list and stays as it
    // is.
    RenameWorkList list = {Entry("/p/", "Trip 1.jpg", "IMG_1.jpg"), Entry("/p/", "IMG_1.xmp", "IMG_1.xmp"),
                           Entry("/p/", "IMG_1.thm", "IMG_1.thm"), Entry("/p/", "IMG_2.xmp", "IMG_2.xmp")};
    int renamed = -1;
    ASSERT_TRUE(CheckDuplicateNames(list, options, engine, nullptr, nullptr, renamed));
    // ".THM" links as ".thm" does: extensions match without letter case.
    EXPECT_EQ(NewNames(list), QStringList({"Trip 1.jpg", "Trip 1.xmp", "Trip 1.thm", "IMG_2.xmp"}));

    // Without the ">" the text links nothing, so the xmp keeps its name although the jpg beside it
    // is renamed.
    engineOptions.linkedExtensions = QStringLiteral("jpg xmp");
    engine.SetOptions(engineOptions);
    // Built again, because the call above has already changed the names.
    list = {Entry("/p/", "Trip 1.jpg", "IMG_1.jpg"), Entry("/p/", "IMG_1.xmp", "IMG_1.xmp")};
    ASSERT_TRUE(CheckDuplicateNames(list, options, engine, nullptr, nullptr, renamed));
    EXPECT_EQ(NewNames(list), QStringList({"Trip 1.jpg", "IMG_1.xmp"}));

    FakeEscape escape;
    escape.down = true;
    EXPECT_FALSE(CheckDuplicateNames(list, options, engine, nullptr, &escape, renamed));
}

// Whatever the letter case of the option text and of the files, a linked file ends with the base
// name its main file has after the duplicate numbering, and keeps its own extension.
TEST(WorkListTest, LinkedFilesFollowTheirNumberedMainFileWhateverTheLetterCase)
{
    struct Case
    {
        const char* option;
        RenameWorkList list;
        QStringList expected;
    };
    // The two Trip.JPG collide and become 1 and 2. Trip.xmp collides with nothing and would stay
    // unnumbered, but it follows IMG_1.JPG, the main file with its old base name, to Trip_1.
    const QStringList pair = {"Trip_1.JPG", "Trip_1.xmp", "Trip_2.JPG"};
    // In the fourth case the order matters: numbered by their own places, IMG_2.xmp would get 1
    // and IMG_1.xmp 2, and each would end up beside the other's main file.
    const Case cases[] = {
        {"jpg>xmp",
         {Entry("/p/", "Trip.JPG", "IMG_1.JPG"), Entry("/p/", "Trip.xmp", "IMG_1.xmp"),
          Entry("/p/", "Trip.JPG", "IMG_2.JPG")},
         pair},
        {"JPG>xmp",
         {Entry("/p/", "Trip.JPG", "IMG_1.JPG"), Entry("/p/", "Trip.xmp", "IMG_1.xmp"),
          Entry("/p/", "Trip.JPG", "IMG_2.JPG")},
         pair},
        {".JPG>.XMP",
         {Entry("/p/", "Trip.JPG", "IMG_1.JPG"), Entry("/p/", "Trip.xmp", "IMG_1.xmp"),
          Entry("/p/", "Trip.JPG", "IMG_2.JPG")},
         pair},
        // Both pairs numbered, the linked files listed in the other order.
        {"Jpg>Xmp",
         {Entry("/p/", "Trip.jpg", "IMG_1.jpg"), Entry("/p/", "Trip.jpg", "IMG_2.jpg"),
          Entry("/p/", "Trip.xmp", "IMG_2.xmp"), Entry("/p/", "Trip.xmp", "IMG_1.xmp")},
         {"Trip_1.jpg", "Trip_2.jpg", "Trip_2.xmp", "Trip_1.xmp"}},
        // The linked file's extension stays as it stands.
        {"jpg>xmp",
         {Entry("/p/", "Trip.jpg", "IMG_1.jpg"), Entry("/p/", "Trip.XMP", "IMG_1.XMP"),
          Entry("/p/", "Trip.jpg", "IMG_2.jpg")},
         {"Trip_1.jpg", "Trip_1.XMP", "Trip_2.jpg"}},
        // Another extension neither links nor follows.
        {"JPG>XMP",
         {Entry("/p/", "Trip.JPG", "IMG_1.JPG"), Entry("/p/", "Trip.png", "IMG_1.png"),
          Entry("/p/", "Trip.JPG", "IMG_2.JPG")},
         {"Trip_1.JPG", "Trip.png", "Trip_2.JPG"}},
    };
    DuplicateOptions options;
    options.linkFiles = true;
    // Names are told apart by case here, yet the extensions still match in any case: the link does
    // not go by the folder's rule.
    options.ignoresCase = [](const QString&) { return false; };
    CNameEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EngineOptions engineOptions;
        engineOptions.linkFilesByExtension = 1;
        engineOptions.linkedExtensions = QString::fromLatin1(c.option);
        engine.SetOptions(engineOptions);
        RenameWorkList list = c.list;
        int renamed = -1;
        ASSERT_TRUE(CheckDuplicateNames(list, options, engine, nullptr, nullptr, renamed));
        EXPECT_EQ(NewNames(list), c.expected);
    }
}

// A file of a linked extension takes its main file's number only where the two are one pair: same
// folder and base name, a file of the main extension (any letter case), the same target folder and
// the same new base name.
TEST(WorkListTest, LinkedFilesGoWithTheMainFileTheyArePairedWith)
{
    LinkedExtensions links;
    ASSERT_TRUE(links.Parse(QStringLiteral("jpg>xmp,thm")));
    const auto at = [](const char* target, const char* newName, const char* oldName) {
        return Entry(QString::fromLatin1(target), QString::fromLatin1(newName), QString::fromLatin1(oldName));
    };
    struct Case
    {
        const char* name;
        RenameWorkList list;
        // One value per entry: the list position of its main file, or -1 for a main file itself
        // and for an entry without one. In the first case the main file stands at 1, behind one
        // linked file and before the other, so it has to be found in both directions.
        std::vector<qsizetype> mainOf;
    };
    // Its names and folders fit the xmp of its case, so isFolder alone rules it out.
    RENAMEPAIR folder = at("/p/", "Trip.jpg", "IMG_1.jpg");
    folder.isFolder = 1;
    const Case cases[] = {
        {"a pair and a third file",
         {at("/p/", "Trip.xmp", "IMG_1.xmp"), at("/p/", "Trip.JPG", "IMG_1.JPG"), at("/p/", "Trip.THM", "IMG_1.THM")},
         {1, -1, 1}},
        {"another base name", {at("/p/", "Trip.JPG", "IMG_1.JPG"), at("/p/", "Trip.xmp", "IMG_2.xmp")}, {-1, -1}},
        {"another target folder", {at("/p/", "Trip.JPG", "IMG_1.JPG"), at("/q/", "Trip.xmp", "IMG_1.xmp")}, {-1, -1}},
        {"another new base name", {at("/p/", "Trip.JPG", "IMG_1.JPG"), at("/p/", "Trap.xmp", "IMG_1.xmp")}, {-1, -1}},
        {"not a linked extension", {at("/p/", "Trip.JPG", "IMG_1.JPG"), at("/p/", "Trip.png", "IMG_1.png")}, {-1, -1}},
        {"a folder is no main file", {folder, at("/p/", "Trip.xmp", "IMG_1.xmp")}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkedMainEntries(c.list, links), c.mainOf);
    }
}

// Linked files without a change of their own join the list in row order, beside a main file that
// keeps its base name in its folder only.
TEST(WorkListTest, UnchangedLinkedFilesJoinBesideAMainFileThatKeepsItsBaseName)
{
    LinkedExtensions links;
    ASSERT_TRUE(links.Parse(QStringLiteral("jpg>xmp")));
    FakeRenameRows rows;
    // Row 0 has no change and is the one that joins: a.jpg becomes a.JPG and keeps the base name
    // a. b.xmp stays out since its main file becomes c, d.xmp since it is not selected, and e.xmp
    // since it has no main file.
    rows.Add(QStringLiteral("/p"), QStringLiteral("a.xmp"), QStringLiteral("a.xmp"));
    rows.Add(QStringLiteral("/p"), QStringLiteral("a.jpg"), QStringLiteral("a.JPG"));
    rows.Add(QStringLiteral("/p"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"));
    rows.Add(QStringLiteral("/p"), QStringLiteral("b.xmp"), QStringLiteral("b.xmp"));
    rows.Add(QStringLiteral("/p"), QStringLiteral("d.jpg"), QStringLiteral("d.jpg")).info.modifiedChanged = true;
    rows.Add(QStringLiteral("/p"), QStringLiteral("d.xmp"), QStringLiteral("d.xmp")).selected = false;
    rows.Add(QStringLiteral("/p"), QStringLiteral("e.xmp"), QStringLiteral("e.xmp"));
    RenameWorkList list;
    bool hasTarget = false;
    ASSERT_TRUE(BuildRenameList(rows, nullptr, nullptr, QString(), list, hasTarget));
    // Runs parallel to the list, with 1 for an entry that joined. Joining inserts by row, so a.xmp
    // goes in front and the other flags stay with their entries.
    std::vector<char> added;
    AddUnchangedLinkedFiles(rows, links, list, added);
    QStringList names;
    for (const RENAMEPAIR& entry : list)
        names.append(QString::number(entry.index) + u' ' + entry.oldName + QStringLiteral(" > ") + entry.NewPath());
    EXPECT_EQ(names,
              QStringList({"0 a.xmp > /p/a.xmp", "1 a.jpg > /p/a.JPG", "2 b.jpg > /p/c.jpg", "4 d.jpg > /p/d.jpg"}));
    EXPECT_EQ(added, std::vector<char>({1, 0, 0, 0}));

    // With a New Location the main file leaves the folder: nothing joins.
    ASSERT_TRUE(BuildRenameList(rows, nullptr, nullptr, QStringLiteral("/new/"), list, hasTarget));
    // The flags are written afresh for the new list: three zeros, and not the four values left
    // from the first call.
    AddUnchangedLinkedFiles(rows, links, list, added);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(added, std::vector<char>({0, 0, 0}));
}
