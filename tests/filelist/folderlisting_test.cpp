/*
 * Runs real listings over temporary folders and checks the rows, their order and their records. A
 * CFileListModel hands its fill parameters to a worker, whose batches arrive through the event
 * loop, are sorted in, and end with ScanFinished; FillListNow fills the model directly instead.
 * Parameters, condition factory and sort column are set before the start. Tests that need a
 * listing caught halfway install a condition that blocks the worker at a chosen item, and share a
 * semaphore and an atomic flag with it. The remaining tests cover error messages, metadata,
 * persistent indexes and the controller without a model.
 */
#include "filelist/filelistmodel.h"
#include "filelist/folderenumerator.h"
#include "filelist/folderlistcontroller.h"
#include "filelist/listingservices.h"

#include "support/tempdirtest.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/timeutilities.h"

#include <QCoreApplication>

#include <QFile>
#include <QPersistentModelIndex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>
#include <cerrno>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace
{

// One line of the filter table. The defaults let everything through except hidden items, so a case
// names just what it changes.
struct FilterCase
{
    const char* label;
    const char* mask = "";
    bool caseSensitive = false;
    bool useRegex = false;
    bool listFiles = true;
    bool listFolders = true;
    bool includeHidden = false;
    // The limits are texts, as a user would type them, and go through ParseLengthText. The struct
    // keeps bare pointers: a text built at run time has to outlive its use here.
    const char* minName = "";
    const char* maxName = "";
    const char* minPath = "";
    const char* maxPath = "";
    // In the byte order that SortedNames gives, so capitals stand before small letters.
    std::vector<std::string> expected = {};
};

class FolderListingTest : public TempDirTest
{
protected:
    /// Lists `folder` on the worker thread and waits until the listing has finished.
    static bool ListAndWait(CFileListModel& model, const QString& folder)
    {
        // Made before the start, so that an end signalled early is still counted.
        QSignalSpy finished(&model, &CFileListModel::ScanFinished);
        if (!model.StartFillList(folder))
            return false;
        // wait() sees only signals that come after it is called. Without the check for one already
        // received, a finished listing would cost the full 20 seconds and then count as failed.
        if (finished.isEmpty() && !finished.wait(20000))
            return false;
        return !model.IsListingRunning();
    }

    // Sorted here by bytes, so that a comparison does not depend on the order of the directory or
    // on the model's own sort.
    static std::vector<std::string> SortedNames(const CFileListModel& model)
    {
        std::vector<std::string> names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.GetItemName(row).toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Turns a case into a whole set of fill parameters. Sub-folders are off unless asked for, so
    // most tests see the start folder's own items.
    static void SetFilters(CFileListModel& model, const FilterCase& c, bool subFolders = false, int depth = 0)
    {
        model.SetFillParams({.caseSensitive = c.caseSensitive,
                             .useRegex = c.useRegex,
                             .listFiles = c.listFiles,
                             .listFolders = c.listFolders,
                             .includeSubFolders = subFolders,
                             .subFolderDepth = depth,
                             .includeHidden = c.includeHidden,
                             .mask = QString::fromUtf8(c.mask),
                             .minNameLength = ParseLengthText(QString::fromUtf8(c.minName)),
                             .minPathLength = ParseLengthText(QString::fromUtf8(c.minPath)),
                             .maxNameLength = ParseLengthText(QString::fromUtf8(c.maxName)),
                             .maxPathLength = ParseLengthText(QString::fromUtf8(c.maxPath))});
    }
};

} // namespace

// Each case lists the same folder with a fresh model, so nothing of one filter can reach the next.
TEST_F(FolderListingTest, FiltersDecideWhichItemsBecomeRows)
{
    // Writing sub/inner.jpg creates the folder sub. The file in it must never show up, as these
    // cases do not enter sub-folders.
    for (const char* name :
         {"a.jpg", "B.JPG", "c.png", "a.tmp", "notes.txt", ".hidden.jpg", "with space.jpg", "x:y.txt", "sub/inner.jpg"})
        WriteFile(QString::fromUtf8(name), "x");
    // The rows of an open filter: the written names without the hidden one, and with sub in place
    // of the file inside it.
    const std::vector<std::string> all = {"B.JPG",     "a.jpg", "a.tmp",          "c.png",
                                          "notes.txt", "sub",   "with space.jpg", "x:y.txt"};
    const QString longest = PathOf(QStringLiteral("with space.jpg"));

    // Masks are tried on folders too, which is why "*.jpg" drops sub. With "*.jpg !a*" the name
    // a.jpg matches both masks and the later one throws it out, while B.JPG matches the first
    // alone and stays. When the first mask is an exclusion, names that match nothing are kept. The
    // length limits include their bounds: B.JPG has 5 characters and passes a maximum of 5,
    // notes.txt has 9 and passes the minimum read from "9abc".
    const FilterCase cases[] = {
        {.label = "no mask lists everything but hidden items", .expected = all},
        {.label = "a lone star tests nothing", .mask = "*", .expected = all},
        {.label = "two masks", .mask = "*.jpg *.png", .expected = {"B.JPG", "a.jpg", "c.png", "with space.jpg"}},
        {.label = "leading exclusion means all but",
         .mask = "!*.tmp",
         .expected = {"B.JPG", "a.jpg", "c.png", "notes.txt", "sub", "with space.jpg", "x:y.txt"}},
        {.label = "the last matching mask decides", .mask = "*.jpg !a*", .expected = {"B.JPG", "with space.jpg"}},
        {.label = "quoted mask keeps its space", .mask = "\"with space.jpg\"", .expected = {"with space.jpg"}},
        {.label = "case-sensitive masks",
         .mask = "*.jpg",
         .caseSensitive = true,
         .expected = {"a.jpg", "with space.jpg"}},
        {.label = "regular expression", .mask = "^a\\.", .useRegex = true, .expected = {"a.jpg", "a.tmp"}},
        {.label = "regular expression ignores case unless asked",
         .mask = "jpg$",
         .useRegex = true,
         .expected = {"B.JPG", "a.jpg", "with space.jpg"}},
        {.label = "negated regular expression",
         .mask = "!^a\\.",
         .useRegex = true,
         .expected = {"B.JPG", "c.png", "notes.txt", "sub", "with space.jpg", "x:y.txt"}},
        {.label = "invalid regular expression lists nothing", .mask = "(", .useRegex = true, .expected = {}},
        {.label = "a lone star as expression lists everything", .mask = "*", .useRegex = true, .expected = all},
        {.label = "empty expression lists everything", .mask = "", .useRegex = true, .expected = all},
        {.label = "files only",
         .listFolders = false,
         .expected = {"B.JPG", "a.jpg", "a.tmp", "c.png", "notes.txt", "with space.jpg", "x:y.txt"}},
        {.label = "folders only", .listFiles = false, .expected = {"sub"}},
        {.label = "hidden items",
         .includeHidden = true,
         .expected = {".hidden.jpg", "B.JPG", "a.jpg", "a.tmp", "c.png", "notes.txt", "sub", "with space.jpg",
                      "x:y.txt"}},
        {.label = "name length at most 5", .maxName = "5", .expected = {"B.JPG", "a.jpg", "a.tmp", "c.png", "sub"}},
        {.label = "name length at least 9", .minName = "9abc", .expected = {"notes.txt", "with space.jpg"}},
        {.label = "a maximum of 0 is no maximum", .maxName = "0", .expected = all},
        {.label = "path longer than every path", .minPath = "100000", .expected = {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.label);
        CFileListModel model;
        SetFilters(model, c);
        ASSERT_TRUE(ListAndWait(model, m_dir.path()));
        EXPECT_EQ(SortedNames(model), c.expected);
    }

    // The path limit counts the whole path.
    CFileListModel model;
    FilterCase exact{.label = "path"};
    // One less than the longest path, so "with space.jpg" is over the limit by a single character
    // and notes.txt is well under it. The string needs a name of its own, because the case keeps a
    // pointer into it until SetFilters has run.
    const std::string maxPath = std::to_string(longest.size() - 1);
    exact.maxPath = maxPath.c_str();
    SetFilters(model, exact);
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    const std::vector<std::string> names = SortedNames(model);
    EXPECT_EQ(std::count(names.begin(), names.end(), "with space.jpg"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "notes.txt"), 1);
}

// A mask that is no valid expression does not stop the listing from starting and ending; it gives
// no rows and one of the model's signals carries the reason.
TEST_F(FolderListingTest, BadRegularExpressionIsReported)
{
    WriteFile(QStringLiteral("a.txt"));
    CFileListModel model;
    QString reported;
    QObject::connect(&model, &CFileListModel::MaskError, [&reported](const QString& text) { reported = text; });
    SetFilters(model, FilterCase{.label = "bad", .mask = "a(b", .useRegex = true});
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(reported.isEmpty());

    // A lone star lists everything, so there is nothing to report.
    reported.clear();
    SetFilters(model, FilterCase{.label = "star", .mask = "*", .useRegex = true});
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(reported.isEmpty()) << reported.toStdString();
}

// The start is accepted although the folder is missing. The error comes as a signal during the
// listing, which then ends in the normal way with no rows.
TEST_F(FolderListingTest, MissingStartFolderIsReported)
{
    CFileListModel model;
    QString reported;
    QObject::connect(&model, &CFileListModel::ListingError, [&reported](const QString& text) { reported = text; });
    SetFilters(model, FilterCase{.label = "all"});
    ASSERT_TRUE(ListAndWait(model, PathOf(QStringLiteral("gone"))));
    EXPECT_EQ(model.rowCount(), 0);
    // The message ends in the full path, not just the folder's name.
    EXPECT_EQ(reported, QStringLiteral("找不到文件夹：") + PathOf(QStringLiteral("gone")));
}

// Needs no folder on disk, because the text is made by a static function from a path and an errno
// value. For other errors the test compares the text up to the opening bracket, since what follows
// comes from the system.
TEST(FolderStartErrorTest, SaysWhyTheFolderCouldNotBeRead)
{
    const QString folder = QStringLiteral("/data/photos");
    const struct
    {
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "找不到文件夹：/data/photos"},
        {EACCES, "无法读取文件夹：/data/photos（没有读取权限）"},
        {EPERM, "无法读取文件夹：/data/photos（没有读取权限）"},
        {ENOTDIR, "无法读取文件夹：/data/photos（不是文件夹）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFolderEnumerator::StartErrorText(folder, c.error), QString::fromUtf8(c.text)) << c.error;
    // Any other error keeps the system's own words.
    EXPECT_TRUE(
        CFolderEnumerator::StartErrorText(folder, EIO).startsWith(QStringLiteral("无法读取文件夹：/data/photos（")));
}

// A tree in which fN.txt lies N folders deep, so the names in the result tell directly how far the
// walk went.
TEST_F(FolderListingTest, DepthLimitAndSubFolderTexts)
{
    WriteFile(QStringLiteral("f0.txt"));
    WriteFile(QStringLiteral("d1/f1.txt"));
    WriteFile(QStringLiteral("d1/d2/f2.txt"));
    WriteFile(QStringLiteral("d1/d2/d3/f3.txt"));
    // 0 and negative depths mean no limit. With depth 1 the folder d1 is entered and f1.txt is
    // listed, but its neighbour d2 is not: a folder that lies beyond the limit is not a row
    // either.
    const struct
    {
        int depth;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"d1", "d2", "d3", "f0.txt", "f1.txt", "f2.txt", "f3.txt"}},
        {-1, {"d1", "d2", "d3", "f0.txt", "f1.txt", "f2.txt", "f3.txt"}},
        {1, {"d1", "f0.txt", "f1.txt"}},
        {2, {"d1", "d2", "f0.txt", "f1.txt", "f2.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        CFileListModel model;
        SetFilters(model, FilterCase{.label = "all"}, true, c.depth);
        ASSERT_TRUE(ListAndWait(model, m_dir.path()));
        EXPECT_EQ(SortedNames(model), c.expected);
    }

    CFileListModel model;
    SetFilters(model, FilterCase{.label = "all"}, true, 0);
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.GetItemName(row);
        SCOPED_TRACE(name.toStdString());
        // The sub-folder text is the path below the start folder with its leading slash; for an
        // item directly in the start folder it is empty.
        if (name == QLatin1String("f2.txt")) {
            EXPECT_EQ(model.GetItemSubFolder(row), QStringLiteral("/d1/d2"));
            EXPECT_EQ(model.GetItemFolderPath(row), PathOf(QStringLiteral("d1/d2")));
            EXPECT_EQ(model.GetItemPath(row), PathOf(QStringLiteral("d1/d2/f2.txt")));
        }
        if (name == QLatin1String("f0.txt")) {
            EXPECT_EQ(model.GetItemSubFolder(row), QString());
        }
    }

    // Rows of one folder with one type text share one block of texts; other folders and types have
    // their own, with their own texts.
    WriteFile(QStringLiteral("d1/g1.txt"));
    WriteFile(QStringLiteral("d1/p1.png"));
    CFileListModel shared;
    SetFilters(shared, FilterCase{.label = "all"}, true, 0);
    ASSERT_TRUE(ListAndWait(shared, m_dir.path()));
    // Finds a record by name. A name that is not listed leads to row -1, hence the check of all
    // four before they are used.
    const auto item = [&shared](const char* name) {
        return shared.ItemData(shared.FindItemsByName({QString::fromUtf8(name)}, false, false).value(0, -1));
    };
    ASSERT_TRUE(item("f1.txt") && item("g1.txt") && item("p1.png") && item("f0.txt"));
    // f1.txt and g1.txt agree in folder and type and share a block. p1.png differs in type and
    // f0.txt in folder, and either difference is enough for a block of its own.
    EXPECT_EQ(item("f1.txt")->SharedTextsPointer(), item("g1.txt")->SharedTextsPointer());
    EXPECT_NE(item("f1.txt")->SharedTextsPointer(), item("p1.png")->SharedTextsPointer());
    EXPECT_NE(item("f1.txt")->SharedTextsPointer(), item("f0.txt")->SharedTextsPointer());
    EXPECT_EQ(item("p1.png")->FolderPath(), PathOf(QStringLiteral("d1")));
    EXPECT_EQ(item("p1.png")->SubFolder(), QStringLiteral("/d1"));
    EXPECT_NE(item("p1.png")->TypeName(), item("g1.txt")->TypeName());
    // Separate blocks, equal text: the blocks are split by folder here, while the type is the
    // same.
    EXPECT_EQ(item("f0.txt")->TypeName(), item("g1.txt")->TypeName());
    EXPECT_EQ(item("f1.txt")->FolderName(), QStringLiteral("d1"));
}

// A link deep in the tree points back at the start folder, so a walk that followed it would never
// run out of folders.
TEST_F(FolderListingTest, DirectoryLinkLoopIsEnteredOnce)
{
    WriteFile(QStringLiteral("top/d1/f1.txt"));
    WriteFile(QStringLiteral("top/f0.txt"));
    ASSERT_EQ(symlink(QFile::encodeName(PathOf(QStringLiteral("top"))).constData(),
                      QFile::encodeName(PathOf(QStringLiteral("top/d1/back"))).constData()),
              0);
    // No depth limit is set, so the end of this listing rests on the handling of the link alone.
    CFileListModel model;
    SetFilters(model, FilterCase{.label = "all"}, true, 0);
    ASSERT_TRUE(ListAndWait(model, PathOf(QStringLiteral("top"))));
    // The link is a row; following it would list the tree again and again.
    EXPECT_EQ(SortedNames(model), (std::vector<std::string>{"back", "d1", "f0.txt", "f1.txt"}));
}

// Puts items of very different kinds side by side, so that a value carried over from the item read
// before would show.
TEST_F(FolderListingTest, RecordsCarryTheItemsOwnValues)
{
    WriteFile(QStringLiteral("big.bin"), QByteArray(5000, 'x'));
    WriteFile(QStringLiteral("small.bin"), QByteArray(10, 'x'));
    WriteFile(QStringLiteral("folder/x"));
    ASSERT_EQ(symlink("/nonexistent/target", QFile::encodeName(PathOf(QStringLiteral("dangling"))).constData()), 0);
    CFileListModel model;
    SetFilters(model, FilterCase{.label = "all"});
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    // Two files, the folder and the link. The file inside the folder is not counted, as
    // sub-folders are off.
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.GetItemName(row);
        SCOPED_TRACE(name.toStdString());
        const ListItemData* item = model.ItemData(row);
        ASSERT_NE(item, nullptr);
        // Until it is renamed, an item's new name is its present name, and the stored length has
        // to agree with it.
        EXPECT_EQ(item->NewName(), name);
        EXPECT_EQ(item->NewNameLength(), name.size());
        EXPECT_GT(item->modified, 0);
        if (name == QLatin1String("big.bin")) {
            EXPECT_EQ(item->size, 5000u);
        }
        if (name == QLatin1String("small.bin")) {
            EXPECT_EQ(item->size, 10u);
        }
        if (name == QLatin1String("folder")) {
            EXPECT_TRUE(model.IsItemFolder(row));
            EXPECT_EQ(item->size, 0u);
            // Just this one bit is compared; other attributes of the folder are left open.
            EXPECT_EQ(item->attributes & 0x10u, 0x10u);
        }
        // A link whose target is missing is listed as the link itself, never with a neighbour's values.
        if (name == QLatin1String("dangling")) {
            EXPECT_FALSE(model.IsItemFolder(row));
            // The size of a link is the length of its target text, 19 characters here, far from
            // the 5000 bytes of big.bin.
            EXPECT_LT(item->size, 100u);
        }
    }
}

namespace
{

/// Metadata by file name, the way the readers would find it.
class CFakeMetadata final : public CListingMetadataSource
{
public:
    // Answers by file name and by the kind of reader asked for, so a JPEG sent to the TIFF reader
    // comes back with nothing and the test fails.
    std::optional<ExifReadout> ReadExif(const QString& path, ExifFileKind kind) const override
    {
        // The part after the last slash. Without a slash the search gives -1 and the whole path is
        // taken as the name.
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        ExifReadout exif;
        // Holds for only-datetime.jpg alone: the other two cases assign a whole new readout, so
        // the make has to be given again there or is lost.
        exif.make = QStringLiteral("Camera");
        if (name == QLatin1String("only-datetime.jpg") && kind == ExifFileKind::Jpeg)
            exif.dateTime = 500;
        else if (name == QLatin1String("two-dates.JPEG") && kind == ExifFileKind::Jpeg)
            exif = {.dateTimeOriginal = 50, .dateTimeDigitized = 60, .dateTime = 70, .make = QStringLiteral("Camera")};
        else if (name == QLatin1String("raw.nef") && kind == ExifFileKind::Tiff)
            exif = {.dateTimeOriginal = 100, .dateTimeDigitized = 300, .dateTime = 200};
        else
            return std::nullopt;
        return exif;
    }
    // One file has a tag. The slash in the comparison is needed, as "untagged.mp3" ends in
    // "tagged.mp3" too.
    std::optional<Id3Readout> ReadId3v1(const QString& path) const override
    {
        if (!path.endsWith(QLatin1String("/tagged.mp3")))
            return std::nullopt;
        return Id3Readout{QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"), 4};
    }
};

} // namespace

// Checks which of a picture's dates becomes the time taken, and what the cell says when there is
// none.
TEST_F(FolderListingTest, MetadataAndTheTimeTakenCell)
{
    for (const char* name : {"only-datetime.jpg", "two-dates.JPEG", "raw.nef", "plain.jpg", "RAW2.NEF", "x.png",
                             "tagged.mp3", "untagged.mp3"})
        WriteFile(QString::fromUtf8(name), "x");
    const QString hint = QStringLiteral("设置菜单选项提取 EXIF 数据");
    // two-dates.JPEG has 50, 60 and 70 and gives 50, its original date; raw.nef has 100, 300 and
    // 200 and gives 300, its digitized date; only-datetime.jpg falls back on its one date, 500.
    // With EXIF reading off the cell shows the hint, but not for x.png, which gets an empty cell
    // in both passes.
    const struct
    {
        bool readExif;
        const char* name;
        qint64 timeTaken;
        bool cellIsHint;
    } cases[] = {
        {true, "only-datetime.jpg", 500, false}, {true, "two-dates.JPEG", 50, false}, {true, "raw.nef", 300, false},
        {true, "plain.jpg", 0, false},           {true, "x.png", 0, false},           {false, "RAW2.NEF", 0, true},
        {false, "plain.jpg", 0, true},           {false, "x.png", 0, false},          {false, "raw.nef", 0, true},
    };
    // One listing for each setting; the table lines made for the other setting are skipped.
    for (const bool readExif : {true, false}) {
        CFileListModel model;
        model.SetMetadataSource(std::make_shared<CFakeMetadata>());
        // Song tags are read in both passes, so the checks below the table hold whichever way EXIF
        // is set.
        model.SetFillParams({.listFiles = true, .listFolders = true, .readExif = readExif, .readId3 = true});
        ASSERT_TRUE(ListAndWait(model, m_dir.path()));
        for (const auto& c : cases) {
            if (c.readExif != readExif)
                continue;
            SCOPED_TRACE(std::string(c.name) + (readExif ? " read" : " not read"));
            const QList<int> rows = model.FindItemsByName({QString::fromUtf8(c.name)}, false, false);
            ASSERT_EQ(rows.size(), 1);
            const int row = rows[0];
            // The stored value is 0 in both the empty and the hint case; the difference lies in
            // the text of the cell.
            EXPECT_EQ(model.GetItemTimeTaken(row), c.timeTaken);
            const QString cell = model.data(model.index(row, kColumnTimeTaken)).toString();
            if (c.timeTaken != 0)
                EXPECT_EQ(cell, CTimeUtilities::FormatFileTime(c.timeTaken));
            else
                EXPECT_EQ(cell, c.cellIsHint ? hint : QString());
        }
        const int tagged = model.FindItemsByName({QStringLiteral("tagged.mp3")}, false, false).value(0, -1);
        ASSERT_GE(tagged, 0);
        EXPECT_EQ(model.ItemData(tagged)->MetadataOrEmpty().id3Title, QStringLiteral("Title"));
        EXPECT_EQ(model.data(model.index(tagged, kColumnTrack)).toString(), QStringLiteral("4"));
        const int untagged = model.FindItemsByName({QStringLiteral("untagged.mp3")}, false, false).value(0, -1);
        EXPECT_FALSE(model.ItemData(untagged)->HasMetadata()) << "nothing read, no metadata block";
    }
}

// FillListNow works without an event loop: its rows are there when it returns. The second argument
// says whether they replace the list, and the third narrows the call to one item.
TEST_F(FolderListingTest, ListingNowAddsOneItemOrOneFolder)
{
    WriteFile(QStringLiteral("d/a.txt"));
    WriteFile(QStringLiteral("d/b.txt"));
    WriteFile(QStringLiteral("d/s/c.txt"));
    CFileListModel model;
    SetFilters(model, FilterCase{.label = "all"}, true, 0);
    EXPECT_TRUE(model.FillListNow(PathOf(QStringLiteral("d")), true, PathOf(QStringLiteral("d/b.txt"))));
    EXPECT_EQ(SortedNames(model), std::vector<std::string>{"b.txt"});
    EXPECT_TRUE(model.IsFilledDirectly());
    // A vanished item gives no row at all, not a row with another item's values.
    EXPECT_TRUE(model.FillListNow(PathOf(QStringLiteral("d")), false, PathOf(QStringLiteral("d/gone.txt"))));
    // The call still returns true. The one row left is b.txt from the call before.
    EXPECT_EQ(model.rowCount(), 1);
    // A folder listed now is not walked into.
    EXPECT_TRUE(model.FillListNow(PathOf(QStringLiteral("d")), false));
    // Rows are added without a look at what is there already, so b.txt stands twice. The folder s
    // is a row, but c.txt inside it is not.
    EXPECT_EQ(SortedNames(model), (std::vector<std::string>{"a.txt", "b.txt", "b.txt", "s"}));
    // Sub-folders were switched on at the top of the test; the model's own parameters say
    // afterwards that the direct fill did not use them.
    EXPECT_FALSE(model.GetFillParams().includeSubFolders);
}

namespace
{

/// A condition that holds the listing at one item until released, so that a test can stop a listing
/// in the middle whatever the speed of the machine.
class CGateCondition final : public CListingCondition
{
public:
    // The semaphore and the flag are held by reference and belong to the test, so they must live
    // until the listing has ended.
    CGateCondition(int gateAt, QSemaphore& gate, std::atomic<bool>& reached)
        : m_gateAt(gateAt)
        , m_gate(gate)
        , m_reached(reached)
    {}
    // Runs on the worker's side of the listing, so blocking here stops the listing while the
    // test's thread goes on.
    ConditionOutcome Evaluate(const ListItemData&, int, const FillParams&) override
    {
        // The count meets the gate's number once, so a single release lets the listing run to its
        // end. The flag is set before the wait: once the test sees it, the worker is at the gate
        // or about to stop there.
        if (++m_seen == m_gateAt) {
            m_reached = true;
            m_gate.acquire();
        }
        // A default outcome lets the item pass, so the gate changes when rows come but not which.
        return {};
    }

private:
    int m_seen = 0;
    const int m_gateAt;
    QSemaphore& m_gate;
    std::atomic<bool>& m_reached;
};

// Each compiled condition starts its count at zero, so a second listing with a condition would
// stop at the gate again. Tests that list on either stay below the gate's number or do without the
// factory.
class CGateFactory final : public CListingConditionFactory
{
public:
    CGateFactory(int gateAt, QSemaphore& gate, std::atomic<bool>& reached)
        : m_gateAt(gateAt)
        , m_gate(gate)
        , m_reached(reached)
    {}
    std::unique_ptr<CListingCondition> Compile(const FillParams&, QString&) const override
    {
        return std::make_unique<CGateCondition>(m_gateAt, m_gate, m_reached);
    }

private:
    const int m_gateAt;
    QSemaphore& m_gate;
    std::atomic<bool>& m_reached;
};

// Behaves like a compiler that meets a syntax error: no condition, and the reason in the error
// text.
class CFailingFactory final : public CListingConditionFactory
{
public:
    std::unique_ptr<CListingCondition> Compile(const FillParams&, QString& error) const override
    {
        error = QStringLiteral("SyntaxError: missing ) at 1:4");
        return nullptr;
    }
};

/// Starts listing `folder` sorted by `sortColumn` and returns once the first rows are in and the
/// listing waits at `gate` (released by the caller).
void ListUpToTheGate(CFileListModel& model, const QString& folder, FillParams params, int sortColumn, QSemaphore& gate,
                     std::atomic<bool>& reached)
{
    // 100 items past kMaxBatchRows, so that rows have been sent off before the worker stops. The
    // folder must hold more files than that, or the gate is never reached and the loop below does
    // not end.
    model.SetConditionFactory(std::make_shared<CGateFactory>(CFolderListWorker::kMaxBatchRows + 100, gate, reached));
    model.SetFillParams(params);
    model.SetSortColumn(sortColumn, true, false, false);

    QSignalSpy firstRows(&model, &QAbstractItemModel::rowsInserted);
    // A fatal check leaves this function but not the test that called it, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(model.StartFillList(folder));
    ASSERT_TRUE(firstRows.wait(20000));
    // No events are handled in this loop; it simply gives up its time slice until the worker has
    // set the flag.
    while (!reached)
        QThread::yieldCurrentThread();
    // Takes in what the worker sent during the loop above, so the caller starts with those rows in
    // the list.
    QCoreApplication::processEvents();
    ASSERT_GT(model.rowCount(), 0);
}

} // namespace

namespace
{

/// Records the row index the condition is given for every item, and passes the item.
class CIndexRecorder final : public CListingConditionFactory
{
public:
    // Shared with the conditions made below, so the test can read the numbers through the factory
    // whatever becomes of the condition itself.
    std::shared_ptr<std::vector<int>> indexes = std::make_shared<std::vector<int>>();
    std::unique_ptr<CListingCondition> Compile(const FillParams&, QString&) const override
    {
        class CCondition final : public CListingCondition
        {
        public:
            explicit CCondition(std::shared_ptr<std::vector<int>> seen)
                : m_seen(std::move(seen))
            {}
            ConditionOutcome Evaluate(const ListItemData&, int rowIndex, const FillParams&) override
            {
                // Written while a listing runs and read by the test after it has ended, so there
                // is no lock.
                m_seen->push_back(rowIndex);
                return {};
            }

        private:
            std::shared_ptr<std::vector<int>> m_seen;
        };
        return std::make_unique<CCondition>(indexes);
    }
};

} // namespace

// A condition may use the row number, so the number it is given has to count the rows already in
// the list.
TEST_F(FolderListingTest, ConditionIsGivenTheIndexTheRowGets)
{
    WriteFile(QStringLiteral("d/a.txt"));
    WriteFile(QStringLiteral("d/b.txt"));
    CFileListModel model;
    auto recorder = std::make_shared<CIndexRecorder>();
    model.SetConditionFactory(recorder);
    model.SetFillParams({.listFiles = true, .listFolders = true, .condition = QStringLiteral("true")});
    ASSERT_TRUE(ListAndWait(model, PathOf(QStringLiteral("d"))));
    EXPECT_EQ(*recorder->indexes, (std::vector<int>{0, 1}));
    // Items added to the list go after the rows it has.
    recorder->indexes->clear();
    model.FillListNow(PathOf(QStringLiteral("d")), false, PathOf(QStringLiteral("d/a.txt")));
    model.FillListNow(PathOf(QStringLiteral("d")), false);
    // The first call adds one item after rows 0 and 1 and gets 2; the second lists the folder with
    // its two files and gets 3 and 4.
    EXPECT_EQ(*recorder->indexes, (std::vector<int>{2, 3, 4}));
    recorder->indexes->clear();
    model.FillListNow(PathOf(QStringLiteral("d")), true);
    // When the list is replaced, its old rows no longer count and the numbers start at 0.
    EXPECT_EQ(*recorder->indexes, (std::vector<int>{0, 1}));
}

// Stops a listing at a known item, checks what is left of it, then lists the folder again in full
// with the same model.
TEST_F(FolderListingTest, StoppedListingEndsWithSortedPartialListAndNextListingIsWhole)
{
    // Well above the gate's number, so that the stop really cuts the listing short.
    constexpr int kFiles = 20000;
    for (int i = 0; i < kFiles; ++i)
        WriteFile(QStringLiteral("f%1.dat").arg(i));

    CFileListModel model;
    QSemaphore gate;
    std::atomic<bool> reached{false};
    // The number of the item at which the worker waits, and so also the number of rows the stopped
    // listing must end with.
    constexpr int kGate = CFolderListWorker::kMaxBatchRows + 1000;
    model.SetConditionFactory(std::make_shared<CGateFactory>(kGate, gate, reached));
    model.SetFillParams({.listFiles = true, .listFolders = true, .condition = QStringLiteral("true")});
    model.SetSortColumn(kColumnName, true, false, false);
    // Digits are compared as numbers: f2.dat stands before f10.dat.
    model.SetLogicalSort(true);
    int finished = 0;
    QObject::connect(&model, &CFileListModel::ScanFinished, [&finished] { ++finished; });

    // Wait for the first rows: they arrive while the listing still runs.
    QSignalSpy firstRows(&model, &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(model.StartFillList(m_dir.path()));
    // The worker cannot get past the gate yet, so the first listing is sure to be running when the
    // second is asked for.
    EXPECT_FALSE(model.StartFillList(m_dir.path())) << "one listing at a time";
    ASSERT_TRUE(firstRows.wait(20000));
    ASSERT_GT(model.rowCount(), 0);
    ASSERT_TRUE(model.IsListingRunning());
    // The worker now holds at one item; the stop takes effect right after it.
    while (!reached)
        QThread::yieldCurrentThread();

    // The stop returns at once; the listing ends at the worker's next item, and the rows it sent
    // before still arrive.
    QSignalSpy ended(&model, &CFileListModel::ScanFinished);
    model.CancelListing();
    // The worker still waits at the gate and has had no chance to see the stop; the listing counts
    // as running until its end has arrived.
    EXPECT_TRUE(model.IsListingRunning());
    gate.release();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_FALSE(model.IsListingRunning());
    EXPECT_EQ(finished, 1);
    const int partial = model.rowCount();
    // The item held at the gate still becomes a row, and not one more follows it. Rows sent before
    // the stop are not thrown away.
    EXPECT_EQ(partial, kGate);
    // Cuts the number out of the name: f123.dat has 8 characters, and the 3 after the "f" give
    // 123. Strictly rising numbers also rule out a row that was sent twice.
    for (int row = 1; row < partial; ++row)
        ASSERT_LT(model.GetItemName(row - 1).mid(1, model.GetItemName(row - 1).size() - 5).toInt(),
                  model.GetItemName(row).mid(1, model.GetItemName(row).size() - 5).toInt())
            << "rows are sorted at row " << row;

    // The stop belongs to that listing only.
    model.SetConditionFactory(nullptr);
    // A stop without a listing must not be remembered, or the next listing would end at once.
    model.CancelListing(); // nothing to stop
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    EXPECT_EQ(model.rowCount(), kFiles);
    // Two ends for two listings: the stop with nothing to stop did not signal one.
    EXPECT_EQ(finished, 2);
    // Rows sorted batch by batch and merged at the end stand in the same order as one sort gives.
    std::vector<std::string> merged;
    for (int row = 0; row < model.rowCount(); ++row)
        merged.push_back(model.GetItemName(row).toStdString());
    // A full sort of rows that are already in order must leave them where they are; any row that
    // moves shows a wrong merge.
    model.SortItems();
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_EQ(model.GetItemName(row).toStdString(), merged[static_cast<size_t>(row)]) << "row " << row;
    EXPECT_EQ(model.GetItemName(0), QStringLiteral("f0.dat"));
    EXPECT_EQ(model.GetItemName(kFiles - 1), QStringLiteral("f%1.dat").arg(kFiles - 1));
}

// Holds a listing at its third item and tries to fill the same model directly, first during the
// listing and then after it.
TEST_F(FolderListingTest, ListingNowIsRefusedWhileAListingRuns)
{
    for (int i = 0; i < 10; ++i)
        WriteFile(QStringLiteral("big/f%1.dat").arg(i));
    WriteFile(QStringLiteral("dropped/only.txt"));
    CFileListModel model;
    QSemaphore gate;
    std::atomic<bool> reached{false};
    // Three of ten files: the worker is in the middle of the folder, with items both behind and
    // before it.
    model.SetConditionFactory(std::make_shared<CGateFactory>(3, gate, reached));
    model.SetFillParams({.listFiles = true, .listFolders = true, .condition = QStringLiteral("true")});
    int finished = 0;
    QObject::connect(&model, &CFileListModel::ScanFinished, [&finished] { ++finished; });
    ASSERT_TRUE(model.StartFillList(PathOf(QStringLiteral("big"))));
    while (!reached)
        QThread::yieldCurrentThread();

    // Items listed now would mix with the listing's later rows, even in a list they were to
    // replace: they are refused, and the listing goes on untouched.
    EXPECT_FALSE(model.FillListNow(PathOf(QStringLiteral("dropped")), true));
    EXPECT_TRUE(model.IsListingRunning());
    QSignalSpy ended(&model, &CFileListModel::ScanFinished);
    gate.release();
    ASSERT_TRUE(ended.wait(20000));
    // The refused call must not signal an end of its own nor end the listing early.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(model.rowCount(), 10) << "the whole folder, nothing of the refused items";

    // The same call as before, now accepted. The gate factory is still in place, but a folder with
    // one file never gets to the third item.
    EXPECT_TRUE(model.FillListNow(PathOf(QStringLiteral("dropped")), true));
    EXPECT_EQ(SortedNames(model), std::vector<std::string>{"only.txt"});
    EXPECT_TRUE(ListAndWait(model, PathOf(QStringLiteral("dropped")))) << "the next listing may start";
    EXPECT_EQ(SortedNames(model), std::vector<std::string>{"only.txt"});
}

// Changes a sort value between the arrival of the first rows and the end of the listing, which the
// final order has to respect.
TEST_F(FolderListingTest, RowsChangedDuringAListingStillEndInOrder)
{
    constexpr int kFiles = CFolderListWorker::kMaxBatchRows + 500;
    // Padded to five digits, so that the order of the texts is the order of the numbers and a
    // plain comparison can check it.
    for (int i = 0; i < kFiles; ++i)
        WriteFile(QStringLiteral("f%1.dat").arg(i, 5, 10, QLatin1Char('0')));
    CFileListModel model;
    QSemaphore gate;
    std::atomic<bool> reached{false};
    // Sorted by the new name, the column whose value is changed next.
    ASSERT_NO_FATAL_FAILURE(ListUpToTheGate(
        model, m_dir.path(), {.listFiles = true, .listFolders = true, .condition = QStringLiteral("true")},
        kColumnNewName, gate, reached));
    // A row whose sort value changes while the listing runs is no longer where its sorted batch put it.
    model.UpdateItem(0, {.newName = QStringLiteral("zzz.dat")});

    QSignalSpy finished(&model, &CFileListModel::ScanFinished);
    gate.release();
    if (model.IsListingRunning()) {
        ASSERT_TRUE(finished.wait(20000));
    }
    ASSERT_EQ(model.rowCount(), kFiles);
    // Strictly rising, so the check would also catch a name that was merged in twice.
    for (int row = 1; row < kFiles; ++row)
        ASSERT_LT(model.GetItemNewName(row - 1), model.GetItemNewName(row)) << "row " << row;
    // "z" comes after "f", so the changed row has to travel from the very top to the very bottom.
    EXPECT_EQ(model.GetItemNewName(kFiles - 1), QStringLiteral("zzz.dat"));
}

// Once a long listing ends, its records are made again in row order, and after a sort before the
// next pass over the rows; a row copied meanwhile (a record on the heap) keeps its record, which a
// view may know by its address, and every row keeps its texts and values.
TEST_F(FolderListingTest, RowsLaidOutAgainAtTheEndKeepTheirValuesAndCopiesTheirRecords)
{
    constexpr int kFiles = CFolderListWorker::kMaxBatchRows + 500;
    // Multiplying by 7919 and taking the remainder scatters the numbers, so files are not created
    // in name order. Should two of them fall together, the row count checked below would be short.
    for (int i = 0; i < kFiles; ++i)
        WriteFile(QStringLiteral("f%1.dat").arg((i * 7919) % kFiles, 5, 10, QLatin1Char('0')));
    CFileListModel model;
    QSemaphore gate;
    std::atomic<bool> reached{false};
    ASSERT_NO_FATAL_FAILURE(ListUpToTheGate(
        model, m_dir.path(), {.listFiles = true, .condition = QStringLiteral("true")}, kColumnName, gate, reached));
    // The copy goes in at row 0 and pushes its source down to row 1.
    ASSERT_TRUE(model.InsertItemCopy(0, 0));
    // Kept as an address to tell the copy from its source, since the two have the same name.
    const ListItemData* copy = model.ItemData(0);
    const QString copiedName = copy->Name();
    // Row 1 is the copied row itself: another row gets a new name.
    model.UpdateItem(2, {.newName = QStringLiteral("renamed while listed.dat")});
    const QString renamedName = model.GetItemName(2);
    ASSERT_NE(renamedName, copiedName);

    QSignalSpy finished(&model, &CFileListModel::ScanFinished);
    gate.release();
    if (model.IsListingRunning()) {
        ASSERT_TRUE(finished.wait(20000));
    }
    // All the files and the one copy.
    ASSERT_EQ(model.rowCount(), kFiles + 1);
    // Goes over the whole list and checks that each row still has its name, its folder and its new
    // name, whatever record now holds them.
    const auto checkRows = [&](const char* when) {
        SCOPED_TRACE(when);
        int copies = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const ListItemData* item = model.ItemData(row);
            // Compares addresses, not contents: the source row has equal texts but a record of its
            // own.
            copies += item == copy ? 1 : 0;
            const QString name = item->Name();
            ASSERT_TRUE(name.startsWith(u'f') && name.endsWith(QLatin1String(".dat"))) << name.toStdString();
            ASSERT_EQ(item->FolderPath(), m_dir.path());
            // One row was renamed during the listing; for all others the new name has to equal the
            // name.
            ASSERT_EQ(item->NewName(), name == renamedName ? QStringLiteral("renamed while listed.dat") : name);
            // The copy stands beside its source, with the same name.
            if (row > 0) {
                // Equal names are allowed because of the copy and its source; between other
                // neighbours the name rises.
                ASSERT_LE(model.GetItemName(row - 1), name) << "row " << row;
            }
        }
        EXPECT_EQ(copies, 1) << "the copied row keeps its record";
        EXPECT_EQ(copy->Name(), copiedName);
    };
    // How many rows' records lie before the record of the row above them: in row order, only
    // where the arena starts a new chunk.
    const auto recordsOutOfOrder = [&model] {
        int count = 0;
        const ListItemData* last = nullptr;
        for (int row = 0; row < model.rowCount(); ++row) {
            const ListItemData* item = model.ItemData(row);
            // Records on the heap lie wherever they were allotted, so their addresses say nothing
            // about the order in the arena.
            if (!item->InArena())
                continue;
            // Counts steps backwards in memory: records at 100, 200, 50 and 60 give 1, for the
            // step from 200 to 50.
            count += last != nullptr && item < last ? 1 : 0;
            last = item;
        }
        return count;
    };
    checkRows("as the listing ends");
    EXPECT_FALSE(model.IsLayingOutRows());
    // Fewer than one row in a hundred may step back, which leaves room for the starts of new
    // chunks and for little else.
    EXPECT_LT(recordsOutOfOrder(), kFiles / 100);

    // A sort moves every row: the records are laid out again in the new order before rows that
    // wait for it move: none is left in an arena that then goes.
    model.SetFillParams({.listFiles = true});
    // The new parameters have no condition, so the gate factory still set on the model does not
    // hold this listing.
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    ASSERT_EQ(model.rowCount(), kFiles);
    // With the last argument true the rows are sorted at once, here in descending order, so the
    // records now lie back to front.
    model.SetSortColumn(kColumnName, false, false, true);
    ASSERT_GT(recordsOutOfOrder(), kFiles / 2);
    // The sort has moved the rows, but their records are still waiting to be laid out.
    ASSERT_TRUE(model.IsLayingOutRows());
    const QString first = model.GetItemName(0);
    const QString last = model.GetItemName(kFiles - 1);
    // Swapping rows calls for the waiting work to be finished first, which the next check shows.
    ASSERT_TRUE(model.SwapItems(0, kFiles - 1));
    EXPECT_FALSE(model.IsLayingOutRows());
    EXPECT_EQ(model.GetItemName(0), last);
    EXPECT_EQ(model.GetItemName(kFiles - 1), first);
    // Descending order: row 1 holds number kFiles - 2, and so on down. The first and last rows are
    // left out because they were swapped.
    for (int row = 1; row < kFiles - 1; ++row)
        ASSERT_EQ(model.GetItemName(row), QStringLiteral("f%1.dat").arg(kFiles - 1 - row, 5, 10, QLatin1Char('0')));
    // The 2 is for the swapped rows: their records moved with them, which gives one step back
    // after the first row and one before the last.
    EXPECT_LT(recordsOutOfOrder(), kFiles / 100 + 2);

    // So does a run of updates (a recompute): it goes over the rows in order.
    model.SetSortColumn(kColumnName, true, false, true);
    ASSERT_TRUE(model.IsLayingOutRows());
    // Beginning the updates finishes the waiting layout, before any row is changed.
    model.BeginItemUpdates();
    EXPECT_FALSE(model.IsLayingOutRows());
    model.UpdateItem(0, {.newName = QStringLiteral("first.dat")});
    model.EndItemUpdates();
    // The row keeps its place: the list is sorted by name, and it is the new name that changed.
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("first.dat"));
    for (int row = 1; row < kFiles; ++row)
        ASSERT_EQ(model.GetItemName(row), QStringLiteral("f%1.dat").arg(row, 5, 10, QLatin1Char('0')));
    EXPECT_LT(recordsOutOfOrder(), kFiles / 100);
}

// Destroys the model while its worker may still be busy. The test has done its job when neither
// round crashes or hangs.
TEST_F(FolderListingTest, ModelDestroyedWhileListingEndsTheWorker)
{
    for (int i = 0; i < 3000; ++i)
        WriteFile(QStringLiteral("f%1.dat").arg(i));
    // Two moments to stop at: right after the start, before the test has handled any events, and
    // after the first rows have come in.
    for (const bool waitForRows : {false, true}) {
        SCOPED_TRACE(waitForRows);
        auto model = std::make_unique<CFileListModel>();
        SetFilters(*model, FilterCase{.label = "all"});
        QSignalSpy firstRows(model.get(), &QAbstractItemModel::rowsInserted);
        ASSERT_TRUE(model->StartFillList(m_dir.path()));
        if (waitForRows) {
            ASSERT_TRUE(firstRows.wait(20000));
        }
        // The batches still on their way belong to nobody now; they are freed, never delivered.
        model.reset();
        // Gives events left over from the listing the chance to be delivered; one that still
        // reached for the model would show here.
        QCoreApplication::processEvents();
    }
}

// A condition that cannot be compiled lets no item through and is reported once, not for each
// item.
TEST_F(FolderListingTest, FailingConditionStopsTheFolderWithAMessage)
{
    WriteFile(QStringLiteral("a.txt"));
    WriteFile(QStringLiteral("b.txt"));
    CFileListModel model;
    model.SetConditionFactory(std::make_shared<CFailingFactory>());
    model.SetFillParams({.listFiles = true, .listFolders = true, .condition = QStringLiteral("  size > (  ")});
    // Blanks around the condition are cut off when the parameters are set; those inside stay.
    EXPECT_EQ(model.GetFillParams().condition, QStringLiteral("size > ("));
    QStringList messages;
    QObject::connect(&model, &CFileListModel::ConditionError, [&messages](const QString& m) { messages << m; });
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    EXPECT_EQ(model.rowCount(), 0);
    // The folder has two files, but the condition is compiled once and so fails once.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Condition Error\r\n\r\n对象: ")));
    // The factory's own error text stands at the end of the message, unchanged.
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\r\n\r\nSyntaxError: missing ) at 1:4")));

    // A condition of blanks is no condition.
    model.SetFillParams({.listFiles = true, .listFolders = true, .condition = QStringLiteral("   ")});
    EXPECT_FALSE(model.GetFillParams().hasCondition);
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    // The failing factory is still set; both files are listed because a model without a condition
    // does not ask it.
    EXPECT_EQ(model.rowCount(), 2);
}

