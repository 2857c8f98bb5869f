#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "filelist/myersdiff.h"
#include "filelist/rowarena.h"

#include "toolkit/duplicatetags.h"
#include "toolkit/timeutilities.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QItemSelectionModel>

#include <set>

namespace
{

// The defaults let a test name just the fields it depends on. The names are bare pointers, so
// their text must live until MakeRow has converted it.
struct RowSpec
{
    const char* name;
    bool folder = false;
    quint64 size = 0;
    qint64 modified = 0;
    // Null leaves the row without a new name of its own, so it counts as unchanged.
    const char* newName = nullptr;
};

std::unique_ptr<ListItemData> MakeRow(const RowSpec& spec, const QString& folder = QStringLiteral("/data/photos"))
{
    auto row = std::make_unique<ListItemData>();
    row->SetNames(QString::fromUtf8(spec.name));
    if (spec.newName)
        row->SetNewName(QString::fromUtf8(spec.newName));
    // The row is filled directly and not through the model's update path, so the flag has to be
    // worked out here. Without it, the cases that sort changed names first would see no changed
    // row.
    row->nameChanged = row->NewName() != row->Name();
    row->isFolder = spec.folder;
    row->size = spec.size;
    row->modified = spec.modified;
    // A fixed creation time that tests can expect back once a new time is withdrawn.
    row->created = 1000;
    row->SetFolderPath(folder);
    // Takes what follows the last slash: "/data/photos" gives "photos". Without a slash the search
    // returns -1, so the text is taken from position 0, and an empty folder stays empty.
    row->SetFolderName(folder.mid(folder.lastIndexOf(u'/') + 1));
    // Both attribute values start equal, so a fresh row has no attribute change. Folders carry the
    // directory bit 0x10.
    row->attributes = row->newAttributes = spec.folder ? 0x10u : 0u;
    return row;
}

// The elements of an initializer list are const and unique_ptr cannot be copied, so the list
// carries plain descriptions and the rows are made here.
void Fill(CFileListModel& model, std::initializer_list<RowSpec> specs)
{
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (const RowSpec& spec : specs)
        rows.push_back(MakeRow(spec));
    model.AddRows(rows);
}

std::vector<std::string> Names(const CFileListModel& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.push_back(model.GetItemName(row).toStdString());
    return names;
}

/// Item dates handed out by path, for the Item Date column.
class CItemDates final : public CListingMetadataSource
{
public:
    // The name decides the answer: "bad..." gives a readout marked invalid, "none..." gives no
    // readout, and otherwise the number after the first letter is the date, so "d25568.5" means
    // 25568.5. The name itself serves as the shown text.
    std::optional<ItemDateReadout> ReadItemDate(const QString& path) const override
    {
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (name.startsWith(QLatin1String("bad")))
            return ItemDateReadout{name, -1.0, true};
        if (name.startsWith(QLatin1String("none")))
            return std::nullopt;
        // "d<days>": the date as days since 1899-12-30.
        return ItemDateReadout{name, name.mid(1).toDouble(), false};
    }
};

// Sets both things the Item Date column depends on: the option to read the properties and the
// source that answers for a path. With the option left unset the cell shows a hint instead of a
// date.
void ReadItemDates(CFileListModel& model)
{
    model.SetFillParams({.listFiles = true, .listFolders = true, .readWindowsProperties = true});
    model.SetMetadataSource(std::make_shared<CItemDates>());
}

} // namespace

TEST(FileListSortTest, SortOrders)
{
    // Four rows are sorted under different settings. In plain order "file10" comes before "file2"
    // because "1" sorts before "2"; the logical order compares 10 with 2 as numbers. Letter case
    // does not matter, so "File1" stays among the other files.
    const struct
    {
        const char* label;
        int column;
        bool ascending;
        bool logical;
        // The row "file10" has the new name "zz" and is the one changed row. Going up it leads,
        // even ahead of the folder; going down it comes last.
        bool changedFirst;
        // With this off, folders lead in the ascending name and size cases and end the descending
        // name case. The modification times case leaves it off too, yet the folder stands by its
        // time of 20, between 30 and 5.
        bool together;
        std::vector<std::string> expected;
    } cases[] = {
        {"names, folders first", kColumnName, true, false, false, false, {"dir", "File1", "file10", "file2"}},
        {"names descending, folders last",
         kColumnName,
         false,
         false,
         false,
         false,
         {"file2", "file10", "File1", "dir"}},
        {"numbers by value", kColumnName, true, true, false, false, {"dir", "File1", "file2", "file10"}},
        {"files and folders together", kColumnName, true, false, false, true, {"dir", "File1", "file10", "file2"}},
        {"changed names first", kColumnName, true, true, true, false, {"file10", "dir", "File1", "file2"}},
        {"changed names last when descending",
         kColumnName,
         false,
         true,
         true,
         false,
         {"file2", "File1", "dir", "file10"}},
        {"new names", kColumnNewName, true, false, false, true, {"dir", "File1", "file2", "file10"}},
        {"sizes", kColumnSize, true, false, false, false, {"dir", "file2", "File1", "file10"}},
        {"modification times descending",
         kColumnModified,
         false,
         false,
         false,
         false,
         {"File1", "file2", "dir", "file10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CFileListModel model;
        // No case expects the rows in the order they are added here, so a sort that does nothing
        // fails each of them.
        Fill(model, {{.name = "file10", .size = 300, .modified = 5, .newName = "zz"},
                     {.name = "File1", .size = 200, .modified = 40},
                     {.name = "dir", .folder = true, .modified = 20},
                     {.name = "file2", .size = 100, .modified = 30}});
        model.SetLogicalSort(c.logical);
        model.SetChangedFirst(c.changedFirst);
        model.SetFilesFoldersTogether(c.together);
        // The options are set first because the last argument sorts at once; options changed
        // afterwards would not show in this order. The third argument is the toggle, which stays
        // off so that the given direction counts.
        model.SetSortColumn(c.column, c.ascending, false, true);
        EXPECT_EQ(Names(model), c.expected);
    }
}

// Sorting without a chosen column must not even bring the folder to the front.
TEST(FileListSortTest, NoColumnChosenKeepsTheListedOrder)
{
    CFileListModel model;
    Fill(model, {{.name = "b"}, {.name = "dir", .folder = true}, {.name = "a"}, {.name = "c"}});
    model.SortItems();
    EXPECT_EQ(Names(model), (std::vector<std::string>{"b", "dir", "a", "c"}));
}

// Digit runs compare by value, so the leading zero of "x012b" does not count. Its 12 ties with
// "x12" and "x12a", and what follows decides: nothing, then "a", then "b". The 100 comes last
// although its text starts like a smaller number.
TEST(FileListSortTest, NaturalOrderComparesWholeDigitRuns)
{
    CFileListModel model;
    Fill(model,
         {{.name = "x12"}, {.name = "x100"}, {.name = "x1a"}, {.name = "x9"}, {.name = "x012b"}, {.name = "x12a"}});
    model.SetLogicalSort(true);
    model.SetSortColumn(kColumnName, true, false, true);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"x1a", "x9", "x12", "x12a", "x012b", "x100"}));
}

