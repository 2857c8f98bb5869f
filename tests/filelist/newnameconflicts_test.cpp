#include "filelist/newnameconflicts.h"

#include "filelist/filelistmodel.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSignalSpy>

#include <random>

namespace
{

/// One row: its folder and name, and what the recompute gave it (no new name: it keeps its name).
struct Row
{
    const char* folder;
    const char* name;
    const char* newName = nullptr;
    const char* newLocation = nullptr;
};

void Fill(CFileListModel& model, const std::vector<Row>& rows)
{
    std::vector<std::unique_ptr<ListItemData>> records;
    for (const Row& row : rows) {
        auto record = std::make_unique<ListItemData>();
        record->SetNames(QString::fromUtf8(row.name));
        record->SetFolderPath(QString::fromUtf8(row.folder));
        records.push_back(std::move(record));
    }
    model.AddRows(records);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        ItemUpdate update;
        if (rows[static_cast<size_t>(i)].newName != nullptr)
            update.newName = QString::fromUtf8(rows[static_cast<size_t>(i)].newName);
        if (rows[static_cast<size_t>(i)].newLocation != nullptr)
            update.newLocation = QString::fromUtf8(rows[static_cast<size_t>(i)].newLocation);
        model.UpdateItem(i, std::move(update));
    }
}

std::vector<int> Marked(const NewNameConflicts& conflicts)
{
    return conflicts.duplicate;
}

const CaseRule kExact = [](const QString&) { return false; };

TEST(NewNameConflictsTest, MarksEveryRowThatEndsWhereAnotherRowEnds)
{
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        std::vector<int> marked;
        CaseRule ignoresCase = kExact;
        bool folderCreation = false;
    };
    const std::vector<Case> cases = {
        {"two rows get one new name", {{"/p", "a.txt", "x.txt"}, {"/p", "b.txt", "x.txt"}, {"/p", "c.txt"}}, {0, 1}},
        {"a new name that a row keeps", {{"/p", "a.txt", "b.txt"}, {"/p", "b.txt"}}, {0}},
        {"one new name in two folders", {{"/p", "a.txt", "x.txt"}, {"/q", "b.txt", "x.txt"}}, {}},
        {"a swap of two names", {{"/p", "a.txt", "b.txt"}, {"/p", "b.txt", "a.txt"}}, {}},
        {"a row renamed away frees its name", {{"/p", "a.txt", "b.txt"}, {"/p", "b.txt", "c.txt"}}, {}},
        {"moved into a folder where a row has the name", {{"/p", "a.txt", nullptr, "/q/"}, {"/q", "a.txt"}}, {0}},
        {"sub-folders of a new name",
         {{"/p", "a.txt", "s/x.txt"}, {"/p/s", "x.txt"}, {"/p", "b.txt", "s/y.txt"}},
         {0},
         kExact,
         true},
        {"letter case where the folder ignores it",
         {{"/fat", "a.txt", "X.txt"},
          {"/fat", "b.txt", "x.TXT"},
          {"/ext", "a.txt", "X.txt"},
          {"/ext", "b.txt", "x.TXT"}},
         {0, 1},
         [](const QString& folder) { return folder.startsWith(QStringLiteral("/fat")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileListModel model;
        model.SetAllowFolderCreation(c.folderCreation);
        Fill(model, c.rows);
        const NewNameConflicts conflicts = FindNewNameConflicts(model, true, c.ignoresCase);
        EXPECT_EQ(Marked(conflicts), c.marked);
        EXPECT_EQ(conflicts.duplicates, static_cast<int>(c.marked.size()));
        // The run numbers duplicates itself: nothing to mark then.
        EXPECT_EQ(Marked(FindNewNameConflicts(model, false, c.ignoresCase)), std::vector<int>{});
    }
}

TEST(NewNameConflictsTest, LooksAtTheWholeListAndMarksTheRows)
{
    constexpr int kRows = 20001;
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> records;
    for (int i = 0; i < kRows; ++i) {
        auto record = std::make_unique<ListItemData>();
        record->SetNames(QStringLiteral("%1.txt").arg(i));
        record->SetFolderPath(QStringLiteral("/p"));
        records.push_back(std::move(record));
    }
    model.AddRows(records);
    for (int i = 0; i < kRows; ++i)
        model.UpdateItem(i, {.newName = QStringLiteral("n%1.txt").arg(i)});
    EXPECT_EQ(FindNewNameConflicts(model, true, kExact).duplicates, 0);

    // The last row gets the new name of a row far before it.
    model.UpdateItem(kRows - 1, {.newName = QStringLiteral("n3.txt")});
    const NewNameConflicts conflicts = FindNewNameConflicts(model, true, kExact);
    EXPECT_EQ(Marked(conflicts), (std::vector<int>{3, kRows - 1}));

    QSignalSpy changed(&model, &CFileListModel::dataChanged);
    model.SetDuplicateNewNames(conflicts.duplicate);
    EXPECT_TRUE(model.ItemData(3)->newNameDuplicate);
    EXPECT_TRUE(model.ItemData(kRows - 1)->newNameDuplicate);
    EXPECT_FALSE(model.ItemData(4)->newNameDuplicate);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 3);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), kRows - 1);
    // Another new name clears the mark until the next look over the list.
    model.UpdateItem(3, {.newName = QStringLiteral("n3b.txt")});
    EXPECT_FALSE(model.ItemData(3)->newNameDuplicate);
    // The next look clears the marks of rows that are no longer duplicates.
    changed.clear();
    model.SetDuplicateNewNames(FindNewNameConflicts(model, true, kExact).duplicate);
    EXPECT_FALSE(model.ItemData(kRows - 1)->newNameDuplicate);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), kRows - 1);
}