// Sorts names of two scripts in descending natural order and compares the merged batches first
// with NaturalCompare, then with one full sort.
TEST_F(FolderListingTest, SortedListingMixesAsciiAndOtherNamesInNaturalOrder)
{
    // Batches of plain ASCII names are ordered by byte keys; a batch with other characters takes the
    // general comparison. The merged list must be one natural order either way.
    constexpr int kFiles = CFolderListWorker::kMaxBatchRows * 2 + 300;
    // Each 997th name starts with a letter outside ASCII: numbers 0, 997, 1994 and so on. The
    // numbers are all different, so no two names compare as equal and the strict check below is
    // possible.
    for (int i = 0; i < kFiles; ++i)
        WriteFile(i % 997 == 0 ? QStringLiteral("é%1.dat").arg(i) : QStringLiteral("F%1.dat").arg(i));
    CFileListModel model;
    model.SetFillParams({.listFiles = true});
    model.SetSortColumn(kColumnName, false, false, false);
    model.SetLogicalSort(true);
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    ASSERT_EQ(model.rowCount(), kFiles);
    std::vector<QString> listed;
    for (int row = 0; row < model.rowCount(); ++row)
        listed.push_back(model.GetItemName(row));
    for (size_t row = 1; row < listed.size(); ++row)
        ASSERT_GT(NaturalCompare(listed[row - 1], listed[row]), 0) << "descending at row " << row;
    model.SortItems();
    // The merge and the full sort are two ways to the same order, so no row may move.
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_EQ(model.GetItemName(row), listed[static_cast<size_t>(row)]) << "row " << row;
}

