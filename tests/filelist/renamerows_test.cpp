// The rename run over the real file list: rows of a folder, new names computed by the engine, the
// files renamed, and the rows showing the outcome.

#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "engine/renamerunfakes.h"
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"
#include "filelist/renamerows.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QItemSelectionModel>

class FileListRenameRowsTest : public TempDirTest
{};

TEST_F(FileListRenameRowsTest, RenamesTheSelectedRowsAndUpdatesThem)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> items;
    for (const char* name : {"a.txt", "b.txt", "keep.txt", "sub"}) {
        const QString text = QString::fromLatin1(name);
        auto item = std::make_unique<ListItemData>();
        item->name = item->newName = text;
        item->folderPath = m_dir.path();
        item->isFolder = text == QStringLiteral("sub");
        if (item->isFolder)
            MakeDir(text);
        else
            WriteFile(text, name);
        items.push_back(std::move(item));
    }
    model.AddRows(items);
    ASSERT_EQ(model.rowCount(), 4);
    QItemSelectionModel selection(&model);
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.GetItemName(row) != QStringLiteral("keep.txt"))
            selection.select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    CNameEngine engine;
    CFileListEngineRows engineRows(model, &selection);
    engine.SetRows(&engineRows);
    engine.criteria.addPrefix = QStringLiteral("x_");
    engine.ComputeAllNewNames();
    ASSERT_EQ(engine.changedItemCount, 3);

    CFileListRenameRows renameRows(model, &selection);
    ScriptedRenameUi ui;
    CRenameRun run(engine);
    run.SetRows(&renameRows);
    run.SetUi(&ui);
    run.options.displayWarningMessage = 0;
    run.options.displayConfirmationMessage = 0;
    run.DoRename(false, false);

    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"keep.txt", "x_a.txt", "x_b.txt", "x_sub"}));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.GetItemName(row);
        SCOPED_TRACE(name.toStdString());
        const bool renamed = name.startsWith(QStringLiteral("x_"));
        EXPECT_EQ(renamed, name != QStringLiteral("keep.txt"));
        EXPECT_EQ(model.ItemData(row)->status, renamed ? 1u : 0u);
        EXPECT_EQ(QFile::exists(model.GetItemPath(row)), true);
    }
    EXPECT_TRUE(ui.asked.empty());
}
