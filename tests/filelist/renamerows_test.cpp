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

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

// Adds no members of its own. GoogleTest builds a new fixture object for every test, so no rows or
// selection carry over from one test to the next.
class FileListRenameRowsTest : public TempDirTest
{};

// The whole path in one go: the engine computes names for the selected rows, the outcome is handed
// to the run, and both the folder and the rows are checked afterwards. Three of the four rows are
// selected, so the unselected keep.txt shows that neither the engine nor the run reaches outside
// the selection.
TEST_F(FileListRenameRowsTest, RenamesTheSelectedRowsAndUpdatesThem)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> items;
    for (const char* name : {"a.txt", "b.txt", "keep.txt", "sub"}) {
        const QString text = QString::fromLatin1(name);
        auto item = std::make_unique<ListItemData>();
        item->SetNames(text);
        item->SetFolderPath(m_dir.path());
        // The folder row needs both the flag and a real directory on disk, since the run renames
        // it like the files.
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

    // The engine needs its rows and criteria before ComputeAllNewNames, and the run later takes
    // that same outcome through SetComputedNames. The engine and the run each get their own
    // adapter, but both are built on the same model and selection, so they agree on which rows are
    // meant.
    CNameEngine engine;
    CFileListEngineRows engineRows(model, &selection);
    engine.SetRows(&engineRows);
    KorvaneCriteria criteria;
    criteria.addPrefix = QStringLiteral("x_");
    engine.SetCriteria(criteria);
    const RecomputeOutcome names = engine.ComputeAllNewNames();
    // Three names change here: a.txt, b.txt and sub. If this count were wrong, the checks on the
    // run would say nothing useful, so the test stops.
    ASSERT_EQ(names.changedItemCount, 3);

    CFileListRenameRows renameRows(model, &selection);
    ScriptedRenameUi ui;
    CRenameRun run(engine);
    run.SetComputedNames(names);
    run.SetRows(&renameRows);
    run.SetUi(&ui);
    run.SetOptions(UnaskedOptions());
    EXPECT_EQ(run.Run({&renameRows, false, false}).processed, 3);

    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"keep.txt", "x_a.txt", "x_b.txt", "x_sub"}));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.GetItemName(row);
        SCOPED_TRACE(name.toStdString());
        const bool renamed = name.startsWith(QStringLiteral("x_"));
        // Holds in both directions: each selected row must carry the prefix, and keep.txt must
        // not. The expectations below can then be chosen by the prefix alone.
        EXPECT_EQ(renamed, name != QStringLiteral("keep.txt"));
        EXPECT_EQ(model.ItemData(row)->status, renamed ? 1u : 0u);
        EXPECT_EQ(model.data(model.index(row, kColumnStatus)).toString(), renamed ? QStringLiteral("完成") : QString());
        // The path is put together from the row's current name, so it exists only if the row and
        // the disk moved together. A row left at a.txt would point at a file that is gone.
        EXPECT_EQ(QFile::exists(model.GetItemPath(row)), true);
    }
    // A run without conflicts must finish without putting a single question to the user.
    EXPECT_TRUE(ui.asked.empty());
}