TEST(FileListSortTest, ColumnChoiceAndToggle)
{
    CFileListModel model;
    // 20 is not accepted as a column here, and the model falls back to the name column while
    // keeping the direction given.
    model.SetSortColumn(20, true, false, false);
    EXPECT_EQ(model.GetSortColumn(), kColumnName);
    EXPECT_TRUE(model.IsSortAscending());
    // With the toggle set and the column already chosen, the direction argument is passed over:
    // true is given and the order still turns to descending.
    model.SetSortColumn(kColumnName, true, true, false);
    EXPECT_FALSE(model.IsSortAscending()) << "the same column with toggle flips";
    model.SetSortColumn(kColumnSize, true, true, false);
    EXPECT_TRUE(model.IsSortAscending()) << "another column takes the given direction";
}

TEST(FileListSortTest, UnreadableItemDatesHaveAFixedPlace)
{
    CFileListModel model;
    ReadItemDates(model);
    // Before 1899-12-30 the time of day runs forward from the day: -1.25 is after -1.0.
    Fill(model, {{.name = "d45000"},
                 {.name = "bad1"},
                 {.name = "d-1.25"},
                 {.name = "bad2"},
                 {.name = "d-1.0"},
                 {.name = "d100"}});
    model.SetSortColumn(kColumnItemDate, true, false, true);
    // -1.0 is midnight and -1.25 is six in the morning of the same day, so the smaller number is
    // the later time. Unreadable dates follow all the readable ones.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"d-1.0", "d-1.25", "d100", "d45000", "bad1", "bad2"}));
    model.SetSortColumn(kColumnItemDate, false, false, true);
    // The direction turns around the unreadable group as a whole, but "bad1" still stands before
    // "bad2": equal rows keep their listed order in both directions.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"bad1", "bad2", "d45000", "d100", "d-1.25", "d-1.0"}));
}

TEST(FileListSortTest, RandomOrderShufflesUntilAColumnIsChosen)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> rows;
    std::set<std::string> all;
    for (int i = 0; i < 200; ++i) {
        // Starting at 1000 gives every name four digits, so plain text order and numeric order
        // agree.
        const std::string name = "n" + std::to_string(1000 + i);
        all.insert(name);
        // The row converts the text while it is being made, so the pointer into this loop's local
        // string is not needed afterwards.
        rows.push_back(MakeRow({.name = name.c_str()}));
    }
    model.AddRows(rows);
    // A fixed seed makes the shuffles repeatable, so the checks that the orders differ give the
    // same result on each run.
    model.SeedRandomOrder(7);
    model.SetSortColumn(kColumnName, true, false, true);
    const std::vector<std::string> sorted = Names(model);
    model.SetRandomOrder(true);
    model.SortItems();
    const std::vector<std::string> first = Names(model);
    // In random order a further sort shuffles again and does not keep the first shuffle.
    model.SortItems();
    const std::vector<std::string> second = Names(model);
    EXPECT_NE(first, sorted);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), all) << "a shuffle keeps every row once";
    // Choosing a column ends the random order by itself; no separate call switches it off.
    model.SetSortColumn(kColumnName, true, false, true);
    EXPECT_FALSE(model.GetSortState().randomOrder);
    EXPECT_EQ(Names(model), sorted);
}

