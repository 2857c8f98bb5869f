/*
 * Exercises the file list control together with a real row model, from column layout and header
 * menu to renaming, tool tips and colours. The fixture keeps the stored layout in a hash that
 * outlives the control: the control restores its columns from it and writes them back when it is
 * destroyed, so tests reset the control, edit the hash and make a new one. The drawing tests show
 * the list, grab its viewport into an image and count pixels of exact colours within cell
 * rectangles. Two tests need no control: one for the choice of cell colours, and one for the
 * layout store that is kept in the settings.
 */
#include "filelist/ui/shelllistctrl.h"

#include "engine/filelistcolumns.h"
#include "filelist/ui/columnlayoutstore.h"
#include "filelist/ui/filelistuitestsupport.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace
{

class ShellListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override { Make(); }

    // Creates a control on the current contents of m_values. To start from other stored values,
    // reset m_list first and then fill the hash; a control that is still alive would write its own
    // layout over them when it goes.
    void Make()
    {
        m_list = std::make_unique<CShellListCtrl>(nullptr, std::make_unique<CMemoryLayoutStore>(m_values));
        m_list->resize(900, 300);
        m_list->SetFileListModel(&m_model);
    }

    // Goes by column number, not by position on screen, so the result stays the same when columns
    // are moved.
    std::vector<int> VisibleColumns() const
    {
        std::vector<int> columns;
        for (int column = 0; column < kFileListColumnCount; ++column) {
            if (m_list->IsColumnVisible(column))
                columns.push_back(column);
        }
        return columns;
    }

    // Shared with the store inside the control, so a test can still read what was written after
    // the control is gone.
    std::shared_ptr<QHash<QString, int>> m_values = std::make_shared<QHash<QString, int>>();
    CFileListModel m_model;
    // Declared after the model and so destroyed before it, which keeps the model alive as long as
    // the view uses it.
    std::unique_ptr<CShellListCtrl> m_list;
};

TEST_F(ShellListCtrlTest, FirstStartShowsTheColumnsWithDefaultWidthsAndPutsHiddenOnesInFront)
{
    EXPECT_EQ(VisibleColumns(), (std::vector<int>{kColumnName, kColumnNewName, kColumnSize, kColumnModified,
                                                  kColumnCustom, kColumnStatus}));
    QHeaderView* header = m_list->horizontalHeader();
    for (int column = 0; column < kFileListColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(header->isSectionHidden(column), !m_list->IsColumnVisible(column));
    }
    // The hidden columns stand before every shown one.
    int lastHidden = -1;
    // The start values are chosen so that the comparison also holds when one of the groups is
    // empty. With six of 16 columns shown, the hidden ones take positions 0 to 9 and the shown
    // ones 10 to 15, so 9 is compared with 10.
    int firstShown = kFileListColumnCount;
    for (int position = 0; position < kFileListColumnCount; ++position) {
        if (m_list->IsColumnVisible(header->logicalIndex(position)))
            firstShown = std::min(firstShown, position);
        else
            lastHidden = position;
    }
    EXPECT_LT(lastHidden, firstShown);
    EXPECT_EQ(m_list->columnWidth(kColumnName), 250);
}

TEST_F(ShellListCtrlTest, TheRowsStartBelowTheHeaderOnceTheLayoutIsRestored)
{
    // The model and the stored layout came while the list was not on screen; the header is shown
    // and the rows are laid out below it before the list is.
    QHeaderView* header = m_list->horizontalHeader();
    // Asks for isHidden and not isVisible, because a child of a window that was never shown is not
    // visible in any case.
    EXPECT_FALSE(header->isHidden());
    EXPECT_GT(header->sizeHint().height(), 0);
    // The viewport has to begin exactly one header height below the top of the contents, or the
    // first row would lie under the header.
    EXPECT_EQ(m_list->viewport()->geometry().top() - m_list->contentsRect().top(), header->sizeHint().height());
    // A header the caller hid stays hidden, with no room kept for it.
    m_list = std::make_unique<CShellListCtrl>(nullptr, std::make_unique<CMemoryLayoutStore>(m_values));
    // Hidden before the model is set, so that setting it must not bring the header back.
    m_list->horizontalHeader()->hide();
    m_list->SetFileListModel(&m_model);
    EXPECT_TRUE(m_list->horizontalHeader()->isHidden());
    EXPECT_EQ(m_list->viewport()->geometry().top(), m_list->contentsRect().top());
}