// What became of each item shows in its Status cell, and every reader of the cell (the view, a
// copied row, the sort by status) gets the same text, whether the row keeps a fixed text or its own.
TEST_F(FileListRenameRowsTest, StatusCellSaysWhatBecameOfEachItemToEveryReader)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> items;
    for (const char* name : {"done.txt", "skipped.txt", "gone.txt"}) {
        auto item = std::make_unique<ListItemData>();
        item->SetNames(QString::fromLatin1(name));
        item->SetFolderPath(m_dir.path());
        WriteFile(QString::fromLatin1(name), name);
        items.push_back(std::move(item));
    }
    model.AddRows(items);
    // The new names go straight into the rows, without the engine computing them. NamesToRename(3)
    // below supplies the matching outcome for the run.
    for (int row = 0; row < model.rowCount(); ++row)
        model.UpdateItem(row, ItemUpdate{.newName = QStringLiteral("x_") + model.GetItemName(row)});
    // Sets up two different endings before the run: the target of skipped.txt already exists, and
    // the source of gone.txt disappears after its row was added. Only done.txt can still be
    // renamed, hence one processed item.
    WriteFile(QStringLiteral("x_skipped.txt"), "taken");
    QFile::remove(m_dir.filePath(QStringLiteral("gone.txt")));
    QItemSelectionModel selection(&model);
    // The range covers column 0 only; the Rows flag widens it to whole rows, which is what counts
    // as a selected row.
    selection.select(QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);

    CNameEngine engine;
    CFileListRenameRows renameRows(model, &selection);
    ScriptedRenameUi ui;
    ui.Then(RenameBox::kIdYes); // go on with "skip if the name exists" on
    CRenameRun run(engine);
    run.SetComputedNames(NamesToRename(3));
    run.SetUi(&ui);
    RenameRunOptions options = UnaskedOptions();
    options.skipIfExists = 1;
    run.SetOptions(options);
    EXPECT_EQ(run.Run({&renameRows, false, false}).processed, 1);

    // Reads the cell through data(), as a view does, so the text is checked as shown and not as
    // stored.
    const auto status = [&model](int row) { return model.data(model.index(row, kColumnStatus)).toString(); };
    ASSERT_EQ(model.GetItemName(0), QStringLiteral("x_done.txt"));
    EXPECT_EQ(status(0), QStringLiteral("完成"));
    EXPECT_EQ(status(1), QStringLiteral("已跳过。文件名已存在。"));
    // The prefix is three characters long, so a size above 3 means that a reason follows it. The
    // reason itself is not compared.
    EXPECT_TRUE(status(2).startsWith(QStringLiteral("错误。")) && status(2).size() > 3) << status(2).toStdString();
    // A failed item has status 2, where a renamed one has 1. The two act as separate bits: a row
    // that is renamed and then given status 2 ends up with 3, as a later test expects.
    EXPECT_EQ(model.ItemData(2)->status, 2u);

    // Kept before anything is copied or sorted, so the copies and the sorted column are compared
    // with what the run left behind.
    const QStringList shown = {status(0), status(1), status(2)};
    // rowCount() is read anew for each copy, so the copies are appended at rows 3, 4 and 5, and
    // the copy of a row is found at row + 3.
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(model.InsertItemCopy(row, model.rowCount()));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(status(row + 3), shown[row]) << "copy of row " << row;

    model.SetSortColumn(kColumnStatus, false, false, true);
    QStringList sorted;
    for (int row = 0; row < model.rowCount(); ++row)
        sorted.append(status(row));
    // The six rows hold each text twice, so the order of two equal rows does not matter. The
    // comparison is b < a, which makes the expected order descending.
    QStringList expected = shown + shown;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return b < a; });
    EXPECT_EQ(sorted, expected);
}

