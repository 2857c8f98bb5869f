// The list's clipboard commands over the session's real rows and a recording screen: the nine copy formats,
// what the clipboard keeps when nothing is selected, and the selection from the clipboard's lines.
#include "session/listclipboardcommands.h"

#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "support/recordingscreen.h"
#include "support/tempdirtest.h"
#include "toolkit/timeutilities.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QMap>
#include <QStringList>

#include <optional>

namespace
{

/// The folder "v1.2" (a dot in a folder name) holding README, x.txt and .profile, listed with
/// hidden items and sorted by name, the new name of x.txt made y.txt.
class ListClipboardTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        folder = MakeDir(QStringLiteral("v1.2"));
        for (const char* name : {"README", "x.txt", ".profile"})
            WriteFile(QStringLiteral("v1.2/") + QString::fromLatin1(name), "abc");
        // The fill parameters must be set before the listing runs; they decide whether a hidden
        // item such as .profile becomes a row at all.
        FillParams params;
        params.includeHidden = true;
        model.SetFillParams(params);
        ASSERT_TRUE(model.FillListNow(folder, true));
        ASSERT_EQ(model.rowCount(), 3);
        model.SetSortColumn(0, true, false, true);
        ASSERT_EQ(model.GetItemName(0), QStringLiteral(".profile")) << "the row with empty lines comes first";
        // The new name differs from the present one only for x.txt, which lets the tests tell
        // formats that copy the old name from those that copy the new one.
        ItemUpdate update;
        update.newName = QStringLiteral("y.txt");
        ASSERT_TRUE(model.UpdateItem(RowOf(QStringLiteral("x.txt")), std::move(update)));
        Select({0, 1, 2});
    }
    /// Selects exactly `rows` of the session.
    void Select(const QList<int>& rows)
    {
        // Kept for InRowOrder(), which follows this order as given, so callers pass rows from top
        // to bottom. A selection made by the commands themselves does not update it.
        selected = rows;
        // The Select flag only adds rows, so the earlier selection has to go first.
        session.Selection().clearSelection();
        for (const int row : rows)
            session.Selection().select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int RowOf(const QString& name) const
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.GetItemName(row) == name)
                return row;
        return -1;
    }
    /// The lines of the selected rows, each row's line taken from `lines` by its name.
    QString InRowOrder(const QMap<QString, QString>& lines) const
    {
        // A name missing from `lines` gives an empty string, and join() keeps it as a line: "",
        // "README" and "x" become "\r\nREADME\r\nx".
        QStringList ordered;
        for (const int row : selected)
            ordered << lines.value(model.GetItemName(row));
        return ordered.join(QStringLiteral("\r\n"));
    }

    QString folder;
    CRenameSession session;
    // Bound to the session's own rows, so it must be declared after `session`; members are built
    // in declaration order.
    CFileListModel& model{session.Rows()};
    RecordingScreen screen;
    CListClipboardCommands commands{session, screen};
    /// The rows selected last by Select().
    QList<int> selected;
};

} // namespace

TEST_F(ListClipboardTest, EachFormatGivesOneLinePerSelectedRowInRowOrder)
{
    const QString base = folder + u'/';
    struct Case
    {
        int format;
        QString readme;
        QString x;
        QString profile;
    };
    // Formats 1 to 4 copy the present name, 5 and 6 the new one, 7 and 8 both with a tab between.
    // Odd formats drop the extension. For .profile the whole name counts as extension, so format 3
    // gives an empty line and format 1 just the folder with its slash.
    const Case cases[] = {
        // Only the name loses its extension: the folder "v1.2" keeps its dot.
        {1, base + "README", base + "x", base},
        {2, base + "README", base + "x.txt", base + ".profile"},
        {3, "README", "x", ""},
        {4, "README", "x.txt", ".profile"},
        {5, "README", "y", ""},
        {6, "README", "y.txt", ".profile"},
        {7, "README\tREADME", "x\ty", "\t"},
        {8, "README\tREADME", "x.txt\ty.txt", ".profile\t.profile"},
    };
    // An empty line stays a line, first ("x" must not become the first row's line) or alone.
    const QList<QList<int>> selections = {{0, 1, 2}, {RowOf(".profile")}, {RowOf("README"), RowOf("x.txt")}};
    for (const QList<int>& selection : selections) {
        Select(selection);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << c.format << ", rows " << selection.size());
            const QString expected = InRowOrder({{"README", c.readme}, {"x.txt", c.x}, {".profile", c.profile}});
            EXPECT_EQ(commands.CopyText(c.format), expected);
            // Line breaks stand between rows only: three rows have two and a single row has none,
            // so a break after the last line would fail here.
            EXPECT_EQ(commands.CopyText(c.format).count(QStringLiteral("\r\n")), selection.size() - 1);
            // With .profile alone, formats 3 and 5 give an empty text, yet the copy must still
            // succeed; empty text is therefore not the sign that nothing was selected.
            EXPECT_TRUE(commands.Copy(c.format));
            EXPECT_EQ(screen.clipboard, expected);
        }
    }
    // No format of the menu: nothing.
    Select({0, 1, 2});
    // All rows are selected, so the empty result can come only from the format number. 9 is not in
    // this list because it is the full copy.
    for (const int format : {0, 10, -1})
        EXPECT_EQ(commands.CopyText(format), QString()) << format;
}