// Uses names of very different lengths and scripts, listed by the worker and then once more by a
// direct fill.
TEST_F(FolderListingTest, NamesReadBackExactlyWhateverTheirLengthAndScript)
{
    // The worker reads one name after another into the same text: a long name followed by a short
    // one, or a plain name by one of other characters, must leave nothing of the one before.
    const QStringList names = {QStringLiteral("a"), QString(200, u'x') + QStringLiteral(".txt"), QStringLiteral("b"),
                               QStringLiteral("照片 2024.jpg"), QStringLiteral("c.d"), QStringLiteral("résumé.txt"),
                               QStringLiteral("e"), QStringLiteral("with  two spaces.TXT"),
                               // Names read in blocks: one short of a block, a block, one over,
                               // and a character beyond ASCII in the second block only.
                               QString(15, u'f'), QString(16, u'g'), QString(17, u'h'),
                               QString(31, u'i') + QStringLiteral(".jpg"), QString(20, u'j') + QStringLiteral("é.txt")};
    std::vector<std::string> expected;
    for (const QString& name : names) {
        WriteFile(QStringLiteral("d/") + name);
        expected.push_back(name.toStdString());
    }
    // Both sides are sorted by the bytes of their UTF-8 text, so what is compared is the names and
    // not the order of the listing.
    std::sort(expected.begin(), expected.end());
    CFileListModel model;
    model.SetFillParams({.listFiles = true});
    ASSERT_TRUE(ListAndWait(model, PathOf(QStringLiteral("d"))));
    EXPECT_EQ(SortedNames(model), expected);
    // The direct fill replaces the rows, so the same set is expected again, not a doubled one.
    model.FillListNow(PathOf(QStringLiteral("d")), true);
    EXPECT_EQ(SortedNames(model), expected);
}