// The row numbers cover one before the list, the first one past its end, and one far beyond.
// Updates answer false with a warning each; the readers answer with empty or zero values, so
// callers need no range check of their own.
TEST(FileListAccessorTest, InvalidRowsChangeNothingAndAnswerNeutrally)
{
    CFileListModel model;
    Fill(model, {{.name = "a.txt"}});
    QStringList warnings;
    QObject::connect(&model, &CFileListModel::InvalidItemWarning, [&warnings](const QString& w) { warnings << w; });
    for (const int row : {-1, 1, 7}) {
        SCOPED_TRACE(row);
        warnings.clear();
        EXPECT_FALSE(model.UpdateItem(row, {.newName = QStringLiteral("x")}));
        EXPECT_FALSE(model.UpdateItem(row, {.resetChanges = true}));
        EXPECT_FALSE(model.UpdateItem(row, {.newCreated = 5}));
        EXPECT_FALSE(model.UpdateItem(row, {.newAttributes = 1}));
        EXPECT_FALSE(model.UpdateItem(row, {.timeTakenSource = ItemUpdate::TimeTakenSource{1, 0}}));
        EXPECT_FALSE(model.UpdateItem(row, {.newLocation = QStringLiteral("/x")}));
        EXPECT_FALSE(model.UpdateItem(row, {.name = QStringLiteral("x")}));
        EXPECT_FALSE(model.UpdateItem(row, {.status = ItemUpdate::Status{1, QStringLiteral("ok")}}));
        EXPECT_FALSE(model.UpdateItem(row, {.attributes = 1}));
        // Nine updates, nine warnings. The count is taken before the readers are called, so it
        // covers the updates alone.
        ASSERT_EQ(warnings.size(), 9);
        EXPECT_EQ(warnings[0], QStringLiteral("WARNING: Invalid Item in List, Item #") + QString::number(row));

        EXPECT_EQ(model.GetItemName(row), QString());
        EXPECT_EQ(model.GetItemNewName(row), QString());
        EXPECT_EQ(model.GetItemPath(row), QString());
        EXPECT_EQ(model.GetItemSizeText(row), QString());
        EXPECT_EQ(model.GetItemAttributes(row), 0u);
        EXPECT_FALSE(model.IsItemFolder(row));
        EXPECT_EQ(model.GetItemModified(row), 0);
        EXPECT_EQ(model.GetItemTimeTaken(row), 0);
        EXPECT_EQ(model.GetItemDateTaken(row), 0);
        EXPECT_EQ(model.GetItemDateValue(row).date, 0.0);
        EXPECT_FALSE(model.HasItemChanges(row));
        EXPECT_FALSE(model.HasItemTimeChanges(row));
        EXPECT_EQ(model.ItemData(row), nullptr);
    }
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("a.txt")) << "the valid row is untouched";
}

// The table pairs a new name with the folder creation setting. Without that setting both
// separators are refused. With it, every component is checked by itself, so "a//b" fails for its
// empty part and "a/../../x" for climbing out, while "a..b" and "..hidden" merely contain dots and
// pass.
TEST(FileListAccessorTest, NewNameValidity)
{
    const struct
    {
        const char* name;
        bool allowFolders;
        bool invalid;
        // Set just for names that are valid and do contain a folder separator: "a/b?" has one too,
        // but it is refused and stays unmarked.
        bool separator;
    } cases[] = {
        {"b.txt", false, false, false},
        {"a\\b", false, true, false},
        {"a/b", false, true, false},
        {"a:b", false, true, false},
        {"a/b", true, false, true},
        {"a/b?", true, true, false},
        // With folder creation "\" separates folders as "/" does.
        {"a\\b", true, false, true},
        {"a\\b?", true, true, false},
        {"..\\x", true, true, false},
        {"a\\/b", true, true, false},
        // A new name must not take the item out of its folder.
        {"..", false, true, false},
        {".", true, true, false},
        {"../x", true, true, false},
        {"a/../../x", true, true, false},
        {"/etc/x", true, true, false},
        {"a//b", true, true, false},
        {"a/", true, true, false},
        {"a..b", false, false, false},
        {"..hidden", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.allowFolders ? " with folders" : ""));
        CFileListModel model;
        // The setting has to be in place before the name is written, because the marks are worked
        // out during that write.
        model.SetAllowFolderCreation(c.allowFolders);
        Fill(model, {{.name = "a.txt"}});
        // The update succeeds for refused names too. A bad name is kept and marked, so what was
        // entered stays visible.
        ASSERT_TRUE(model.UpdateItem(0, {.newName = QString::fromUtf8(c.name)}));
        EXPECT_EQ(model.ItemData(0)->newNameInvalid, c.invalid);
        EXPECT_EQ(model.ItemData(0)->newNameHasBackslash, c.separator);
        if (c.separator) {
            // An accepted backslash is stored as a slash, so "a\b" reads back as "a/b".
            EXPECT_EQ(model.GetItemNewName(0), QString::fromUtf8(c.name).replace(u'\\', u'/'));
        }
    }

    // A name that holds "\" already is no request for folders.
    CFileListModel own;
    own.SetAllowFolderCreation(true);
    Fill(own, {{.name = "a\\b.txt"}});
    // The new name equals the current one, so its backslash is an ordinary character here: it is
    // not turned into a slash and no change is recorded.
    ASSERT_TRUE(own.UpdateItem(0, {.newName = QStringLiteral("a\\b.txt")}));
    EXPECT_FALSE(own.ItemData(0)->nameChanged);
    EXPECT_EQ(own.GetItemNewName(0), QStringLiteral("a\\b.txt"));

    CFileListModel model;
    // The current name contains a colon, which a new name may not have. That makes it possible to
    // check that going back to the item's own name is not refused.
    Fill(model, {{.name = "a:b.txt"}});
    // A different name goes in first, so that the empty one after it has something to undo.
    model.UpdateItem(0, {.newName = QStringLiteral("A.txt")});
    model.UpdateItem(0, {.newName = QString()});
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("a:b.txt")) << "an empty new name is the current name";
    EXPECT_FALSE(model.ItemData(0)->nameChanged);
    EXPECT_FALSE(model.ItemData(0)->newNameInvalid) << "the name the item has is never refused";
    model.UpdateItem(0, {.newName = QStringLiteral("A:B.txt")});
    EXPECT_TRUE(model.ItemData(0)->nameChanged) << "a case-only change is a change";
    EXPECT_EQ(model.data(model.index(0, kColumnNewLength)).toString(), QStringLiteral("7"));
}