// A long list is looked at in spans side by side: a duplicate is found wherever its rows lie, in
// folders that ignore letter case or not, against a plain count of every row's path after the run.
TEST(NewNameConflictsTest, ALongListFindsWhatACountOfEveryPathFinds)
{
    constexpr int kRows = 60000;
    const QString folders[] = {QStringLiteral("/fat"), QStringLiteral("/ext"), QStringLiteral("/fat/sub")};
    const CaseRule ignoresCase = [](const QString& folder) { return folder.startsWith(QStringLiteral("/fat/")); };
    std::mt19937 random(7);
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> records;
    for (int i = 0; i < kRows; ++i) {
        auto record = std::make_unique<ListItemData>();
        record->SetNames(QStringLiteral("%1.txt").arg(i));
        // Runs of rows in one folder, as a listing gives them.
        record->SetFolderPath(folders[(i / 700) % 3]);
        records.push_back(std::move(record));
    }
    model.AddRows(records);
    // Most rows get a name of their own; some one that other rows get too, in either letter case,
    // or the name another row keeps.
    QHash<QString, int> paths;
    std::vector<QString> keys;
    for (int i = 0; i < kRows; ++i) {
        QString newName = QStringLiteral("n%1.txt").arg(i);
        if (random() % 50 == 0)
            newName = random() % 2 ? QStringLiteral("Shared%1.txt").arg(random() % 20)
                                   : QStringLiteral("shared%1.TXT").arg(random() % 20);
        else if (random() % 100 == 0)
            newName = QStringLiteral("%1.txt").arg(random() % kRows);
        model.UpdateItem(i, {.newName = newName});
        const QString folder = model.ItemData(i)->FolderPath();
        const QString name = model.GetItemNewName(i);
        keys.push_back(folder + u'/' + (ignoresCase(folder + u'/') ? name.toCaseFolded() : name));
        ++paths[keys.back()];
    }
    std::vector<int> expected;
    for (int i = 0; i < kRows; ++i)
        if (paths.value(keys[static_cast<size_t>(i)]) > 1 && model.GetItemNewName(i) != model.GetItemName(i))
            expected.push_back(i);
    ASSERT_GT(expected.size(), 100u) << "the rows made duplicates";
    EXPECT_EQ(Marked(FindNewNameConflicts(model, true, ignoresCase)), expected);
}