TEST_F(ShellListCtrlTest, StoredWidthsAndOrderAreRestoredAndWrittenBack)
{
    // The index is the position on screen and the value is the column there: column 0 stands at
    // position 11 and column 4 at the very end.
    const std::vector<int> order = {2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15, 1, 6, 4};
    // Destroying the control writes its layout into the hash, so it has to go before the hash is
    // cleared and filled.
    m_list.reset();
    m_values->clear();
    // The stored widths also decide what is shown: 70 brings up Type, which is hidden by default,
    // while 0 hides Size, which is shown by default. The 5 for Name does not hide it but is raised
    // to 20.
    m_values->insert(QStringLiteral("Col Name"), 5);
    m_values->insert(QStringLiteral("Col Type"), 70);
    m_values->insert(QStringLiteral("Col Size"), 0);
    for (size_t position = 0; position < order.size(); ++position)
        m_values->insert(QStringLiteral("Column %1").arg(position), order[position]);
    Make();

    EXPECT_EQ(m_list->columnWidth(kColumnName), 20) << "a stored width below 21 gives 20";
    EXPECT_TRUE(m_list->IsColumnVisible(kColumnType));
    EXPECT_EQ(m_list->columnWidth(kColumnType), 70);
    EXPECT_FALSE(m_list->IsColumnVisible(kColumnSize));
    QHeaderView* header = m_list->horizontalHeader();
    for (size_t position = 0; position < order.size(); ++position)
        EXPECT_EQ(header->logicalIndex(static_cast<int>(position)), order[position]) << position;

    // A changed width proves that the values read below come from the write at destruction;
    // NewName had no stored width before.
    m_list->setColumnWidth(kColumnNewName, 123);
    m_list.reset();
    EXPECT_EQ(m_values->value(QStringLiteral("Col NewName")), 123);
    // A hidden column is written back as 0, which keeps it hidden at the next start.
    EXPECT_EQ(m_values->value(QStringLiteral("Col Size")), 0);
    EXPECT_EQ(m_values->value(QStringLiteral("Col Type")), 70);
    for (size_t position = 0; position < order.size(); ++position)
        EXPECT_EQ(m_values->value(QStringLiteral("Column %1").arg(position)), order[position]);
}

TEST_F(ShellListCtrlTest, AnOrderThatIsNoPermutationIsIgnored)
{
    // The reset leaves this control's widths in the hash. They stay valid, and just the positions
    // are spoilt below.
    m_list.reset();
    // Every position claims column 3, which would leave the other columns without a place.
    for (int position = 0; position < kFileListColumnCount; ++position)
        m_values->insert(QStringLiteral("Column %1").arg(position), 3);
    Make();
    QHeaderView* header = m_list->horizontalHeader();
    std::vector<bool> seen(kFileListColumnCount, false);
    for (int position = 0; position < kFileListColumnCount; ++position)
        seen[static_cast<size_t>(header->logicalIndex(position))] = true;
    // Each column must still be found at some position, so none was lost to the bad order.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kFileListColumnCount);
    EXPECT_TRUE(m_list->IsColumnVisible(kColumnName));
}

TEST_F(ShellListCtrlTest, HeaderMenuListsTheHideableColumnsAndTheFourCommands)
{
    QMenu menu;
    m_list->BuildHeaderMenu(menu);
    const QList<QAction*> actions = menu.actions();
    // 14 column entries, then two separators and four commands. Name and New Name come before the
    // first listed column and have no entry.
    ASSERT_EQ(actions.size(), 14 + 6);
    for (int column = kColumnSubFolder; column < kFileListColumnCount; ++column) {
        const QAction* action = actions[column - kColumnSubFolder];
        SCOPED_TRACE(column);
        EXPECT_EQ(action->text(), m_model.headerData(column, Qt::Horizontal).toString());
        EXPECT_EQ(action->isChecked(), m_list->IsColumnVisible(column));
        // The entry carries its column number, since its place in the menu is shifted against the
        // column numbers.
        EXPECT_EQ(action->data().toInt(), column);
    }
    EXPECT_TRUE(actions[14]->isSeparator());
    EXPECT_EQ(actions[15]->text(), QStringLiteral("重置"));
    EXPECT_EQ(actions[16]->text(), QStringLiteral("Show All"));
    EXPECT_TRUE(actions[17]->isSeparator());
    EXPECT_EQ(actions[18]->text(), QStringLiteral("Autofit All Columns\tCtrl++"));
    EXPECT_EQ(actions[19]->text(), QStringLiteral("Size All Columns to Width\tCtrl+Shift++"));

    // The Created entry shows the column after Name, right before Modified, at its picker width.
    actions[kColumnCreated - kColumnSubFolder]->trigger();
    QHeaderView* header = m_list->horizontalHeader();
    EXPECT_TRUE(m_list->IsColumnVisible(kColumnCreated));
    // A difference of one means that the columns are direct neighbours, with no hidden column left
    // between them.
    EXPECT_EQ(header->visualIndex(kColumnCreated) + 1, header->visualIndex(kColumnModified));
    EXPECT_GT(header->visualIndex(kColumnCreated), header->visualIndex(kColumnName));
    EXPECT_EQ(m_list->columnWidth(kColumnCreated), 150);
}