// A recompute mostly writes the new names the rows have already; what the model keeps of the last
// write must then be what a first write of the same text would give.
TEST(FileListAccessorTest, ANewNameWrittenAgainReadsAsIfWrittenFirst)
{
    // Three of these joined by two slashes make 302 characters. That is too long as a single name,
    // but with folders allowed each component counts by itself with 100.
    const QString longComponent(100, u'x');
    const struct
    {
        const char* label;
        QString newName;
        bool invalidWithout; ///< without folder creation
        bool invalidWith;
        bool separatorWith;
        bool tooLongWithout;
    } cases[] = {
        {"plain", QStringLiteral("b.txt"), false, false, false, false},
        {"refused character", QStringLiteral("a:b.txt"), true, true, false, false},
        {"sub-folder", QStringLiteral("x/y.txt"), true, false, true, false},
        {"long, in components", longComponent + u'/' + longComponent + u'/' + longComponent, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CFileListModel model;
        Fill(model, {{.name = "a.txt"}});
        EngineRowResults results;
        results.newName = c.newName;
        // The setting goes off, on, and off again while the text stays the same. A shortcut that
        // looks at the text alone would keep the marks of the previous setting.
        for (const bool allowFolders : {false, true, false}) {
            model.SetAllowFolderCreation(allowFolders);
            // Written twice under each setting: the second write finds the text in place.
            for (int write = 0; write < 2; ++write) {
                // The result says whether the row has a change, not whether this write altered
                // anything, so the second write answers true as well.
                EXPECT_TRUE(model.SetComputedResults(0, results));
                const ListItemData& item = *model.ItemData(0);
                EXPECT_TRUE(item.nameChanged);
                EXPECT_EQ(item.newNameInvalid, allowFolders ? c.invalidWith : c.invalidWithout);
                EXPECT_EQ(item.newNameHasBackslash, allowFolders && c.separatorWith);
                EXPECT_EQ(item.newNameTooLong, !allowFolders && c.tooLongWithout);
                // The counters are kept across writes. Writing the same name twice must not count
                // the row twice, and a changed setting has to take it out again.
                EXPECT_EQ(model.TooLongNewNameCount(), item.newNameTooLong ? 1 : 0);
                EXPECT_EQ(model.MovingRowCount(), 1);
            }
        }
    }

    CFileListModel model;
    Fill(model, {{.name = "a.txt"}, {.name = "b.txt"}});
    // Diffs are kept for rows while name changes are highlighted; with highlighting off,
    // GetItemDiff answers null.
    model.SetHighlightNameChanges(true);
    EngineRowResults results;
    results.newName = QStringLiteral("c.txt");
    model.SetComputedResults(0, results);
    model.SetComputedResults(1, results);
    const std::shared_ptr<const MyersDiff> diff = model.GetItemDiff(0);
    ASSERT_NE(diff, nullptr);
    model.SetDuplicateNewNames({0, 1});
    // Row 0 gets the text it already has. A shortcut for equal texts still has to drop the
    // duplicate mark, because that mark depends on other rows as well.
    model.SetComputedResults(0, results);
    EXPECT_FALSE(model.ItemData(0)->newNameDuplicate) << "any later new name clears the mark";
    EXPECT_EQ(model.GetItemDiff(0), diff) << "the same two names: the same diff";
    results.newName = QStringLiteral("d.txt");
    model.SetComputedResults(0, results);
    // The old diff is still held by the local pointer, so its address cannot be used again and a
    // different pointer really means a new diff.
    EXPECT_NE(model.GetItemDiff(0), diff);

    // A rename run gives row 1 its new name as its name: the same new name written again is then
    // no change. Row 0's name changes under its new name: the same new name is then a change.
    ASSERT_TRUE(model.UpdateItem(1, {.name = QStringLiteral("c.txt")}));
    ASSERT_TRUE(model.UpdateItem(0, {.newName = QStringLiteral("a.txt")}));
    ASSERT_FALSE(model.HasItemChanges(0));
    ASSERT_TRUE(model.UpdateItem(0, {.name = QStringLiteral("z.txt")}));
    results.newName = QStringLiteral("c.txt");
    // Row 1 is now called "c.txt" itself, so the same new name that was a change before is none
    // any more.
    EXPECT_FALSE(model.SetComputedResults(1, results));
    EXPECT_FALSE(model.ItemData(1)->nameChanged);
    results.newName = QStringLiteral("a.txt");
    EXPECT_TRUE(model.SetComputedResults(0, results));
    EXPECT_TRUE(model.ItemData(0)->nameChanged);
    // Row 0 alone still counts as moving: its name became "z.txt" while its new name stayed
    // "a.txt".
    EXPECT_EQ(model.MovingRowCount(), 1);
}

TEST(FileListAccessorTest, SettersKeepRecordAndCellsInStep)
{
    CFileListModel model;
    Fill(model, {{.name = "a.txt", .modified = 2000}});
    model.UpdateItem(0, {.newCreated = 5000});
    EXPECT_TRUE(model.ItemData(0)->createdChanged);
    EXPECT_EQ(model.data(model.index(0, kColumnCreated)).toString(), CTimeUtilities::FormatFileTime(5000));
    // Zero means that there is no new time, so the cell goes back to the creation time of 1000
    // that MakeRow gave the row.
    model.UpdateItem(0, {.newCreated = 0});
    EXPECT_FALSE(model.ItemData(0)->createdChanged);
    EXPECT_EQ(model.data(model.index(0, kColumnCreated)).toString(), CTimeUtilities::FormatFileTime(1000));

    // Bits without a letter are no change; the read-only letter is.
    model.UpdateItem(0, {.newAttributes = 0x80});
    EXPECT_FALSE(model.ItemData(0)->attributesChanged);
    model.UpdateItem(0, {.newAttributes = 0x1});
    EXPECT_TRUE(model.ItemData(0)->attributesChanged);
    EXPECT_EQ(model.data(model.index(0, kColumnAttributes)).toString(), QStringLiteral("R"));
    EXPECT_TRUE(model.HasItemChanges(0));
    // One call withdraws all pending changes of the row, here the attribute change made just
    // before.
    model.UpdateItem(0, {.resetChanges = true});
    EXPECT_FALSE(model.HasItemChanges(0));

    // Stored locations end in exactly one slash, and repeated slashes collapse, so "//srv///x"
    // becomes "/srv/x/". An empty location stays empty and does not turn into the root, and a
    // relative one stays relative.
    const struct
    {
        const char* folder;
        const char* stored;
    } locations[] = {
        {"/srv/archive", "/srv/archive/"},
        {"/srv/archive//", "/srv/archive/"},
        {"", ""},
        {"//srv///x", "/srv/x/"},
        {"rel", "rel/"},
    };
    for (const auto& l : locations) {
        SCOPED_TRACE(l.folder);
        model.UpdateItem(0, {.newLocation = QString::fromUtf8(l.folder)});
        EXPECT_EQ(model.GetItemNewLocation(0), QString::fromUtf8(l.stored));
    }

    // A recompute that brings every value back to "no change" leaves neither a new name of the row's
    // own nor a side block.
    model.UpdateItem(0, {.newName = QStringLiteral("b.txt"), .newModified = 7000});
    EXPECT_TRUE(model.ItemData(0)->HasExtra());
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("b.txt"));
    model.UpdateItem(0, {.newName = QStringLiteral("a.txt"),
                         .newCreated = 0,
                         .newModified = 0,
                         .newAccessed = 0,
                         .newLocation = QString()});
    EXPECT_FALSE(model.ItemData(0)->HasExtra());
    EXPECT_FALSE(model.ItemData(0)->nameChanged);
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("a.txt"));

    model.UpdateItem(0, {.status = ItemUpdate::Status{2, QStringLiteral("failed")}});
    model.UpdateItem(0, {.status = ItemUpdate::Status{1, QStringLiteral("done")}});
    // The bits 2 and 1 add up to 3, so the earlier failure stays on record, while the text is
    // simply the last one written.
    EXPECT_EQ(model.ItemData(0)->status, 3u) << "status bits are only ever added";
    EXPECT_EQ(model.data(model.index(0, kColumnStatus)).toString(), QStringLiteral("done"));
}