// Uses the controller without a model and asks for a second folder while the first is still due.
TEST_F(FolderListingTest, TheControllerPassesOnTheLatestListingOnly)
{
    MakeDir(QStringLiteral("a"));
    WriteFile(QStringLiteral("a/a1.txt"));
    WriteFile(QStringLiteral("a/a2.txt"));
    MakeDir(QStringLiteral("b"));
    WriteFile(QStringLiteral("b/b1.txt"));
    CFolderListController lister;
    QStringList names;
    // Collects whatever the controller passes on; a row of the first folder among the names would
    // show that its batches were let through.
    QObject::connect(&lister, &CFolderListController::RowsListed, [&names](const ListItemBatch& batch) {
        for (const auto& row : *batch.rows)
            names << row->Name();
    });
    QSignalSpy finished(&lister, &CFolderListController::Finished);
    // There is no model here to fill in the start folder and the length of its path, so the test
    // does it.
    const auto params = [this](const char* folder) {
        FillParams p{.listFiles = true};
        p.startFolder = PathOf(QString::fromLatin1(folder));
        p.startPathLength = p.startFolder.size();
        return p;
    };
    // The worker lists "a" whole before it starts on "b"; all that "a" sends comes after "b" was
    // asked for, and is dropped.
    lister.Start(params("a"), nullptr, nullptr);
    lister.Start(params("b"), nullptr, nullptr);
    ASSERT_TRUE(finished.wait(20000));
    // One name: neither file of "a" was passed on, although that folder was asked for first.
    EXPECT_EQ(names, QStringList{QStringLiteral("b1.txt")});
    EXPECT_EQ(finished.size(), 1);
    // Waits a moment longer, since an end signal of the dropped listing could also come late.
    EXPECT_FALSE(finished.wait(200)) << "no second end";
}