TEST_F(ShellListCtrlTest, HidingAndShowingColumns)
{
    QHeaderView* header = m_list->horizontalHeader();
    // The result does not simply tell whether the column is shown afterwards: hiding a shown
    // column gives true, hiding one that is already hidden gives false, and asking to show a shown
    // one gives true.
    EXPECT_FALSE(m_list->ShowColumn(kColumnName, false)) << "Name cannot be hidden";
    EXPECT_FALSE(m_list->ShowColumn(kColumnType, false)) << "already hidden";
    EXPECT_TRUE(m_list->ShowColumn(kColumnSize, true)) << "already shown";

    m_list->setColumnWidth(kColumnModified, 4);
    ASSERT_TRUE(m_list->ShowColumn(kColumnModified, false));
    // A column that gets hidden moves to the very front, which keeps the hidden ones together
    // before the shown ones.
    EXPECT_EQ(header->visualIndex(kColumnModified), 0);
    EXPECT_TRUE(header->isSectionHidden(kColumnModified));
    // The width of 4 was set on the shown column, and it is raised when the column is hidden.
    // Without this lower limit the column would come back too narrow to grab.
    EXPECT_EQ(m_list->SavedColumnWidth(kColumnModified), 10) << "a width below 10 is kept as 10";
    ASSERT_TRUE(m_list->ShowColumn(kColumnModified, true));
    EXPECT_EQ(m_list->columnWidth(kColumnModified), 10);
    // Back after Name, before the first shown column with a greater number (Custom).
    EXPECT_EQ(header->visualIndex(kColumnModified) + 1, header->visualIndex(kColumnCustom));

    // A shown column dragged to the front lands right after the hidden ones.
    const int firstShown = header->visualIndex(kColumnName);
    // The move asks for position 0, among the hidden columns, and the control has to correct it.
    header->moveSection(header->visualIndex(kColumnStatus), 0);
    EXPECT_FALSE(header->isSectionHidden(kColumnStatus));
    // Whatever still stands before Status must be hidden.
    for (int position = 0; position < header->visualIndex(kColumnStatus); ++position)
        EXPECT_FALSE(m_list->IsColumnVisible(header->logicalIndex(position))) << position;
    // The loop alone would pass with Status left at position 0, where it has nothing to look at.
    // This bound makes sure that the column really was moved behind the hidden ones.
    EXPECT_GE(header->visualIndex(kColumnStatus), firstShown - 1);
}

TEST_F(ShellListCtrlTest, ResetAndShowAll)
{
    QSignalSpy reset(m_list.get(), &CShellListCtrl::ColumnsReset);
    // Three changes that the reset has to undo: a column too many, one too few and a width that is
    // not the default.
    m_list->ShowColumn(kColumnType, true);
    m_list->ShowColumn(kColumnSize, false);
    m_list->setColumnWidth(kColumnName, 400);
    m_list->ResetColumns();
    EXPECT_EQ(reset.count(), 1);
    // Custom is missing here although the first start shows it, so a reset does not lead to quite
    // the same set of columns.
    EXPECT_EQ(VisibleColumns(),
              (std::vector<int>{kColumnName, kColumnNewName, kColumnSize, kColumnModified, kColumnStatus}));
    EXPECT_EQ(m_list->columnWidth(kColumnName), 250);

    m_list->ShowAllColumns();
    EXPECT_EQ(VisibleColumns().size(), static_cast<size_t>(kFileListColumnCount));
    // Shown in column order after Name.
    QHeaderView* header = m_list->horizontalHeader();
    // Compares neighbours from column 1 on, ending with the last pair; the upper limit keeps
    // column + 1 in range.
    for (int column = 1; column + 1 < kFileListColumnCount; ++column)
        EXPECT_LT(header->visualIndex(column), header->visualIndex(column + 1)) << column;
}