// The fixed status texts a run leaves on most rows are kept as a code, not as text in a side
// block; every reader of the Status cell still gets the text, and a row's own text takes over and
// gives way in either order.
TEST(FileListAccessorTest, FixedStatusTextsReadAsTextWithoutASideBlock)
{
    CFileListModel model;
    Fill(model, {{.name = "a.txt"}});
    for (const RowStatusText fixed : {RowStatusText::Done, RowStatusText::Skipped, RowStatusText::NoNumberFits}) {
        const QString text = RowStatusTextOf(fixed);
        SCOPED_TRACE(text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        // The text is left empty and the code is given in its place; the cell has to turn the code
        // back into words.
        model.UpdateItem(0, {.status = ItemUpdate::Status{1, {}, fixed}});
        EXPECT_EQ(model.data(model.index(0, kColumnStatus)).toString(), text);
        EXPECT_FALSE(model.ItemData(0)->HasExtra()) << "a fixed text takes no side block";
        ASSERT_TRUE(model.InsertItemCopy(0, 1));
        EXPECT_EQ(model.data(model.index(1, kColumnStatus)).toString(), text) << "a copied row shows it too";
        // The copy is removed so that each round starts with the one row again.
        ASSERT_TRUE(model.DeleteItem(1));

        // A text of the row's own replaces the fixed one. It mixes scripts to show that it is kept
        // as it was written.
        model.UpdateItem(0, {.status = ItemUpdate::Status{2, QStringLiteral("错误。busy")}});
        EXPECT_EQ(model.data(model.index(0, kColumnStatus)).toString(), QStringLiteral("错误。busy"));
        model.UpdateItem(0, {.status = ItemUpdate::Status{1, {}, fixed}});
        EXPECT_EQ(model.data(model.index(0, kColumnStatus)).toString(), text) << "after a text of the row's own";
        EXPECT_FALSE(model.ItemData(0)->HasExtra()) << "the own text's side block is given back";
    }
}

TEST(FileListAccessorTest, TimeTakenCellFollowsItsSource)
{
    CFileListModel model;
    Fill(model, {{.name = "a.jpg", .modified = 9000}, {.name = "b.jpg"}});
    // This row has no time taken at all, so there is nothing to switch to another source and the
    // update leaves the source at 0.
    model.UpdateItem(1, {.timeTakenSource = ItemUpdate::TimeTakenSource{1, 0}});
    EXPECT_EQ(model.ItemData(1)->timeTakenSource, 0) << "no time taken: nothing changes";

    // ItemData gives read access only. The test writes into the record directly to stand in for a
    // picture whose time was already read.
    ListItemData& item = const_cast<ListItemData&>(*model.ItemData(0));
    item.SetTimeTaken(7000);
    item.SetTimeTakenText(QStringLiteral("picture time"));
    auto cell = [&model] { return model.data(model.index(0, kColumnTimeTaken)).toString(); };
    // Source 1 has to show this new creation time, 3000, and not the original 1000.
    model.UpdateItem(0, {.newCreated = 3000});
    model.UpdateItem(0, {.timeTakenSource = ItemUpdate::TimeTakenSource{1, 0}});
    EXPECT_EQ(cell(), CTimeUtilities::FormatFileTime(3000));
    // No new modification time was set, so source 2 shows the current one, 9000.
    model.UpdateItem(0, {.timeTakenSource = ItemUpdate::TimeTakenSource{2, 0}});
    EXPECT_EQ(cell(), CTimeUtilities::FormatFileTime(9000));
    // Going back to source 0 brings the picture's own text back, which had to be put aside while
    // another source was shown. The saved copy is then released.
    model.UpdateItem(0, {.timeTakenSource = ItemUpdate::TimeTakenSource{0, 0}});
    EXPECT_EQ(cell(), QStringLiteral("picture time"));
    EXPECT_EQ(model.ItemData(0)->CellsOrEmpty().savedTimeTakenText, nullptr);
}

TEST(FileListAccessorTest, RowOperations)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> rows;
    // The rows differ in their folder as well: the root, where joining must not double the slash,
    // the usual folder, and none at all.
    rows.push_back(MakeRow({.name = "a.txt"}, QStringLiteral("/")));
    rows.push_back(MakeRow({.name = "B.txt"}));
    rows.push_back(MakeRow({.name = "b2.txt"}));
    rows.push_back(MakeRow({.name = "c.txt"}, QString()));
    model.AddRows(rows);
    EXPECT_EQ(model.GetItemPath(0), QStringLiteral("/a.txt")) << "no doubled separator in the root";
    EXPECT_EQ(model.GetItemPath(1), QStringLiteral("/data/photos/B.txt"));
    EXPECT_EQ(model.GetItemPath(3), QString()) << "no folder, no path";

    // A whole name matches in spite of its letter case. The second argument lets part of a name
    // match, the third asks for all matches and not just the first. Results follow the row order:
    // "b" is searched before "A", yet row 0 comes first.
    EXPECT_EQ(model.FindItemsByName({QStringLiteral("b.TXT")}, false, false), QList<int>{1});
    EXPECT_EQ(model.FindItemsByName({QStringLiteral("b"), QStringLiteral("A")}, true, true), (QList<int>{0, 1, 2}));
    EXPECT_EQ(model.FindItemsByName({QStringLiteral("b")}, true, false), QList<int>{1});
    EXPECT_TRUE(model.FindItemsByName({QStringLiteral("zzz")}, true, true).isEmpty());

    EXPECT_TRUE(model.SwapItems(0, 2));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"b2.txt", "B.txt", "a.txt", "c.txt"}));
    // Swapping a row with itself counts as a success, while 4, the first number past the end, is
    // refused.
    EXPECT_TRUE(model.SwapItems(1, 1));
    EXPECT_FALSE(model.SwapItems(0, 4));
    EXPECT_FALSE(model.SwapItems(-1, 0));

    model.UpdateItem(1, {.newName = QStringLiteral("renamed.txt")});
    model.UpdateItem(1, {.status = ItemUpdate::Status{1, QStringLiteral("done")}});
    const std::shared_ptr<const MyersDiff> diff = model.GetItemDiff(1);
    ASSERT_NE(diff, nullptr);
    // Row 1 is copied in front of itself, so the copy is row 0 and the original moves on to row 2.
    // The copy takes the new name and the diff along but not the status, since nothing has been
    // done to it yet.
    ASSERT_TRUE(model.InsertItemCopy(1, 0));
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("renamed.txt"));
    EXPECT_EQ(model.ItemData(0)->DiffCache(), diff) << "the copy shares the diff";
    EXPECT_EQ(model.ItemData(0)->status, 0u);
    EXPECT_EQ(model.ItemData(2)->status, 1u);
    EXPECT_FALSE(model.InsertItemCopy(9, 0));

    model.UpdateItem(2, {.newName = QStringLiteral("other.txt")});
    EXPECT_NE(model.GetItemDiff(2), diff) << "a new name drops the old diff";
    model.SetHighlightNameChanges(false);
    EXPECT_EQ(model.GetItemDiff(2), nullptr);
}

