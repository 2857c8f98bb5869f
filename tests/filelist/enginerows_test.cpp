/*
 * Checks the layer that lets the name engine work on the rows of the file list. Rows enter a
 * CFileListModel through AddRows; CFileListEngineRows then reads names, tags and the selection for
 * the engine and writes new names and locations back into the model, whose dataChanged signal
 * tells the views. The selection model is built on the same model and may be missing, which counts
 * as nothing selected. The last tests run a real engine over this path, from criteria to the names
 * in the model.
 */
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"

#include "engine/nameengine.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

TEST(FileListEngineRowsTest, SelectedRowsAndValuesReachTheEngine)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        auto row = std::make_unique<ListItemData>();
        row->SetNames(QString::fromUtf8(name));
        row->SetFolderPath(QStringLiteral("/music"));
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
    // The argument is the row to search behind: -1 starts at the top, and -1 as the result ends
    // the walk.
    EXPECT_EQ(engineRows.GetNextSelectedItem(-1), 1);
    EXPECT_EQ(engineRows.GetNextSelectedItem(1), 3);
    EXPECT_EQ(engineRows.GetNextSelectedItem(3), -1);

    EXPECT_EQ(engineRows.GetItemCount(), 4);
    EXPECT_EQ(engineRows.GetItemPath(2), QStringLiteral("/music/c.mp3"));
    EXPECT_EQ(engineRows.GetItemTagFields(2).id3Title, QStringLiteral("Song"));
    EXPECT_EQ(engineRows.GetItemTagFields(2).id3Track, 7);
    // Row 9 lies past the four rows; reads of it give empty values or a null record.
    EXPECT_EQ(engineRows.GetItemTagFields(9).id3Title, QString());
    EXPECT_EQ(engineRows.GetItemRecord(2), model.ItemData(2));
    EXPECT_EQ(engineRows.GetItemRecord(9), nullptr);

    EngineRowValues values;
    engineRows.GetItemValues(2, values);
    EXPECT_EQ(values.name, QStringLiteral("c.mp3"));
    EXPECT_EQ(values.folderPath, QStringLiteral("/music"));
    EXPECT_FALSE(values.isFolder);
    // The same object still holds the values of row 2, so the call has to clear it and not just
    // skip the invalid row.
    engineRows.GetItemValues(9, values);
    EXPECT_EQ(values.name, QString()) << "an invalid row reads as empty";

    EngineRowResults results;
    results.newName = QStringLiteral("B.mp3");
    results.newLocation = QStringLiteral("/archive");
    // The result tells whether the row now has a change. The location is stored with a slash at
    // its end, "/archive" as "/archive/".
    EXPECT_TRUE(engineRows.SetItemResults(1, results));
    EXPECT_EQ(model.GetItemNewName(1), QStringLiteral("B.mp3"));
    EXPECT_EQ(model.GetItemNewLocation(1), QStringLiteral("/archive/"));
    // A name-only write (a linked file) keeps the row's other new values.
    EngineRowResults nameOnly;
    // Equal to the row's own name, so the name alone would be no change.
    nameOnly.newName = QStringLiteral("b.mp3");
    nameOnly.nameOnly = true;
    EXPECT_TRUE(engineRows.SetItemResults(1, nameOnly)) << "the kept location is still a change";
    EXPECT_EQ(model.GetItemNewName(1), QStringLiteral("b.mp3"));
    EXPECT_EQ(model.GetItemNewLocation(1), QStringLiteral("/archive/"));
}

namespace
{
void FillRows(CFileListModel& model, int count)
{
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int i = 0; i < count; ++i) {
        auto row = std::make_unique<ListItemData>();
        row->SetNames(QStringLiteral("IMG_%1.jpg").arg(i));
        row->SetFolderPath(QStringLiteral("/photos"));
        rows.push_back(std::move(row));
    }
    model.AddRows(rows);
}
} // namespace