// The run walks the selected rows by the selection's ranges: the same rows as asking the selection
// model about each row, whatever the shape of the selection.
TEST_F(FileListRenameRowsTest, WalksTheRowsTheSelectionModelCallsSelected)
{
    // The files are never created: only the walk over the rows is tested, and it needs nothing
    // from the disk.
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> items;
    for (int i = 0; i < 12; ++i) {
        auto item = std::make_unique<ListItemData>();
        item->SetNames(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
        item->SetFolderPath(m_dir.path());
        items.push_back(std::move(item));
    }
    model.AddRows(items);
    // Ranges in a QItemSelection include both corners, so a whole row runs from column 0 to the
    // last column, not to the column count.
    const int lastColumn = model.columnCount() - 1;
    using Cells = std::vector<std::tuple<int, int, int, int>>; // top, left, bottom, right
    // One shape of selection, built by selecting the ranges in order and then deselecting others.
    // No expected rows are listed, because the selection model itself gives the answer.
    struct Case
    {
        const char* what;
        Cells select;
        Cells deselect;
    };
    // A row counts only when all its cells are selected. Row 5 is covered by two column ranges
    // that meet and so counts, while row 7 has only columns 0 to 2 and does not. The overlapping
    // ranges 8 to 10 and 2 to 9 must give rows 2 to 10, each once. Taking rows 3 to 5 out of
    // twelve leaves 0 to 2 and 6 to 11.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"every row", {{0, 0, 11, lastColumn}}, {}},
        {"rows apart", {{1, 0, 1, lastColumn}, {4, 0, 6, lastColumn}, {11, 0, 11, lastColumn}}, {}},
        {"ranges given out of order and overlapping", {{8, 0, 10, lastColumn}, {2, 0, 9, lastColumn}}, {}},
        {"one cell of a row", {{3, 1, 3, 1}}, {}},
        {"a row made of two column ranges", {{5, 0, 5, 2}, {5, 3, 5, lastColumn}, {7, 0, 7, 2}}, {}},
        {"a hole taken out of every row", {{0, 0, 11, lastColumn}}, {{3, 0, 5, lastColumn}}},
        {"one cell taken out of a row", {{0, 0, 4, lastColumn}}, {{2, 4, 2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new selection model for each case, so ranges from the case before cannot leak in.
        QItemSelectionModel selection(&model);
        for (const auto& [top, left, bottom, right] : c.select)
            selection.select(QItemSelection(model.index(top, left), model.index(bottom, right)),
                             QItemSelectionModel::Select);
        for (const auto& [top, left, bottom, right] : c.deselect)
            selection.select(QItemSelection(model.index(top, left), model.index(bottom, right)),
                             QItemSelectionModel::Deselect);
        // Filled from the top row down, so the walk has to match in order as well as in content: a
        // row visited twice or out of turn fails too.
        std::vector<int> expected;
        for (int row = 0; row < model.rowCount(); ++row)
            if (selection.isRowSelected(row))
                expected.push_back(row);
        CFileListRenameRows rows(model, &selection);
        // The second pass starts over from -1 on the same object, so whatever the first walk may
        // have left in it must not change the result.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> walked;
            // Passing -1 asks for the first selected row, and a negative result ends the walk.
            // With nothing selected, the first call already ends it.
            for (int row = rows.GetNextSelectedItem(-1); row >= 0; row = rows.GetNextSelectedItem(row))
                walked.push_back(row);
            EXPECT_EQ(walked, expected);
        }
    }
}

// A view hears of the rows a run updates together, not row by row, and of every row updated so far
// before the run asks a question in front of it.
TEST_F(FileListRenameRowsTest, RowUpdatesReachTheViewsTogetherAndBeforeEachQuestion)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> items;
    constexpr int kRows = 8;
    // Chosen in the middle, so that there are renamed rows waiting before the question and more
    // rows to rename after it.
    constexpr int kTaken = 5; // its new name is taken: the run asks about it
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        auto item = std::make_unique<ListItemData>();
        item->SetNames(name);
        item->SetFolderPath(m_dir.path());
        WriteFile(name, "item");
        items.push_back(std::move(item));
    }
    model.AddRows(items);
    for (int row = 0; row < kRows; ++row)
        model.UpdateItem(row, ItemUpdate{.newName = QStringLiteral("g%1.txt").arg(row)});
    WriteFile(QStringLiteral("g%1.txt").arg(kTaken), "taken");
    QItemSelectionModel selection(&model);
    selection.select(QItemSelection(model.index(0, 0), model.index(kRows - 1, model.columnCount() - 1)),
                     QItemSelectionModel::Select);

    // Each entry is an inclusive span of rows, so one signal for rows 0 to 4 is stored as (0, 4).
    std::vector<std::pair<int, int>> told; // the rows of each dataChanged
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& first, const QModelIndex& last) {
        told.emplace_back(first.row(), last.row());
    });
    // True if a signal covered the row, alone or inside a wider span. The test therefore does not
    // depend on how the updates were grouped.
    const auto toldOf = [&](int row) {
        return std::any_of(told.begin(), told.end(),
                           [row](const auto& span) { return span.first <= row && row <= span.second; });
    };
    ScriptedRenameUi ui;
    // Answers the one question by leaving the item alone, so row 5 keeps f5.txt and seven of the
    // eight rows are processed.
    ui.Then(RenameBox::kIdIgnore);
    int questions = 0;
    // Runs at the moment the question is put, while the run is still in progress. Row 5 is
    // included in the signals, since the user is being asked about it, but the names are checked
    // only for rows 0 to 4, as row 5 has not been renamed.
    ui.onAsk = [&] {
        ++questions;
        for (int row = 0; row <= kTaken; ++row)
            EXPECT_TRUE(toldOf(row)) << "row " << row << " was not shown before the question";
        for (int row = 0; row < kTaken; ++row)
            EXPECT_EQ(model.GetItemName(row), QStringLiteral("g%1.txt").arg(row)) << "row " << row;
    };

    CNameEngine engine;
    CFileListRenameRows renameRows(model, &selection);
    CRenameRun run(engine);
    const RecomputeOutcome names = NamesToRename(kRows);
    run.SetComputedNames(names);
    run.SetUi(&ui);
    run.SetOptions(UnaskedOptions());
    // Empties the record just before the run, so that only signals sent by the run are counted.
    told.clear();
    EXPECT_EQ(run.Run({&renameRows, false, false}).processed, kRows - 1);

    EXPECT_EQ(questions, 1);
    // After the run the rows behind the question, 6 and 7, must have been announced as well, not
    // only those flushed for it.
    for (int row = 0; row < kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(toldOf(row));
        EXPECT_EQ(model.GetItemName(row),
                  row == kTaken ? QStringLiteral("f5.txt") : QStringLiteral("g%1.txt").arg(row));
    }
    // Each renamed row changes twice (its name and its status): told one by one, that is 15 signals.
    EXPECT_LE(told.size(), 4u);
}

