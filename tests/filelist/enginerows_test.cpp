#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

TEST(FileListEngineRowsTest, SelectedRowsAndValuesReachTheEngine)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        auto row = std::make_unique<ListItemData>();
        row->name = row->newName = QString::fromUtf8(name);
        row->folderPath = QStringLiteral("/music");
        rows.push_back(std::move(row));
    }
    rows[2]->Metadata().id3Title = QStringLiteral("Song");
    rows[2]->Metadata().id3Track = 7;
    model.AddRows(rows);

    CFileListEngineRows engineRows(model);
    EXPECT_EQ(engineRows.GetNextSelectedItem(-1), -1) << "no view, no selection";

    QItemSelectionModel selection(&model);
    engineRows.SetSelectionModel(&selection);
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(engineRows.GetNextSelectedItem(-1), 1);
    EXPECT_EQ(engineRows.GetNextSelectedItem(1), 3);
    EXPECT_EQ(engineRows.GetNextSelectedItem(3), -1);

    EXPECT_EQ(engineRows.GetItemCount(), 4);
    EXPECT_EQ(engineRows.GetItemPath(2), QStringLiteral("/music/c.mp3"));
    EXPECT_EQ(engineRows.GetItemTagFields(2).id3Title, QStringLiteral("Song"));
    EXPECT_EQ(engineRows.GetItemTagFields(2).id3Track, 7);
    EXPECT_EQ(engineRows.GetItemTagFields(9).id3Title, QString());
    EXPECT_EQ(engineRows.GetItemRecord(2), model.ItemData(2));
    EXPECT_EQ(engineRows.GetItemRecord(9), nullptr);

    engineRows.SetItemNewName(1, QStringLiteral("B.mp3"));
    EXPECT_EQ(model.GetItemNewName(1), QStringLiteral("B.mp3"));
    EXPECT_TRUE(engineRows.HasItemChanges(1));
    engineRows.SetItemNewLocation(1, QStringLiteral("/archive"));
    EXPECT_EQ(model.GetItemNewLocation(1), QStringLiteral("/archive/"));
}