TEST(FileListEngineRowsTest, SelectedRowsAreThoseWhoseEveryCellIsSelected)
{
    CFileListModel model;
    FillRows(model, 8);
    QItemSelectionModel selection(&model);
    CFileListEngineRows engineRows(model, &selection);
    const int last = model.columnCount() - 1;
    // Without the Rows flag a range covers just the cells given, and each call adds to the
    // selection, so rows can be covered in part, twice or in pieces.
    const auto select = [&](int top, int left, int bottom, int right) {
        selection.select(QItemSelection(model.index(top, left), model.index(bottom, right)),
                         QItemSelectionModel::Select);
    };
    select(5, 0, 6, last); // whole rows, given after the earlier ones
    select(0, 0, 1, last);
    select(1, 0, 2, last); // overlapping the range above
    select(3, 0, 3, 4);    // part of a row only: not selected
    select(4, 0, 4, 7);    // a row made whole by two ranges
    select(4, 8, 4, last);
    // Ascending and without repeats, though 5 and 6 were selected first and row 1 lies in two
    // ranges. Row 4 counts because columns 0 to 7 and 8 to the last cover it together.
    const std::vector<int> expected{0, 1, 2, 4, 5, 6};
    EXPECT_EQ(engineRows.GetSelectedItems(), expected);
    // The same rows as the row-by-row walk gives.
    std::vector<int> walked;
    for (int row = engineRows.GetNextSelectedItem(-1); row >= 0; row = engineRows.GetNextSelectedItem(row))
        walked.push_back(row);
    EXPECT_EQ(walked, expected);

    CFileListEngineRows unselected(model);
    EXPECT_TRUE(unselected.GetSelectedItems().empty());
}

TEST(FileListEngineRowsTest, ARecomputeTellsTheViewsOnceWithTheSpanOfItsRows)
{
    CFileListModel model;
    FillRows(model, 6);
    QItemSelectionModel selection(&model);
    selection.select(QItemSelection(model.index(1, 0), model.index(4, model.columnCount() - 1)),
                     QItemSelectionModel::Select);
    CFileListEngineRows engineRows(model, &selection);
    CNameEngine engine;
    engine.SetRows(&engineRows);
    KorvaneCriteria criteria;
    criteria.caseMode = CaseMode::Upper;
    engine.SetCriteria(criteria);

    std::vector<std::pair<QModelIndex, QModelIndex>> changes;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&changes](const QModelIndex& from, const QModelIndex& to) { changes.emplace_back(from, to); });
    // Four rows are computed and one signal comes, from row 1 to row 4 across the columns. It
    // comes even though upper case leaves IMG_1.jpg and the others as they were and the count of
    // changes is 0.
    RecomputeOutcome outcome = engine.ComputeAllNewNames();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, model.index(1, 0));
    EXPECT_EQ(changes[0].second, model.index(4, model.columnCount() - 1));
    EXPECT_EQ(model.GetItemNewName(0), QStringLiteral("IMG_0.jpg")) << "not selected, not visited";
    EXPECT_EQ(model.GetItemNewName(1), QStringLiteral("IMG_1.jpg")) << "the extension keeps its case";
    EXPECT_EQ(outcome.changedItemCount, 0);
    // Now img_1 to img_4 differ from the old names, so the count is 4.
    criteria.caseMode = CaseMode::Lower;
    engine.SetCriteria(criteria);
    outcome = engine.ComputeAllNewNames();
    EXPECT_EQ(model.GetItemNewName(4), QStringLiteral("img_4.jpg"));
    EXPECT_EQ(outcome.changedItemCount, 4);

    // Outside a run every update is told at once, for its own row.
    changes.clear();
    model.UpdateItem(5, {.newName = QStringLiteral("x.jpg")});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first.row(), 5);
    EXPECT_EQ(changes[0].second.row(), 5);
    // Updates bracketed by hand nest; the outer end tells the views.
    changes.clear();
    // The inner end stays silent; the outer one reports the span from the lowest to the highest
    // updated row, 0 to 2, and so takes in row 1, which was not touched.
    model.BeginItemUpdates();
    model.BeginItemUpdates();
    model.UpdateItem(2, {.newCreated = 5});
    model.EndItemUpdates();
    EXPECT_TRUE(changes.empty());
    model.UpdateItem(0, {.newCreated = 5});
    model.EndItemUpdates();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, model.index(0, 0));
    EXPECT_EQ(changes[0].second, model.index(2, model.columnCount() - 1));
    model.EndItemUpdates(); // an unmatched end changes nothing
    EXPECT_EQ(changes.size(), 1u);
}