TEST_F(ListClipboardTest, TheFullCopyHasAHeaderEveryColumnAndTheCustomColumnWhenItHasAContent)
{
    const int x = RowOf(QStringLiteral("x.txt"));
    Select({x});
    // One selected row gives two lines, the header and the row itself.
    QStringList lines = commands.CopyText(9).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\t"
                                       "Accessed\tLength\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\t"
                                       "New Name"));
    QStringList fields = lines[1].split(u'\t');
    // One field per header title, so the positions checked below match the titles: 4 is Size, 14
    // is New Name.
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields[0], QStringLiteral("x.txt"));
    EXPECT_EQ(fields[1], QStringLiteral("v1.2"));
    EXPECT_EQ(fields[2], folder + QStringLiteral("/x.txt"));
    EXPECT_EQ(fields[4], model.GetItemSizeText(x));
    EXPECT_EQ(fields[5], CTimeUtilities::FormatFileTime(model.GetItemCreated(x)));
    EXPECT_EQ(fields[6], CTimeUtilities::FormatFileTime(model.GetItemModified(x)));
    EXPECT_EQ(fields[7], CTimeUtilities::FormatFileTime(model.GetItemAccessed(x)));
    EXPECT_EQ(fields[8], model.index(x, kColumnNewLength).data().toString());
    EXPECT_EQ(fields[14], QStringLiteral("y.txt"));

    // Giving the custom column a content adds a sixteenth field at the end of the header and of
    // each row.
    model.SetCustomColumnContent(QStringLiteral("<File Name>"));
    Select({0, 1, 2});
    lines = commands.CopyText(9).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tNew Name\tCustom")));
    for (int row = 0; row < 3; ++row) {
        fields = lines[1 + row].split(u'\t');
        ASSERT_EQ(fields.size(), 16) << row;
        EXPECT_EQ(fields[15], model.index(row, kColumnCustom).data().toString());
    }
}

TEST_F(ListClipboardTest, NothingSelectedOrAClipboardThatRefusesIsNoSuccess)
{
    // Filled beforehand so that a copy which wrote an empty text would be noticed.
    screen.clipboard = QStringLiteral("kept");
    Select({});
    // Format 9 is included: without a selected row not even its header is given.
    for (int format = 1; format <= 9; ++format) {
        EXPECT_EQ(commands.CopyText(format), QString());
        EXPECT_FALSE(commands.Copy(format));
    }
    EXPECT_EQ(screen.clipboard, QStringLiteral("kept"));

    Select({0});
    screen.writable = false;
    EXPECT_FALSE(commands.Copy(4)) << "a copy the clipboard did not take is reported";
}

TEST_F(ListClipboardTest, TheClipboardsLinesSelectTheRowsTheyBeginInAnyCase)
{
    struct Case
    {
        const char* what;
        QString clipboard;
        QStringList selected;
    };
    // An empty line must be passed over because an empty text begins every name and would select
    // all rows.
    const Case cases[] = {
        {"one name per line, CR LF or LF, empty lines passed over", "readme\r\n\r\n.PROFILE\n", {".profile", "README"}},
        {"a beginning selects every row it begins", "x", {"x.txt"}},
        {"a name no row begins selects nothing", "zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.clipboard = c.clipboard;
        const QList<int> rows = commands.SelectFromClipboard();
        QStringList names;
        for (const int row : rows)
            names << model.GetItemName(row);
        // Sorted because the expected names are written in sorted order, while the rows come in
        // the order the command returns them.
        names.sort();
        EXPECT_EQ(names, c.selected);
        EXPECT_EQ(session.SelectedRows(), rows) << "exactly those rows, the old selection cleared";
        if (!rows.isEmpty()) {
            EXPECT_EQ(screen.shownRow, rows.first());
        }
        // Selecting everything again gives the next case an old selection to clear; "zzz" must
        // bring it from three rows down to none.
        Select({0, 1, 2});
    }

    // An empty clipboard leaves the selection alone; so does a listing that has not ended.
    Select({1});
    screen.clipboard = QString();
    EXPECT_TRUE(commands.SelectFromClipboard().isEmpty());
    screen.clipboard = QStringLiteral("x");
    // The text "x" would select row 2 at any other time, so row 1 still being selected at the end
    // shows that the command did nothing during the listing.
    session.ListingStarted();
    EXPECT_TRUE(commands.SelectFromClipboard().isEmpty());
    session.ListingEnded();
    EXPECT_EQ(session.SelectedRows(), QList<int>{1});
}