TEST_F(ShellListCtrlTest, AutofitAndSizeToWidthFromTheKeyboard)
{
    AddListRows(m_model, {QStringLiteral("a rather long file name that needs room to be read.txt")});
    m_list->show();
    // Far too narrow for the name, so the width after the key press can only come from the
    // fitting.
    m_list->setColumnWidth(kColumnName, 30);
    QTest::keyClick(m_list.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    const int fitted = m_list->columnWidth(kColumnName);
    // Strictly greater, because the cell needs some room around the text as well.
    EXPECT_GT(fitted, m_list->fontMetrics().horizontalAdvance(m_model.GetItemName(0)));
    // The new row has no status text, so this is the least width that fitting leaves to an empty
    // column.
    EXPECT_GE(m_list->columnWidth(kColumnStatus), 50);

    QTest::keyClick(m_list.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    int sum = 0;
    for (int column : VisibleColumns())
        sum += m_list->columnWidth(column);
    // Five pixels of the viewport stay free, so the columns together never fill it completely.
    const int room = m_list->viewport()->width() - 5;
    EXPECT_LE(sum, room);
    // Whole pixel widths lose a little in rounding, and the check allows one pixel for each column
    // and one more. With six columns and a room of 880, sums from 873 to 880 pass.
    EXPECT_GE(sum, room - static_cast<int>(VisibleColumns().size()) - 1);
}

TEST_F(ShellListCtrlTest, CellToolTipsOnlyForTextsThatDoNotFit)
{
    // 204 characters with the extension, too long for the cell and also for the tool tip.
    const QString longName = QString(200, u'x') + QStringLiteral(".txt");
    AddListRows(m_model, {QStringLiteral("a.txt"), longName});
    m_list->setColumnWidth(kColumnName, 80);
    EXPECT_EQ(m_list->CellToolTip(m_model.index(0, kColumnName)), QString());
    // The tip itself is cut as well: the first 75 characters and three dots, 78 in all.
    EXPECT_EQ(m_list->CellToolTip(m_model.index(1, kColumnName)), QString(75, u'x') + QStringLiteral("..."));
    EXPECT_EQ(m_list->CellToolTip(m_model.index(1, kColumnSize)), QString()) << "an empty cell";
    // Exactly 75 characters is the longest text that is left whole.
    EXPECT_EQ(FileListToolTipText(QString(75, u'y')), QString(75, u'y'));

    // The view answers a tool-tip request over the cut cell.
    m_list->show();
    const QRect cell = m_list->visualRect(m_model.index(1, kColumnName));
    // Sent to the viewport and not to the list, as a scroll area gets the mouse and tool-tip
    // events of its cells there. The event needs the position both within the viewport and on the
    // screen.
    QHelpEvent help(QEvent::ToolTip, cell.center(), m_list->viewport()->mapToGlobal(cell.center()));
    EXPECT_TRUE(QApplication::sendEvent(m_list->viewport(), &help));
}

TEST_F(ShellListCtrlTest, TakesTheRowsModelThroughThePlainViewCallAndShowsTheSortArrow)
{
    CFileListModel other;
    // Calls through the base class to show that setModel, which is virtual, does the same work as
    // SetFileListModel: the model is taken over and the delegate installed.
    QTableView* view = m_list.get();
    view->setModel(&other);
    EXPECT_EQ(m_list->FileListModel(), &other);
    ASSERT_NE(m_list->Delegate(), nullptr);
    EXPECT_EQ(m_list->itemDelegate(), m_list->Delegate());

    // The header is not touched here; the arrow has to follow from the model's change of sort
    // column alone.
    other.SetSortColumn(kColumnSize, false, false, true);
    EXPECT_TRUE(m_list->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(m_list->horizontalHeader()->sortIndicatorSection(), kColumnSize);
    EXPECT_EQ(m_list->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    other.SetSortColumn(kColumnSize, true, true, true);
    EXPECT_EQ(m_list->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder) << "toggled";
    // The local model dies at the end of this body, before the fixture's members, so the view that
    // uses it has to go first.
    m_list.reset();
}

TEST_F(ShellListCtrlTest, IconsAreLookedUpForTheRowsThatAreDrawnOnly)
{
    QStringList names;
    for (int i = 0; i < 2000; ++i)
        names << QStringLiteral("photo %1.jpg").arg(i);
    names[1] = QStringLiteral("notes.txt");
    AddListRows(m_model, names);
    // Read, changed and set back as a whole, so the other parameters keep their values.
    FillParams params = m_model.GetFillParams();
    params.showIcons = true;
    m_model.SetFillParams(params);
    m_list->show();
    // Grabbing paints the viewport at once, and the lookup of icons happens during that painting.
    m_list->viewport()->grab();
    GrabPicture(*m_list, QStringLiteral("filelist-icons"));
    const int drawn = m_list->Delegate()->CachedIconCount();
    EXPECT_GT(drawn, 0);
    // The list is 300 pixels high and shows a small part of the 2000 rows; a lookup for each row
    // would give a count far above this limit.
    EXPECT_LT(drawn, 100);
}

TEST_F(ShellListCtrlTest, InPlaceRenamingOfTheNameCell)
{
    AddListRows(m_model, {QStringLiteral("holiday.photo.JPG"), QStringLiteral("b.txt")});
    m_list->show();
    QSignalSpy edited(m_list.get(), &CShellListCtrl::LabelEdited);

    m_list->setCurrentIndex(m_model.index(0, kColumnName));
    QTest::keyClick(m_list.get(), Qt::Key_F2);
    QLineEdit* editor = m_list->LabelEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("holiday.photo.JPG"));
    // The split is at the last dot, so the earlier dot in "holiday.photo.JPG" belongs to the
    // selected part.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("holiday.photo")) << "the extension stays unselected";
    // Typing replaces the selection and leaves the rest, so "sea" gives "sea.JPG".
    QTest::keyClicks(editor, QStringLiteral("sea"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toInt(), 0);
    EXPECT_EQ(edited[0][1].toString(), QStringLiteral("sea.JPG"));
    EXPECT_EQ(m_list->LabelEditor(), nullptr);

    // Escape, or the name left as it was, ends the edit without a rename.
    ASSERT_TRUE(m_list->EditLabel(1));
    // The text is really changed before Escape, so the missing signal shows that the edit was
    // thrown away.
    QTest::keyClicks(m_list->LabelEditor(), QStringLiteral("x"));
    QTest::keyClick(m_list->LabelEditor(), Qt::Key_Escape);
    EXPECT_EQ(m_list->LabelEditor(), nullptr);
    ASSERT_TRUE(m_list->EditLabel(1));
    QTest::keyClick(m_list->LabelEditor(), Qt::Key_Return);
    // Still the one signal from the first rename; neither of the two later edits added to it.
    EXPECT_EQ(edited.count(), 1);
    // There are just two rows, and a row outside the model is refused without an editor.
    EXPECT_FALSE(m_list->EditLabel(7));
}

TEST(FileListCellColourTest, ChangedValuesAndStatusGetTheirColours)
{
    const FileListDrawOptions light;
    const FileListDrawOptions dark = FileListDrawOptions::Dark();
    // An unusual colour that stands for the normal text colour; getting it back means that the
    // cell has no colour of its own.
    const QColor base(1, 2, 3);
    struct Case
    {
        const char* what;
        std::function<void(ListItemData&)> set;
        int column;
        // Held by reference, so both option sets have to outlive the table of cases.
        const FileListDrawOptions& options;
        QColor expected;
    };
    // Each case sets flags on a fresh row and asks for the colour of one column. A flag colours
    // its own column only: a changed name leaves the Name and Size cells at the base colour.
    // Location gets the changed colour even on an untouched row.
    const std::vector<Case> cases = {
        {"unchanged new name", [](ListItemData&) {}, kColumnNewName, light, base},
        {"changed new name", [](ListItemData& r) { r.nameChanged = true; }, kColumnNewName, light, light.colourChanged},
        {"invalid new name",
         [](ListItemData& r) {
             r.nameChanged = true;
             r.newNameInvalid = true;
         },
         kColumnNewName, light, light.colourInvalid},
        {"sub-folders, light",
         [](ListItemData& r) {
             r.nameChanged = true;
             r.newNameHasBackslash = true;
         },
         kColumnNewName, light, QColor(0, 0, 0xFF)},
        {"sub-folders, dark",
         [](ListItemData& r) {
             r.nameChanged = true;
             r.newNameHasBackslash = true;
         },
         kColumnNewName, dark, QColor(0x56, 0x9C, 0xD6)},
        {"new name that another row has too",
         [](ListItemData& r) {
             // Two rules apply to this row, and the duplicate wins: the cell gets the invalid
             // colour, not the one for sub-folders.
             r.nameChanged = true;
             r.newNameHasBackslash = true;
             r.newNameDuplicate = true;
         },
         kColumnNewName, dark, dark.colourInvalid},
        {"new name too long",
         [](ListItemData& r) {
             r.nameChanged = true;
             r.newNameTooLong = true;
         },
         kColumnNewName, light, light.colourInvalid},
        {"name column never", [](ListItemData& r) { r.nameChanged = true; }, kColumnName, light, base},
        {"created", [](ListItemData& r) { r.createdChanged = true; }, kColumnCreated, light, light.colourChanged},
        {"modified", [](ListItemData& r) { r.modifiedChanged = true; }, kColumnModified, light, light.colourChanged},
        {"accessed", [](ListItemData& r) { r.accessedChanged = true; }, kColumnAccessed, light, light.colourChanged},
        {"time taken from a time", [](ListItemData& r) { r.timeTakenSource = 2; }, kColumnTimeTaken, light,
         light.colourChanged},
        {"attributes", [](ListItemData& r) { r.attributesChanged = true; }, kColumnAttributes, light,
         light.colourChanged},
        {"location always", [](ListItemData&) {}, kColumnLocation, light, light.colourChanged},
        {"status success", [](ListItemData& r) { r.status = 1; }, kColumnStatus, light, light.colourChanged},
        {"status failure", [](ListItemData& r) { r.status = 3; }, kColumnStatus, light, light.colourInvalid},
        {"size never", [](ListItemData& r) { r.nameChanged = true; }, kColumnSize, light, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new row for each case, so no flag is carried over from the one before.
        ListItemData row;
        c.set(row);
        EXPECT_EQ(FileListCellColour(row, c.column, base, c.options), c.expected);
    }
}

/// Counts the pixels of `colour` inside `rect` of `image`.
int CountPixels(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    // The bounds are inclusive, because bottom() and right() of a QRect name the last pixel inside
    // it.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // Only exact matches count. Pixels at the edge of a letter, where text and background
            // are mixed, are left out.
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++count;
        }
    }
    return count;
}

TEST_F(ShellListCtrlTest, DiffColoursOfARow)
{
    // The second row keeps its name and shows that the colours stay off rows without a change.
    AddListRows(m_model, {QStringLiteral("IMG_0001.JPG"), QStringLiteral("same.txt")});
    ItemUpdate update;
    update.newName = QStringLiteral("2020 0001.jpg");
    m_model.UpdateItem(0, update);
    m_list->show();
    const FileListDrawOptions options = m_list->DrawOptions();

    struct Pixels
    {
        int nameInserted, nameDeleted, newInserted, newDeleted;
    };
    // Paints the list in its current state and counts both background colours in the two name
    // cells of the first row. The second row is checked on each call too, so every display mode is
    // covered.
    const auto measure = [&](const char* picture) {
        m_list->viewport()->repaint();
        const QImage image = m_list->viewport()->grab().toImage();
        GrabPicture(*m_list, QString::fromLatin1(picture));
        const QRect name = m_list->visualRect(m_model.index(0, kColumnName));
        const QRect newName = m_list->visualRect(m_model.index(0, kColumnNewName));
        // The rectangle spans from one name cell to the other, including whatever columns stand
        // between them.
        const QRect plainRow = m_list->visualRect(m_model.index(1, kColumnName))
                                   .united(m_list->visualRect(m_model.index(1, kColumnNewName)));
        EXPECT_EQ(CountPixels(image, plainRow, options.colourInsertedBackground) +
                      CountPixels(image, plainRow, options.colourDeletedBackground),
                  0)
            << "an unchanged row is plain";
        return Pixels{CountPixels(image, name, options.colourInsertedBackground),
                      CountPixels(image, name, options.colourDeletedBackground),
                      CountPixels(image, newName, options.colourInsertedBackground),
                      CountPixels(image, newName, options.colourDeletedBackground)};
    };

    // Removed characters marked in Name, added ones in New Name.
    Pixels pixels = measure("filelist-diff");
    // "IMG_" is gone from the new name and "2020 " is added, so each cell has something to mark in
    // its own colour and nothing in the other.
    EXPECT_EQ(pixels.nameInserted, 0);
    EXPECT_GT(pixels.nameDeleted, 0);
    EXPECT_GT(pixels.newInserted, 0);
    EXPECT_EQ(pixels.newDeleted, 0);

    // Changes in the new name only: Name is plain, New Name shows both.
    m_model.SetShowChangesInNewNameOnly(true);
    pixels = measure("filelist-diff-newnameonly");
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(pixels.nameInserted + pixels.nameDeleted, 0);
    EXPECT_GT(pixels.newInserted, 0);
    EXPECT_GT(pixels.newDeleted, 0);

    // Highlighting off: both plain, and the row's diff is dropped.
    m_model.SetShowChangesInNewNameOnly(false);
    m_model.SetHighlightNameChanges(false);
    pixels = measure("filelist-diff-off");
    EXPECT_EQ(pixels.nameInserted + pixels.nameDeleted + pixels.newInserted + pixels.newDeleted, 0);
    // Goes beyond the picture: the stored diff itself must be gone, not merely left undrawn.
    EXPECT_EQ(m_model.ItemData(0)->DiffCache(), nullptr);
}

TEST_F(ShellListCtrlTest, BoldHighlightDrawsTheChangedCharactersInTheirColours)
{
    AddListRows(m_model, {QStringLiteral("abc.txt")});
    ItemUpdate update;
    // "XYZW" is put in between "ab" and "c", so the new name has inserted characters and no
    // deleted ones.
    update.newName = QStringLiteral("abXYZWc.txt");
    m_model.UpdateItem(0, update);
    FileListDrawOptions options = m_list->DrawOptions();
    options.highlightBold = true;
    // With the background off, the text colour is the only mark of an inserted character.
    options.highlightBackground = false;
    // A colour chosen for this test, so that pixels of it can be put down to the inserted letters.
    options.colourInsertedText = QColor(0x12, 0x34, 0xEE);
    m_list->SetDrawOptions(options);
    m_list->show();
    m_list->viewport()->repaint();
    const QImage image = m_list->viewport()->grab().toImage();
    GrabPicture(*m_list, QStringLiteral("filelist-diff-bold"));
    const QRect newName = m_list->visualRect(m_model.index(0, kColumnNewName));
    // One pixel that a letter covers fully is enough; how many there are depends on the font.
    EXPECT_GT(CountPixels(image, newName, options.colourInsertedText), 0);
    EXPECT_EQ(CountPixels(image, newName, options.colourInsertedBackground), 0);
}

} // namespace

// The settings section keeps the layout: read back in one go, each name gets its stored value or,
// without one, its own default.
TEST(ProfileColumnLayoutStoreTest, ReadsStoredValuesAndDefaultsOfTheOthers)
{
    // Writes with one store and reads with a second one of the same section, so the values have to
    // pass through the settings and not through the object.
    CProfileColumnLayoutStore store(QStringLiteral("Column Layout Test"));
    store.WriteInt(QStringLiteral("Column 0"), 3);
    store.WriteInt(QStringLiteral("Name Width"), 250);
    // Asks in another order than the values were written and leaves a gap in the middle: 250 and 3
    // are stored, while Size Width falls back to its own default of 60. Each result stands at the
    // index of its name.
    const std::vector<int> values =
        CProfileColumnLayoutStore(QStringLiteral("Column Layout Test"))
            .ReadInts({QStringLiteral("Name Width"), QStringLiteral("Size Width"), QStringLiteral("Column 0")},
                      {100, 60, 0});
    EXPECT_EQ(values, (std::vector<int>{250, 60, 3}));
    // Another default than the 60 above: getting 61 shows that the earlier read did not store its
    // default. Size Width must therefore stay unwritten in this section.
    EXPECT_EQ(store.ReadInt(QStringLiteral("Size Width"), 61), 61);
}
