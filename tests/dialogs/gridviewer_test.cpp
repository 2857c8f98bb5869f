// The frame the grid viewers share, through the rename-pairs viewer over pairs imported from a
// file: sorting, finding, copying, the width buttons, and the widths and placement kept between runs.

#include "dialogs/gridtexttable.h"
#include "dialogs/renamepairsdlg.h"
#include "dialogtestsupport.h"
#include "engine/renamepairs.h"

#include "app/syregkey.h"
#include "controls/xhtmlstatickvn.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{

class GridViewerTest : public DialogTest
{
protected:
    /// Imports the pairs `lines` from a file and opens the viewer over them.
    void Open(const QByteArray& lines, const QString& fileName = QStringLiteral("pairs.txt"))
    {
        const QString path = WriteFile(fileName, lines);
        const Result<int> read = pairs.ReadRenamePairsFile(path);
        ASSERT_TRUE(read);
        pairs.renamePairsPath = path; // kept by the main window
        dialog = std::make_unique<CRenamePairsDlg>();
        dialog->SetPairs(pairs.renamePairs, pairs.renamePairsPath, pairs.renamePairsEncoding);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QString Cell(int row, int column) const { return dialog->Model()->Text(row, column); }
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int r = 0; r < dialog->Model()->rowCount(); ++r)
            texts.append(Cell(r, column));
        return texts;
    }
    QModelIndex Current() const { return dialog->Grid()->selectionModel()->currentIndex(); }
    void Select(int row, int column)
    {
        dialog->Grid()->selectionModel()->setCurrentIndex(dialog->Model()->index(row, column),
                                                          QItemSelectionModel::ClearAndSelect);
    }
    void Find(const QString& text)
    {
        dialog->FindEdit()->setText(text);
        dialog->OnFind();
    }
    static QString Stored(const QString& section, const QString& value)
    {
        CSYRegKey key;
        key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + u'\\' + section);
        QString text;
        key.ReadText(value, text, 1000);
        return text;
    }
    static void Store(const QString& section, const QString& value, const QString& text)
    {
        CSYRegKey key;
        key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + u'\\' + section);
        ASSERT_EQ(key.WriteString(value, text), kRegSuccess);
    }

    CRenamePairs pairs;
    std::unique_ptr<CRenamePairsDlg> dialog;
};

} // namespace

TEST(GridTextTableTest, CellsInsideTheSizeOnly)
{
    GridTextTable table;
    table.Resize(2, 2);
    EXPECT_TRUE(table.SetCell(1, 1, QStringLiteral("x")));
    EXPECT_FALSE(table.SetCell(2, 0, QStringLiteral("y")));
    EXPECT_FALSE(table.SetCell(0, -1, QStringLiteral("y")));
    table.Resize(3, 1); // drops the second column, adds an empty row
    EXPECT_EQ(table.GetCell(1, 1), QString());
    EXPECT_EQ(table.GetCell(2, 0), QString());
    EXPECT_EQ(table.RowCount(), 3);
    table.Resize(3, 2);
    EXPECT_EQ(table.GetCell(1, 1), QString()); // a dropped cell comes back empty
}