TEST_F(FolderListingTest, PersistentIndexesFollowTheirItemsThroughASortedListing)
{
    // A view holds its current index (and its selection) as persistent indexes while the batches are
    // sorted into the list; each must still name the item it was taken on when the listing ends.
    constexpr int kFiles = CFolderListWorker::kMaxBatchRows * 3 + 700;
    // Scattered numbers without leading zeros, so new batches have to be merged in between the
    // rows already there and not just added below them.
    for (int i = 0; i < kFiles; ++i)
        WriteFile(QStringLiteral("n%1.dat").arg((i * 7919) % kFiles));
    // Both directions, as the merge has to move the indexes correctly in either.
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        CFileListModel model;
        model.SetFillParams({.listFiles = true});
        model.SetSortColumn(kColumnName, ascending, false, false);
        model.SetLogicalSort(true);
        // What was true of a row when it was held: its name and column, to compare with what the
        // index says later.
        struct Held
        {
            QPersistentModelIndex index;
            QString name;
            int column = 0;
        };
        std::vector<Held> held;
        // Every new batch: hold its first and last rows and a row of the list so far, in two columns.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            // For a batch put in at rows 1000 to 1999 this holds rows 1000, 1999 and 500, the last
            // from the part of the list that was there before.
            for (const int row : {first, last, first / 2}) {
                const int column = row % 2 == 0 ? kColumnName : kColumnSize;
                held.push_back({model.index(row, column), model.GetItemName(row), column});
            }
        });
        ASSERT_TRUE(ListAndWait(model, m_dir.path()));
        ASSERT_EQ(model.rowCount(), kFiles);
        // Three indexes for each insertion and at least three insertions; fewer would mean that
        // the rows came at one go and no merge was tested.
        ASSERT_GE(held.size(), 9u);
        for (size_t row = 1; row < static_cast<size_t>(kFiles); ++row) {
            const int order = NaturalCompare(model.GetItemName(int(row) - 1), model.GetItemName(int(row)));
            ASSERT_TRUE(ascending ? order < 0 : order > 0) << "row " << row;
        }
        for (const Held& h : held) {
            ASSERT_TRUE(h.index.isValid()) << h.name.toStdString();
            // The index may have another row number by now, but the item at that row must be the
            // one it was taken on.
            EXPECT_EQ(model.GetItemName(h.index.row()), h.name);
            EXPECT_EQ(h.index.column(), h.column);
        }
        // A shuffle and a swap keep them too.
        model.SetRandomOrder(true);
        // With random order set, this call shuffles the rows.
        model.SortItems();
        model.SwapItems(0, kFiles - 1);
        // The higher row is given first, to check that the order of the two arguments does not
        // matter.
        model.SwapItems(5, 2);
        for (const Held& h : held)
            EXPECT_EQ(model.GetItemName(h.index.row()), h.name);
    }
}