// While the updates are held, the rows renamed are written into the model together; whatever reads
// or writes a row through the rows in the meantime must find them written, and a later write to the
// same row must stay the later one.
TEST_F(FileListRenameRowsTest, HeldRenamedRowsAreWrittenBeforeAnyOtherUseOfTheRows)
{
    // Takes the model as a parameter because every case below builds its own.
    const auto status = [](const CFileListModel& model, int row) {
        return model.data(model.index(row, kColumnStatus)).toString();
    };
    // Each case is one way of using the rows while renames are held. The then step must by itself
    // bring the held rows into the model; check, which may be empty, looks for what a later write
    // left there.
    const struct
    {
        const char* what;
        std::function<void(CFileListRenameRows&)> then;
        std::function<void(const CFileListModel&)> check;
    } cases[] = {
        {"a row read",
         [](CFileListRenameRows& rows) {
             RenameRowInfo info;
             // A failed ASSERT inside this lambda leaves only the lambda, not the test, so the
             // checks after it still run.
             ASSERT_TRUE(rows.GetRenameRow(1, info));
             EXPECT_EQ(info.name, QStringLiteral("x1.txt"));
         },
         {}},
        {"a later status of the row",
         [](CFileListRenameRows& rows) { rows.SetItemStatus(1, 2, QStringLiteral("later")); },
         [&](const CFileListModel& model) {
             EXPECT_EQ(status(model, 1), QStringLiteral("later"));
             // The held rename sets 1 and the later status adds 2, giving 3. A value of 2 would
             // mean that the rename was lost or written in the wrong order.
             EXPECT_EQ(model.ItemData(1)->status, 3u);
         }},
        {"a later new name of the row",
         [](CFileListRenameRows& rows) { rows.SetItemNewName(1, QStringLiteral("y1.txt")); },
         [](const CFileListModel& model) { EXPECT_EQ(model.GetItemNewName(1), QStringLiteral("y1.txt")); }},
        {"the rows shown", [](CFileListRenameRows& rows) { rows.ShowRowUpdates(); }, {}},
        {"the rows released", [](CFileListRenameRows& rows) { rows.HoldRowUpdates(false); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileListModel model;
        std::vector<std::unique_ptr<ListItemData>> items;
        for (int i = 0; i < 3; ++i) {
            auto item = std::make_unique<ListItemData>();
            item->SetNames(QStringLiteral("f%1.txt").arg(i));
            item->SetFolderPath(m_dir.path());
            items.push_back(std::move(item));
        }
        model.AddRows(items);
        CFileListRenameRows rows(model);
        // Without the hold, the renames below need not be kept back, and the cases would prove
        // nothing about the order of writes.
        rows.HoldRowUpdates(true);
        rows.SetItemRenamed(0, QStringLiteral("x0.txt"));
        rows.SetItemRenamed(1, QStringLiteral("x1.txt"));
        c.then(rows);
        // Both held rows are expected, although most steps name only row 1: one use writes the
        // whole batch, not just the row asked for.
        EXPECT_EQ(model.GetItemName(0), QStringLiteral("x0.txt"));
        EXPECT_EQ(model.GetItemName(1), QStringLiteral("x1.txt"));
        EXPECT_EQ(status(model, 0), QStringLiteral("完成"));
        if (c.check)
            c.check(model);
        // Row 2 was never renamed, so writing the batch must not touch it.
        EXPECT_EQ(model.GetItemName(2), QStringLiteral("f2.txt"));
        // Releasing must not write the held renames a second time, as that would put the rename's
        // status or name over the later one. The same checks are therefore repeated. In the last
        // case this is a second release with nothing held.
        rows.HoldRowUpdates(false);
        EXPECT_EQ(model.GetItemName(1), QStringLiteral("x1.txt"));
        if (c.check)
            c.check(model);
    }
}

// The writer replaces a date already in the file and does not add one. It reports failure by
// returning false and filling reason, with a different text for a file without such a date and for
// a file it cannot open.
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
    // QDateTime without a zone means local time, so the seconds passed in must come back out as
    // the same local clock time. 29 February also checks a leap day.
    const qint64 when = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)).toSecsSinceEpoch();
    EXPECT_TRUE(write(picture, when, reason));
    EXPECT_TRUE(ReadFile(QStringLiteral("p.jpg")).contains("2024:02:29 13:14:15"));

    EXPECT_FALSE(write(WriteFile(QStringLiteral("plain.jpg"), "not a picture"), 1500000000, reason));
    EXPECT_EQ(reason, QStringLiteral("文件中没有可替换的拍摄日期。"));
    EXPECT_FALSE(write(PathOf(QStringLiteral("missing.jpg")), 1500000000, reason));
    EXPECT_EQ(reason, QStringLiteral("无法打开文件进行写入。"));
    // A refused file must keep its contents byte for byte.
    EXPECT_EQ(ReadFile(QStringLiteral("plain.jpg")), "not a picture");
}