TEST(FileListEngineRowsTest, RegExNewNamesOfOneRunStayWholeWhateverTheLengthsBeforeThem)
{
    // One run makes each new name over the text of the one before it, once the row has its copy:
    // names long and short, with and without an extension, of plain letters or beyond ASCII, one
    // after the other, each come out whole, on the first run and on the next.
    struct Parts
    {
        // A name cut where the pattern cuts it. Empty digits mean the pattern does not match, and
        // the name must stay as it is.
        QString before, digits, after, extension;
    };
    const QString longRun(300, u'x');
    // Long and short names follow each other, so text left over from a longer one would show in
    // the shorter one after it. The escaped bytes are one character beyond 16 bits, which takes
    // two units in a QString.
    const std::vector<Parts> names{
        {longRun, QStringLiteral("12345"), longRun, QStringLiteral(".jpeg")},
        {QString(), QStringLiteral("7"), QString(), QString()},
        {QStringLiteral("été à "), QStringLiteral("42"), QStringLiteral(" 照片"), QStringLiteral(".png")},
        {QStringLiteral("no digit at all"), QString(), QString(), QStringLiteral(".txt")},
        {QStringLiteral("a"), QStringLiteral("1"), longRun + QString::fromUtf8("\xF0\x9F\x93\xB7"),
         QStringLiteral(".mov")},
        {QStringLiteral("IMG_"), QStringLiteral("0001"), QString(), QStringLiteral(".jpg")},
        {QString(2 * 300, u'y'), QStringLiteral("9"), QString(), QStringLiteral(".tar")},
        {QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("c"), QStringLiteral(".d")},
    };
    const struct
    {
        const char* label;
        // The separator is what the replacement puts between group 2 and group 1, kept apart so
        // that the expected name can be built without a regular expression.
        QString replacement, separator;
    } replacements[] = {
        {"a plain space between the groups", QStringLiteral("\\2 \\1\\3"), QStringLiteral(" ")},
        {"a character beyond ASCII between them", QStringLiteral("\\2·\\1\\3"), QStringLiteral("·")},
        {"the groups alone", QStringLiteral("\\2\\1\\3"), QString()},
    };
    for (const auto& replacement : replacements) {
        SCOPED_TRACE(replacement.label);
        CFileListModel model;
        std::vector<std::unique_ptr<ListItemData>> rows;
        for (const Parts& parts : names) {
            auto row = std::make_unique<ListItemData>();
            row->SetNames(parts.before + parts.digits + parts.after + parts.extension);
            row->SetFolderPath(QStringLiteral("/photos"));
            rows.push_back(std::move(row));
        }
        model.AddRows(rows);
        QItemSelectionModel selection(&model);
        selection.select(QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1)),
                         QItemSelectionModel::Select);
        CFileListEngineRows engineRows(model, &selection);
        CNameEngine engine;
        engine.SetRows(&engineRows);
        KorvaneCriteria criteria;
        criteria.regexEnabled = 1;
        criteria.regexV2 = 0;
        // Group 1 takes what comes before the first digit, group 2 that run of digits, group 3 the
        // rest. With the plain space, IMG_0001.jpg becomes "0001 IMG_.jpg", and the bare 7 becomes
        // a 7 with a blank behind it.
        criteria.regexMatch = QStringLiteral("^(\\D*)(\\d+)(.*)$");
        criteria.regexReplace = replacement.replacement;
        engine.SetCriteria(criteria);
        // The second run has to start from the row's own name and not from the first result;
        // otherwise "0001 IMG_" would be matched again and come out with a second blank.
        for (const char* run : {"first run", "next run"}) {
            SCOPED_TRACE(run);
            engine.ComputeAllNewNames();
            for (size_t i = 0; i < names.size(); ++i) {
                const Parts& p = names[i];
                const QString expected = p.digits.isEmpty()
                                             ? p.before + p.after + p.extension
                                             : p.digits + replacement.separator + p.before + p.after + p.extension;
                EXPECT_EQ(model.GetItemNewName(int(i)), expected) << "row " << i;
            }
        }
    }
}