// Fills one model by a listing in batches and another in one go, and compares the two orders name
// by name.
TEST_F(FolderListingTest, SortedListingEndsInTheOrderOfOneFullSort)
{
    // Names that sort as equal (leading zeros, case) in every batch: merging the sorted batches
    // must keep them in the order they were listed, as one sort of the whole listing does.
    constexpr int kFiles = CFolderListWorker::kMaxBatchRows * 3 + 700;
    // After 2200 files the numbers start again in another spelling. There are six spellings, so
    // beyond 13200 files names would repeat, files would be overwritten and the row count would no
    // longer fit.
    constexpr int kBases = 2200;
    for (int i = 0; i < kFiles; ++i) {
        const int variant = i / kBases;
        // The width goes from 4 to 6 digits with the variant: i = 5 gives t0005.dat, i = 2205
        // gives t00005.dat and i = 6605 gives T0005.dat. All three compare as equal in the logical
        // sort.
        const QString number = QString::number(i % kBases).rightJustified(4 + variant % 3, u'0');
        WriteFile((variant < 3 ? QStringLiteral("t") : QStringLiteral("T")) + number + QStringLiteral(".dat"));
    }
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        const auto namesInOrder = [](const CFileListModel& model) {
            QStringList names;
            for (int row = 0; row < model.rowCount(); ++row)
                names << model.GetItemName(row);
            return names;
        };
        CFileListModel listed;
        listed.SetFillParams({.listFiles = true});
        listed.SetSortColumn(kColumnName, ascending, false, false);
        listed.SetLogicalSort(true);
        ASSERT_TRUE(ListAndWait(listed, m_dir.path()));
        CFileListModel whole;
        whole.SetFillParams({.listFiles = true});
        whole.SetSortColumn(kColumnName, ascending, false, false);
        whole.SetLogicalSort(true);
        // The reference: all rows are put in as the folder gives them and are then sorted once, so
        // equal names keep the order they were listed in.
        whole.FillListNow(m_dir.path(), true);
        whole.SortItems();
        ASSERT_EQ(listed.rowCount(), kFiles);
        // Names that compare as equal differ in spelling, so a pair that changed places in the
        // merge shows up here.
        EXPECT_EQ(namesInOrder(listed), namesInOrder(whole));
    }
}