TEST(FileListAccessorTest, SwappedRowsTakeTheirSelectionAndFocusAlong)
{
    CFileListModel model;
    Fill(model, {{.name = "a"}, {.name = "b"}, {.name = "c"}});
    QItemSelectionModel selection(&model);
    // The flag for whole rows is needed because isRowSelected asks whether every cell of the row
    // is selected.
    selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Moving the selected row up twice, the way the move commands do, takes it to the top.
    ASSERT_TRUE(model.SwapItems(2, 1));
    // The selection model follows rows through persistent indexes. The swap has to move those as
    // well; merely announcing changed cells would leave selection and focus on the old row number.
    ASSERT_TRUE(model.SwapItems(1, 0));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_TRUE(selection.isRowSelected(0));
    EXPECT_FALSE(selection.isRowSelected(1));
    EXPECT_FALSE(selection.isRowSelected(2));
    EXPECT_EQ(selection.currentIndex().row(), 0);
}

TEST(FileListAccessorTest, DateTakenFromExifOrItemDate)
{
    CFileListModel model;
    ReadItemDates(model);
    // 25569 is 1970-01-01; 25568.5 lies in 1969.
    Fill(model, {{.name = "d25569"}, {.name = "d25568.5"}, {.name = "bad"}, {.name = "d40000"}});
    ListItemData& exifRow = const_cast<ListItemData&>(*model.ItemData(3));
    // The item date of this row, 40000, would be a valid date in 2009, so the check below shows
    // that the EXIF date really takes precedence.
    exifRow.Metadata().exifDateTimeOriginal = 123456;
    // The expected value is built from local time, so the item date is read as local time and the
    // test holds in any time zone.
    EXPECT_EQ(model.GetItemDateTaken(0), QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_EQ(model.GetItemDateTaken(1), 0) << "before 1970";
    EXPECT_EQ(model.GetItemDateTaken(2), 0) << "unreadable";
    EXPECT_EQ(model.GetItemDateTaken(3), 123456) << "the picture's own date first";
    EXPECT_TRUE(model.GetItemDateValue(2).invalid);
    EXPECT_EQ(model.data(model.index(0, kColumnItemDate)).toString(), QStringLiteral("d25569"));

    // The last day of 3000 still gives a date, 3001 none; a row without an item date none.
    CFileListModel late;
    ReadItemDates(late);
    Fill(late, {{.name = "d402133.5"}, {.name = "d402134"}, {.name = "none"}});
    // Day 402133 is 31 December 3000 and the half is noon. The next whole number already lies in
    // 3001 and gives 0, the same answer as a missing date.
    EXPECT_EQ(late.GetItemDateTaken(0), QDateTime(QDate(3000, 12, 31), QTime(12, 0)).toSecsSinceEpoch());
    EXPECT_EQ(late.GetItemDateTaken(1), 0) << "after 3000";
    EXPECT_EQ(late.GetItemDateTaken(2), 0) << "no item date";

    // This model gets neither the option nor a source, so the cell explains how to turn the dates
    // on and the row has no date.
    CFileListModel unread;
    Fill(unread, {{.name = "d25569"}});
    EXPECT_EQ(unread.data(unread.index(0, kColumnItemDate)).toString(),
              QStringLiteral("Set menu option to extract Windows File Properties"));
    EXPECT_EQ(unread.GetItemDateTaken(0), 0);
}

TEST(FileListAccessorTest, CustomCellIsComputedOnceWhenShown)
{
    CFileListModel model;
    Fill(model, {{.name = "b.txt"}, {.name = "a.txt"}, {.name = "c.txt"}});
    EXPECT_EQ(model.data(model.index(0, kColumnCustom)).toString(),
              QStringLiteral("Set content of custom column in Display Options -> List"));
    int calls = 0;
    // The provider counts its calls, which shows when the model really computes a text and when it
    // uses one it kept.
    model.SetCustomColumnProvider([&model, &calls](int row, bool, bool) {
        ++calls;
        return QStringLiteral("<") + model.GetItemName(row) + u'>';
    });
    model.SetCustomColumnContent(QStringLiteral("<%name%>"));
    EXPECT_EQ(model.data(model.index(0, kColumnCustom)).toString(), QStringLiteral("<b.txt>"));
    EXPECT_EQ(model.data(model.index(0, kColumnCustom)).toString(), QStringLiteral("<b.txt>"));
    EXPECT_EQ(calls, 1) << "a shown cell keeps its text";
    EXPECT_FALSE(model.ItemData(1)->HasExtra()) << "rows not shown hold no cell block";

    model.SetSortColumn(kColumnCustom, true, false, true);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // Sorting by this column needs the text of every row. One was already kept, so two more calls
    // make three.
    EXPECT_EQ(calls, 3);
    // All kept texts are dropped, but they are computed again just where a cell is read: one cell
    // is asked for, so the count rises to 4 and not to 6.
    model.ResetCustomColumnTexts();
    EXPECT_EQ(model.data(model.index(2, kColumnCustom)).toString(), QStringLiteral("<c.txt>"));
    EXPECT_EQ(calls, 4);
}

// Each set of names is sorted by the model and by a plain stable sort with the comparison
// function, in both directions and both kinds of order. The sets are built to reach the different
// ways the model may sort.
TEST(FileListSortTest, NameOrderIsTheComparisonsOrderWhateverTheSortUses)
{
    // ASCII names sort by byte keys, others by comparing texts: both must give the comparison's
    // own order, ties (letter case) kept in list order.
    const std::vector<const char*> asciiNames{"b", "B",  "a_",  "A-",  "ab",  "Ab",  "a",   "_x",   "Z", "10",
                                              "9", "a2", "a10", "A02", "a 1", "a.1", "x9y", "x10y", "",  "~"};
    // A single name outside ASCII is added to an otherwise plain set, so that names of both kinds
    // have to be ordered against each other.
    std::vector<const char*> mixedNames = asciiNames;
    mixedNames.push_back("é2");
    // Accents, letter case outside ASCII, other scripts, a character that folds onto an ASCII
    // letter (the Kelvin sign), a ligature, characters beyond the 16-bit range.
    std::vector<const char*> otherNames = mixedNames;
    // Several pairs here differ just by case or by a compatible form, such as "k10" and the Kelvin
    // sign before a 9, or "file" and its ligature spelling. Such near ties show any difference
    // between sort keys and the comparison.
    for (const char* name : {"É10",
                             "e2",
                             "e10",
                             "Ünter 3",
                             "über 3",
                             "uber 3",
                             "照片 5 海边",
                             "照片 10 海边",
                             "照片 9",
                             "海",
                             "\u212A9",
                             "k10",
                             "K9",
                             "\uFB01le",
                             "file",
                             "Café Überall (2).mp3",
                             "CAFÉ überall (10).mp3",
                             "\U0001F600 7",
                             "\U0001F601 7",
                             "ß",
                             "ss",
                             "Ω",
                             "ω",
                             "ｱ",
                             "\U00010400 1",
                             "\U00010428 2",
                             "\uFFFD",
                             "\uFFFF"})
        otherNames.push_back(name);
    // More characters outside ASCII than a byte of rank holds, with numbers among them.
    std::vector<std::string> manyTexts;
    // 300 different characters are more than the 256 values of one byte. The number behind each
    // runs from 0 to 12, so one-digit and two-digit numbers are mixed.
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        manyTexts.push_back(QString::fromUcs4(&c, 1).toStdString() + std::to_string(c % 13));
    std::vector<const char*> manyNames = asciiNames;
    // The pointers are taken after the list of texts is complete. Taken while it still grew, they
    // could point into strings that had moved.
    for (const std::string& text : manyTexts)
        manyNames.push_back(text.c_str());
    // Digits of another script count by their value: only the comparison itself orders those.
    std::vector<const char*> otherDigitNames = otherNames;
    // The first name ends in an Arabic-Indic 3 and the third in an Arabic-Indic 10, so in natural
    // order they belong beside "a3" and before "a12".
    for (const char* name : {"a\u0663", "a3", "a\u0661\u0660", "a12"})
        otherDigitNames.push_back(name);
    const std::vector<std::pair<const char*, const std::vector<const char*>*>> nameSets = {
        {"ascii", &asciiNames},
        {"mixed", &mixedNames},
        {"others", &otherNames},
        {"many others", &manyNames},
        {"other digits", &otherDigitNames}};
    for (const auto& [label, names] : nameSets) {
        for (const bool logical : {true, false}) {
            for (const bool ascending : {true, false}) {
                SCOPED_TRACE(std::string(label) + (logical ? " natural" : " plain") +
                             (ascending ? " ascending" : " descending"));
                CFileListModel model;
                std::vector<std::unique_ptr<ListItemData>> rows;
                for (const char* name : *names)
                    rows.push_back(MakeRow({.name = name}));
                model.AddRows(rows);
                model.SetLogicalSort(logical);
                model.SetSortColumn(kColumnName, ascending, false, true);

                std::vector<QString> expected;
                for (const char* name : *names)
                    expected.push_back(QString::fromUtf8(name));
                // Descending order turns the comparison around and does not reverse the finished
                // list. A reversal would also turn around names that compare equal, which have to
                // keep their listed order.
                std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
                    const int result = logical ? NaturalCompare(a, b) : a.compare(b, Qt::CaseInsensitive);
                    return ascending ? result < 0 : result > 0;
                });
                for (int row = 0; row < model.rowCount(); ++row)
                    EXPECT_EQ(model.GetItemName(row), expected[static_cast<size_t>(row)]) << "row " << row;
            }
        }
    }
}

