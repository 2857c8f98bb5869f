#include "filelist/newnameconflicts.h"

#include "filelist/filelistmodel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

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
