// The rename run over the real file list: rows of a folder, new names computed by the engine, the
// files renamed, and the rows showing the outcome.

#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "exifsamples.h"
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"
#include "filelist/renamerows.h"
#include "support/renamerunfakes.h"
#include "support/tempdirtest.h"

#include <QDateTime>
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
        item->SetNames(text);
        item->SetFolderPath(m_dir.path());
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
    KorvaneCriteria criteria;
    criteria.addPrefix = QStringLiteral("x_");
    engine.SetCriteria(criteria);
    const RecomputeOutcome names = engine.ComputeAllNewNames();
    ASSERT_EQ(names.changedItemCount, 3);

    CFileListRenameRows renameRows(model, &selection);
    ScriptedRenameUi ui;
    CRenameRun run(engine);
    run.SetComputedNames(names);
    run.SetRows(&renameRows);
    run.SetUi(&ui);
    RenameRunOptions options;
    options.displayWarningMessage = 0;
    options.displayConfirmationMessage = 0;
    run.SetOptions(options);
    EXPECT_EQ(run.Run({&renameRows, false, false}).processed, 3);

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

TEST_F(FileListRenameRowsTest, TheDateTakenWriterWritesAPicturesDateOrSaysWhyNot)
{
    const DateTakenWriter write = CFileListRenameRows::PhotoDateTakenWriter();
    QString reason;
    Samples::TiffBuilder tiff(false);
    const int ifd0 = tiff.Directory();
    const int exif = tiff.Directory();
    tiff.Link(ifd0, 0x8769, {exif});
    tiff.Ascii(exif, 0x9003, "2001:01:01 01:01:01");
    const QString picture = WriteFile(QStringLiteral("p.jpg"), Samples::Jpeg({Samples::ExifSection(tiff.Build())}));
    const qint64 when = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)).toSecsSinceEpoch();
    EXPECT_TRUE(write(picture, when, reason));
    EXPECT_TRUE(ReadFile(QStringLiteral("p.jpg")).contains("2024:02:29 13:14:15"));

    EXPECT_FALSE(write(WriteFile(QStringLiteral("plain.jpg"), "not a picture"), 1500000000, reason));
    EXPECT_EQ(reason, QStringLiteral("文件中没有可替换的拍摄日期。"));
    EXPECT_FALSE(write(PathOf(QStringLiteral("missing.jpg")), 1500000000, reason));
    EXPECT_EQ(reason, QStringLiteral("the file cannot be opened for writing."));
    EXPECT_EQ(ReadFile(QStringLiteral("plain.jpg")), "not a picture");
}