// New names of rows in an arena keep their own text in the model's store; a run of recomputes whose
// names outgrow their slots leaves slots behind, and once those outweigh the live ones every live
// text moves to a fresh store. A text left in the dropped store shows as a wrong name (or, under
// the sanitizers, as a read of freed memory).
TEST(FileListAccessorTest, NewNamesReadBackThroughEveryMoveOfTheirStore)
{
    // The many rows make the store of names fill up and be replaced during the rounds; a handful
    // would fit without a move.
    constexpr int kRows = 6000;
    CRowArena arena; // outlives the model, which holds the rows made in it
    CFileListModel model;
    {
        std::vector<std::unique_ptr<ListItemData>> rows;
        for (int i = 0; i < kRows; ++i) {
            // Both the row and its names are created in the arena, which is the kind of row whose
            // new names go to the model's store.
            rows.push_back(ListItemData::Create(&arena));
            rows.back()->SetNames(QStringLiteral("IMG_%1.jpg").arg(i), &arena);
        }
        model.AddRows(rows);
    }
    // Each round's prefix is longer than the last slot holds: every row takes a new slot.
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        // The prefix grows by six characters a round and uses another letter each time, so a name
        // left over from an earlier round differs in text as well as in length.
        const QString prefix(round * 6, QChar(u'a' + round));
        // The 6000 updates of a round are bracketed as one run. The names are read back after the
        // run has ended, when any move of the store is over.
        model.BeginItemUpdates();
        for (int row = 0; row < kRows; ++row)
            model.UpdateItem(row, {.newName = prefix + QString::number(row) + model.GetItemName(row)});
        model.EndItemUpdates();
        for (int row = 0; row < kRows; ++row)
            ASSERT_EQ(model.GetItemNewName(row), prefix + QString::number(row) + model.GetItemName(row)) << row;
    }
    // Back to the names, then one row renamed outside a run of updates.
    for (int row = 0; row < kRows; ++row)
        model.UpdateItem(row, {.newName = QString()});
    // This single update is made outside a bracketed run, after all new names were withdrawn, so
    // the store also has to cope with a lone write.
    model.UpdateItem(7, {.newName = QStringLiteral("x") + model.GetItemName(7)});
    EXPECT_EQ(model.MovingRowCount(), 1);
    EXPECT_EQ(model.GetItemNewName(7), QStringLiteral("xIMG_7.jpg"));
    // The neighbouring row still reads its own name, so withdrawing and rewriting did not mix up
    // the texts.
    EXPECT_EQ(model.GetItemNewName(8), QStringLiteral("IMG_8.jpg"));
}