TEST(NewNameConflictsTest, ANameOver255BytesInUtf8IsTooLong)
{
    struct Case
    {
        const char* what;
        QString newName;
        bool folderCreation;
        bool tooLong;
    };
    const QString e = QString::fromUtf8("é");    // two bytes in UTF-8
    const QString face = QString::fromUtf8("😀"); // two UTF-16 units, four bytes
    const std::vector<Case> cases = {
        {"255 ASCII bytes", QString(251, u'z') + QStringLiteral(".txt"), false, false},
        {"256 ASCII bytes", QString(252, u'z') + QStringLiteral(".txt"), false, true},
        {"127 two-byte characters and a byte", e.repeated(127) + u'z', false, false},
        {"128 two-byte characters", e.repeated(128), false, true},
        {"64 four-byte characters", face.repeated(64), false, true},
        {"two components of 200 bytes with sub-folders", QString(200, u'a') + u'/' + QString(200, u'b'), true, false},
        {"a component of 256 bytes with sub-folders", QStringLiteral("s/") + QString(256, u'b'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CFileListModel::IsNewNameTooLong(c.newName, c.folderCreation), c.tooLong);
        CFileListModel model;
        model.SetAllowFolderCreation(c.folderCreation);
        Fill(model, {{"/p", "a.txt"}});
        model.UpdateItem(0, {.newName = c.newName});
        EXPECT_EQ(model.ItemData(0)->newNameTooLong, c.tooLong);
        EXPECT_EQ(FindNewNameConflicts(model, true, kExact).tooLong, c.tooLong ? 1 : 0);
    }
    // The name an item already has is never refused.
    CFileListModel model;
    Fill(model, {{"/p", "a.txt"}});
    model.UpdateItem(0, {.name = QString(300, u'a')});
    model.UpdateItem(0, {.newName = QString(300, u'a')});
    EXPECT_FALSE(model.ItemData(0)->newNameTooLong);
}

} // namespace

// The model keeps the counts of long and moving rows as rows change, so that the look at the whole
// list is skipped when nothing moves: a count that drifts would hide conflicts or report ones that
// are gone. Random changes of every kind, each followed by a count of the rows themselves.
TEST(NewNameConflictsTest, TheModelsCountsFollowEveryChangeOfTheRows)
{
    CFileListModel model;
    Fill(model, {{"/a", "x.txt"}, {"/a", "y.txt"}, {"/a", "z.txt"}});
    std::mt19937 random(3);
    const QString tooLong(130, u'é'); // 260 bytes in UTF-8
    int mostTooLong = 0;
    int mostMoving = 0;
    for (int step = 0; step < 600; ++step) {
        const int count = model.rowCount();
        const int row = count > 0 ? int(random() % quint32(count)) : 0;
        switch (random() % 8) {
        case 0:
            model.UpdateItem(row, {.newName = random() % 2 ? tooLong : QStringLiteral("n%1.txt").arg(step)});
            break;
        case 1:
            model.UpdateItem(row, {.newName = QString()});
            break;
        case 2:
            model.UpdateItem(row, {.newLocation = random() % 2 ? QStringLiteral("/b/") : QString()});
            break;
        case 3:
            model.UpdateItem(row, {.resetChanges = true});
            break;
        case 4:
            model.InsertItemCopy(row, count > 0 ? int(random() % quint32(count + 1)) : 0);
            break;
        case 5:
            if (count > 1)
                model.DeleteItem(row);
            break;
        case 6: {
            // Rows made elsewhere come with values of their own.
            std::vector<std::unique_ptr<ListItemData>> records;
            auto record = std::make_unique<ListItemData>();
            record->SetNames(QStringLiteral("added.txt"));
            record->SetNewName(tooLong);
            record->nameChanged = true;
            record->newNameTooLong = true;
            records.push_back(std::move(record));
            model.AddRows(records);
            break;
        }
        default:
            if (random() % 8 == 0) {
                model.DeleteAllItems();
                Fill(model, {{"/a", "x.txt"}});
            } else {
                model.UpdateItem(row, {.name = QStringLiteral("r%1.txt").arg(step)});
            }
            break;
        }
        int tooLongRows = 0;
        int movingRows = 0;
        for (int i = 0; i < model.rowCount(); ++i) {
            tooLongRows += int(model.ItemData(i)->newNameTooLong);
            movingRows += int(CFileListModel::RowMoves(*model.ItemData(i)));
        }
        SCOPED_TRACE(step);
        ASSERT_EQ(model.TooLongNewNameCount(), tooLongRows);
        ASSERT_EQ(model.MovingRowCount(), movingRows);
        ASSERT_EQ(FindNewNameConflicts(model, true).tooLong, tooLongRows);
        mostTooLong = std::max(mostTooLong, tooLongRows);
        mostMoving = std::max(mostMoving, movingRows);
    }
    EXPECT_GT(mostTooLong, 2) << "the steps reached long names";
    EXPECT_GT(mostMoving, 2);
}