TEST_F(GridViewerTest, ShowsThePairsTheirTotalAndTheFileLine)
{
    Open("Photo 1.JPG|Holiday 1.jpg\nIMG_2.jpg|海滩.jpg\nphoto 1.jpg|Later.jpg\n", QStringLiteral("a<b>&c.txt"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("214"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("重命名对"));
    EXPECT_EQ(dialog->Grid()->objectName(), QStringLiteral("1342"));
    EXPECT_EQ(dialog->CloseButton()->objectName(), QStringLiteral("1343"));
    EXPECT_EQ(dialog->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("原名称（不区分大小写）"));
    EXPECT_EQ(dialog->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("新名称（区分大小写）"));
    // Old names differing only in case are one key; the rows come in key order.
    EXPECT_EQ(Column(0), QStringList({"img_2.jpg", "photo 1.jpg"}));
    EXPECT_EQ(Column(1), QStringList({"海滩.jpg", "Later.jpg"}));
    EXPECT_EQ(dialog->TotalLabel()->text(), QStringLiteral("总数：2"));
    // The file's name is outside text: shown as written, never read as markup.
    EXPECT_TRUE(dialog->FileLine()->isVisible());
    EXPECT_EQ(dialog->FileLine()->WindowText(),
              QStringLiteral("<b>File: </b>") + PathOf("a&lt;b&gt;&amp;c.txt") + QStringLiteral("  [<i> ANSI </i>]"));
    GrabPicture(*dialog, QStringLiteral("renamepairsdlg"));
}

TEST_F(GridViewerTest, ALongPathIsShortenedAndKeepsItsEncodingTag)
{
    const QString deep = QStringLiteral("one/two/three/four/five/six/seven/eight/nine/ten/eleven/twelve/thirteen");
    Open("\xEF\xBB\xBF"
         "a|b\n",
         deep + QStringLiteral("/pairs.txt"));
    const QString line = dialog->FileLineText();
    EXPECT_TRUE(line.contains(QStringLiteral("/.../"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("/pairs.txt  [<i> UTF-8 </i>]"))) << line.toStdString();
    EXPECT_LE(line.size() - QStringLiteral("<b>File: </b>  [<i> UTF-8 </i>]").size(), 90);
}

TEST_F(GridViewerTest, HeaderClicksSortByCodeUnitsAndBack)
{
    Open("b|x\nB2|Y\na|y\nc|X\n10|z\n9|Z\n");
    QHeaderView* header = dialog->Grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(1), QStringList({"X", "Y", "Z", "x", "y", "z"})); // capitals first
    EXPECT_EQ(Column(0), QStringList({"c", "b2", "9", "b", "a", "10"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(1), QStringList({"z", "y", "x", "Z", "Y", "X"}));
    // Numbers sort as characters; no column got selected by the clicks.
    dialog->Model()->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(Column(0), QStringList({"10", "9", "a", "b", "b2", "c"}));
    EXPECT_TRUE(dialog->Grid()->selectionModel()->selectedIndexes().isEmpty());
    // The current cell follows its row through a sort.
    Select(4, 1); // "b2" → "Y"
    dialog->Model()->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Cell(Current().row(), 0), QStringLiteral("b2"));
}

TEST_F(GridViewerTest, FindGoesCellByCellAndWrapsOnce)
{
    Open("apple|pie\nbanana|apple cake\ncherry|tart\ndate|APPLE\n");
    // rows: apple|pie, banana|apple cake, cherry|tart, date|APPLE
    Find(QStringLiteral("   "));
    EXPECT_TRUE(dialog->Grid()->selectionModel()->selectedIndexes().isEmpty()); // blanks only: nothing
    Find(QStringLiteral("  ApPlE "));
    EXPECT_EQ(Current(), dialog->Model()->index(0, 0));
    dialog->OnFind();
    EXPECT_EQ(Current(), dialog->Model()->index(1, 1));
    dialog->OnFind();
    EXPECT_EQ(Current(), dialog->Model()->index(3, 1));
    dialog->OnFind(); // past the end: once more from the top
    EXPECT_EQ(Current(), dialog->Model()->index(0, 0));
    // A match in the last column: the next search starts at column 0 of the next row.
    Find(QStringLiteral("a"));
    Select(1, 1);
    dialog->OnFind();
    EXPECT_EQ(Current(), dialog->Model()->index(2, 1)); // "tart"
    Find(QStringLiteral("no such text"));
    EXPECT_TRUE(dialog->Grid()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(GridViewerTest, EnterSearchesAndOnlyTheFocusedCloseButtonCloses)
{
    Open("one|two\nthree|four\n");
    dialog->activateWindow();
    dialog->FindEdit()->setFocus();
    dialog->FindEdit()->setText(QStringLiteral("four"));
    QTest::keyClick(dialog->FindEdit(), Qt::Key_Return);
    EXPECT_SOON_EQ(Current(), dialog->Model()->index(1, 1));
    EXPECT_TRUE(dialog->isVisible());
    dialog->Grid()->setFocus();
    QTest::keyClick(dialog->Grid(), Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    dialog->CloseButton()->setFocus();
    QTest::keyClick(dialog->CloseButton(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(GridViewerTest, CopiesTheSelectedCellsFromTheMenu)
{
    Open("a|1\nb|2\nc|3\n");
    QItemSelectionModel* selection = dialog->Grid()->selectionModel();
    selection->select(QItemSelection(dialog->Model()->index(1, 0), dialog->Model()->index(2, 1)),
                      QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->clear();
    // Choose the menu's one item as the user would.
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Copy Selection"));
        menu->actions()[0]->trigger();
        menu->close();
    });
    dialog->ShowCopyMenu(dialog->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("b\t2\nc\t3\n"));
    // Two separate cells: the cells between them stay empty.
    selection->select(dialog->Model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    selection->select(dialog->Model()->index(2, 1), QItemSelectionModel::Select);
    EXPECT_EQ(dialog->SelectionText(), QStringLiteral("a\t\n\t\n\t3\n"));
}

TEST_F(GridViewerTest, FitFillsTheWidthWithNoColumnUnderTwentyPixels)
{
    Open("a|b\n");
    QTableView* grid = dialog->Grid();
    const int client = grid->viewport()->width();
    for (const int start : {client * 2, 30}) {
        SCOPED_TRACE(start);
        grid->setColumnWidth(0, start);
        grid->setColumnWidth(1, start);
        dialog->FitButton()->click();
        EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), client);
        EXPECT_GE(grid->columnWidth(0), 20);
    }
    // Columns that can no longer shrink: the last ends at 20.
    dialog->resize(120, dialog->height());
    (void)QTest::qWaitFor([&] { return grid->viewport()->width() < client; });
    grid->setColumnWidth(0, 2000);
    grid->setColumnWidth(1, 10);
    dialog->OnFitColumns();
    EXPECT_EQ(grid->columnWidth(1), 20);
    EXPECT_GE(grid->columnWidth(0), 20);
}

TEST_F(GridViewerTest, ColumnWidthsAndPlacementAreKeptBetweenRuns)
{
    struct Case
    {
        const char* stored;
        bool restored; // both widths taken from the stored text
        int first;     // -1: the width is whatever the grid decides
    };
    const Case cases[] = {
        {"311,322", true, 311},   {" 311, 322", true, 311}, // blanks may precede a number
        {"311 ,322", false, -1},                            // but not a comma
        {"311,322,7", true, 311},                           // numbers after the second are ignored
        {"w=311,322", false, -1}, {"311", false, -1},
        {"-5,322", true, -1}, // a negative width leaves that column alone
        {"20,20", false, -1}, // too narrow for the texts shown now: fitted to them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(QStringLiteral("Settings"), QStringLiteral("renp_cols"), QString::fromLatin1(c.stored));
        Open("a|b\n");
        QTableView* grid = dialog->Grid();
        if (c.restored) {
            EXPECT_EQ(grid->columnWidth(1), 322);
            if (c.first >= 0) {
                EXPECT_EQ(grid->columnWidth(0), c.first);
            }
        } else {
            EXPECT_EQ(grid->columnWidth(1), dialog->FittedWidth(1, 49));
        }
        grid->setColumnWidth(0, 140);
        grid->setColumnWidth(1, 150);
        dialog->CloseButton()->click();
        dialog.reset();
        EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("renp_cols")), QStringLiteral("140,150"));
    }
    // The placement comes back with the next run.
    Open("a|b\n");
    dialog->setGeometry(70, 80, 610, 330);
    const QRect before = dialog->geometry();
    dialog->reject();
    dialog.reset();
    EXPECT_FALSE(Stored(QStringLiteral("Rename-Pairs Window"), QStringLiteral("WindowPlacement")).isEmpty());
    Open("a|b\n");
    EXPECT_EQ(dialog->size(), before.size());
}

TEST_F(GridViewerTest, ResetSizesTheColumnsOverAllRows)
{
    QByteArray lines;
    for (int i = 0; i < 80; ++i)
        lines += "k" + QByteArray::number(i) + "|v\n";
    lines += "zzzz-the-longest-key-of-all-sits-in-the-last-row|v\n";
    Open(lines);
    dialog->Grid()->setColumnWidth(0, 25);
    dialog->ResetButton()->click();
    const int wide = dialog->Grid()->columnWidth(0);
    EXPECT_EQ(wide, dialog->FittedWidth(0, 1000));
    EXPECT_GT(wide, dialog->FittedWidth(0, 49)); // the first 50 rows alone would be narrower
}
