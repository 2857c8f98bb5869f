// The work list of a rename run and its duplicate checks.

#include "engine/nameengine.h"
#include "engine/worklist.h"
#include "support/renamerunfakes.h"

namespace
{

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

    ASSERT_TRUE(BuildRenameList(rows, nullptr, nullptr, QStringLiteral("/new/"), list, hasTarget));
    EXPECT_EQ(list[0].NewPath(), QStringLiteral("/new/b.txt"));
    EXPECT_EQ(list[2].NewPath(), QStringLiteral("/elsewhere/own"));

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
        int renamed;
    };
    DuplicateOptions reverse;
    reverse.reverseOrder = true;
    DuplicateOptions across;
    across.acrossFolders = true;
    DuplicateOptions format;
    format.format = QStringLiteral("%name% (%count%)");
    DuplicateOptions exact;
    exact.ignoresCase = [](const QString&) { return false; };
    DuplicateOptions folded;
    folded.ignoresCase = [](const QString&) { return true; };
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
        RenameWorkList list = c.list;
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
    RenameWorkList list = {Entry("/p/", "Trip 1.jpg", "IMG_1.jpg"), Entry("/p/", "IMG_1.xmp", "IMG_1.xmp"),
                           Entry("/p/", "IMG_1.thm", "IMG_1.thm"), Entry("/p/", "IMG_2.xmp", "IMG_2.xmp")};
    int renamed = -1;
    ASSERT_TRUE(CheckDuplicateNames(list, options, engine, nullptr, nullptr, renamed));
    // ".THM" links as ".thm" does: extensions match without letter case.
    EXPECT_EQ(NewNames(list), QStringList({"Trip 1.jpg", "Trip 1.xmp", "Trip 1.thm", "IMG_2.xmp"}));

    engineOptions.linkedExtensions = QStringLiteral("jpg xmp");
    engine.SetOptions(engineOptions);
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
    const QStringList pair = {"Trip_1.JPG", "Trip_1.xmp", "Trip_2.JPG"};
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
