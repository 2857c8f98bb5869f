// The multiple-values editor: values split into rows, edited, and joined back so that each value
// survives the round trip.

#include "dialogs/dialogtwolists.h"
#include "dialogtestsupport.h"
#include "modaldriver.h"

#include "controls/programmessagebox.h"
#include "toolkit/textpositions.h"

#include "controls/xhtmlstatickvn.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace
{

// Tests either call InitDialog() to fill the grid without a window, or show() where they need
// focus, keys or visibility; show() fills the grid as well. Inputs have to be set before either
// call, and outputs are read after OK.
class DialogTwoListsTest : public DialogTest
{
protected:
    /// An editor set up as one of the panels opens it.
    static std::unique_ptr<CDialogTwoLists> Make(const QString& title, const QString& separator, bool one,
                                                 bool tokenize, const QString& quote)
    {
        auto dialog = std::make_unique<CDialogTwoLists>();
        dialog->title = title;
        dialog->firstHeader = QStringLiteral("First");
        dialog->secondHeader = QStringLiteral("Second");
        dialog->separator = separator;
        dialog->oneColumn = one ? 1 : 0;
        dialog->tokenize = tokenize ? 1 : 0;
        dialog->quote = quote;
        return dialog;
    }
    // One column separated by blanks, with empty pieces dropped. A value that holds a blank needs
    // the quote character to stay whole.
    static std::unique_ptr<CDialogTwoLists> Filters()
    {
        return Make(QStringLiteral("Filters (12)"), QStringLiteral(" "), true, true, QStringLiteral("\""));
    }
    // Two columns matched by position, so empty pieces must be kept. There is no quote character.
    static std::unique_ptr<CDialogTwoLists> Replace()
    {
        return Make(QStringLiteral("Replace (3)"), QStringLiteral("|"), false, false, QString());
    }
    static QStringList Rows(const CDialogTwoLists& dialog, int column)
    {
        QStringList texts;
        for (int r = 0; r < dialog.Grid()->rowCount(); ++r) {
            const QTableWidgetItem* item = dialog.Grid()->item(r, column);
            texts.append(item ? item->text() : QString());
        }
        // The grid has spare empty rows at its end, which are cut here. Empty rows between values
        // stay, because they show that positions are kept.
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }
    static void Set(CDialogTwoLists& dialog, int row, int column, const QString& text)
    {
        // The grid takes ownership of the new item and deletes the one it replaces.
        dialog.Grid()->setItem(row, column, new QTableWidgetItem(text));
    }
};

} // namespace

TEST_F(DialogTwoListsTest, MasksWithBlanksAndQuotesSurviveTheRoundTrip)
{
    auto dialog = Filters();
    dialog->firstInput = QStringLiteral("*.jpg \"my file*\" *.png");
    dialog->InitDialog();
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"*.jpg", "my file*", "*.png"}));
    EXPECT_EQ(dialog->Grid()->columnCount(), 1);
    // Linux names may hold quotes: a value with one is quoted and its quotes doubled.
    Set(*dialog, 3, 0, QStringLiteral("say \"hi\".txt"));
    Set(*dialog, 4, 0, QStringLiteral("a\"b"));
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The value say "hi".txt gets outer quotes and its inner ones doubled. "*.jpg" needs no quotes
    // and stays bare.
    EXPECT_EQ(dialog->firstOutput, QStringLiteral("*.jpg \"my file*\" *.png \"say \"\"hi\"\".txt\" \"a\"\"b\""));
    EXPECT_EQ(dialog->valueCount, 5);

    // A second editor reads the first one's output, so writing and splitting are checked against
    // each other.
    auto again = Filters();
    again->firstInput = dialog->firstOutput;
    again->InitDialog();
    EXPECT_EQ(Rows(*again, 0), QStringList({"*.jpg", "my file*", "*.png", "say \"hi\".txt", "a\"b"}));
}

TEST_F(DialogTwoListsTest, PairsKeepTheirPositionsAndEmptyFirstCellsDrop)
{
    auto dialog = Replace();
    // Four pieces, the third empty, against two pieces in the second list: the rows are a-1, b-2,
    // an empty one and c without a partner.
    dialog->firstInput = QStringLiteral("a|b||c");
    dialog->secondInput = QStringLiteral("1|2");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Replace (3)"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("1389"))->text(), QStringLiteral("Replace (3)"));
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(Rows(*dialog, 1), QStringList({"1", "2"}));
    // The row with an empty first cell is not counted.
    EXPECT_EQ(dialog->CountLine()->WindowText(), QStringLiteral("Items: 3"));
    GrabPicture(*dialog, QStringLiteral("dialogtwolists"));
    // First row without a second value: the second output starts with the separator.
    Set(*dialog, 0, 1, QString());
    Set(*dialog, 1, 1, QStringLiteral("two"));
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    // The empty third row is dropped on OK, so c moves up to third place.
    EXPECT_EQ(dialog->firstOutput, QStringLiteral("a|b|c"));
    // Three pieces, two of them empty, so that "two" still belongs to b and the list is as long as
    // the first.
    EXPECT_EQ(dialog->secondOutput, QStringLiteral("|two|"));
    EXPECT_EQ(dialog->valueCount, 3);
}

TEST_F(DialogTwoListsTest, CaseExceptionsDropEmptyPiecesAndCancelGivesNothing)
{
    auto dialog = Make(QStringLiteral("Case (4)"), QStringLiteral(":"), true, true, QString());
    // The doubled and the trailing colon would each give an empty piece; with tokenize set neither
    // becomes a row.
    dialog->firstInput = QStringLiteral("USA::UK:");
    dialog->show();
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"USA", "UK"}));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The output fields are filled by OK only, so a cancelled editor leaves nothing to take over.
    EXPECT_TRUE(dialog->firstOutput.isEmpty());
}

TEST_F(DialogTwoListsTest, AValueHoldingTheSeparatorComesBackWhole)
{
    // "a|b" -> X and c -> Y used to be saved as "a|b|c" and "X|Y": read back as a -> X, b -> Y, c -> "".
    auto dialog = Replace();
    dialog->InitDialog();
    Set(*dialog, 0, 0, QStringLiteral("a|b"));
    Set(*dialog, 0, 1, QStringLiteral("X"));
    Set(*dialog, 1, 0, QStringLiteral("c"));
    Set(*dialog, 1, 1, QStringLiteral("Y|Z"));
    // The value is d\|e: a backslash directly before a separator, both part of the text, must not
    // be mistaken for the editor's own marking.
    Set(*dialog, 2, 0, QStringLiteral("d\\|e"));
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->valueCount, 3);
    // As the engine splits the panel's fields.
    QStringList searches;
    QStringList replacements;
    SplitToArray(dialog->firstOutput, searches, QStringLiteral("|"));
    SplitToArray(dialog->secondOutput, replacements, QStringLiteral("|"));
    EXPECT_EQ(searches, QStringList({"a|b", "c", "d\\|e"}));
    // The third row has no replacement, but its empty piece is written so that both lists have
    // three entries.
    EXPECT_EQ(replacements, QStringList({"X", "Y|Z", ""}));

    auto again = Replace();
    again->firstInput = dialog->firstOutput;
    again->secondInput = dialog->secondOutput;
    again->InitDialog();
    EXPECT_EQ(Rows(*again, 0), QStringList({"a|b", "c", "d\\|e"}));
    // Two entries here, since Rows() cuts the empty cell at the end.
    EXPECT_EQ(Rows(*again, 1), QStringList({"X", "Y|Z"}));
}

TEST_F(DialogTwoListsTest, AValueThatCannotBeSavedWholeIsRefusedNamingItsRow)
{
    struct Case
    {
        const char* label;
        bool caseUse;
        QStringList firsts;
        QString message;
    };
    // Two ways a value can be spoiled by saving. The colon would split "A:B" into two exceptions,
    // and a backslash at the end of x would stand before the separator and join x with y. The
    // message counts rows from 1.
    const Case cases[] = {
        {"a case exception with a colon",
         true,
         {"USA", "A:B"},
         QStringLiteral(u"第 2 行的值“A:B”含有分隔符“:”，无法保存。请删除该字符。")},
        {"a backslash before the next value",
         false,
         {"x\\", "y"},
         QStringLiteral(u"第 1 行的值“x\\”以反斜杠结尾，保存后会与下一个值连在一起。请修改该值。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto dialog =
            c.caseUse ? Make(QStringLiteral("Case (4)"), QStringLiteral(":"), true, true, QString()) : Replace();
        dialog->show();
        for (int r = 0; r < c.firsts.size(); ++r)
            Set(*dialog, r, 0, c.firsts[r]);
        ModalDriver driver;
        driver.Box(kIdOk);
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
        // Makes sure the prepared answer was really used, so a box did appear.
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.boxTexts, QStringList{c.message});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // Nothing is written when one value is refused, not even the good ones.
        EXPECT_TRUE(dialog->firstOutput.isEmpty());
    }
    // The same backslash on the last value has nothing to swallow.
    auto dialog = Replace();
    dialog->InitDialog();
    Set(*dialog, 0, 0, QStringLiteral("y"));
    Set(*dialog, 1, 0, QStringLiteral("x\\"));
    dialog->OnOK();
    // At the end of the list no separator follows the backslash, so it is saved as it is.
    EXPECT_EQ(dialog->firstOutput, QStringLiteral("y|x\\"));
}

TEST_F(DialogTwoListsTest, RowButtonsMoveDeleteAndStopAtTheLimit)
{
    auto dialog = Replace();
    dialog->firstInput = QStringLiteral("a|b|c");
    dialog->secondInput = QStringLiteral("1|2|3");
    dialog->show();
    QTableWidget* grid = dialog->Grid();
    auto press = [&](const char* id) { dialog->findChild<QToolButton*>(QLatin1String(id))->click(); };
    // The second column is current, to show that the move buttons work on the whole row.
    grid->setCurrentCell(0, 1);
    press("1387"); // up at the top: nothing
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"a", "b", "c"}));
    press("1388"); // down: both cells move, the current cell follows
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"b", "a", "c"}));
    EXPECT_EQ(Rows(*dialog, 1), QStringList({"2", "1", "3"}));
    EXPECT_EQ(grid->currentRow(), 1);
    // The last grid row, which is a spare empty one and not the row of "c".
    grid->setCurrentCell(grid->rowCount() - 1, 0);
    press("1388"); // down at the bottom: nothing
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"b", "a", "c"}));
    grid->setCurrentCell(1, 0);
    press("1386"); // delete "a"
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"b", "c"}));
    EXPECT_EQ(dialog->CountLine()->WindowText(), QStringLiteral("Items: 2"));
    // The current row moves up to 0 after row 1 is deleted, and the insert below depends on that.
    EXPECT_EQ(grid->currentRow(), 0);
    // Insert before the current row; add at the end; neither beyond 999 rows with the header.
    QTest::keyClick(grid, Qt::Key_Insert);
    // The new row goes in before the current one, which was row 0.
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"", "b", "c"}));
    const int before = grid->rowCount();
    press("1391");
    EXPECT_EQ(grid->rowCount(), before + 1);
    EXPECT_EQ(grid->currentRow(), before);
    // 998 grid rows plus the header make the limit of 999, so neither adding nor inserting may
    // change the count.
    grid->setRowCount(998);
    press("1391");
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(grid->rowCount(), 998);
    EXPECT_EQ(dialog->GridRowCount(), 999);
}

TEST_F(DialogTwoListsTest, PasteFillsCellsFromTheCurrentOneAndCountsThem)
{
    auto dialog = Replace();
    dialog->show();
    // The grid starts with ten rows. Pasting three lines from row 8 needs rows 8 to 10, one more
    // than there are.
    dialog->Grid()->setCurrentCell(8, 0);
    // Tabs separate the columns and line feeds the rows. The final line feed must not add an empty
    // row.
    QApplication::clipboard()->setText(QStringLiteral("x\t1\ny\t2\nz\t3\n"));
    dialog->Grid()->setFocus();
    QTest::keySequence(dialog->Grid(), QKeySequence::Paste);
    EXPECT_EQ(dialog->Grid()->rowCount(), 11); // grown by one row for "z"
    // The eight empty rows before the pasted ones are skipped.
    EXPECT_EQ(Rows(*dialog, 0).mid(8), QStringList({"x", "y", "z"}));
    EXPECT_EQ(Rows(*dialog, 1).mid(8), QStringList({"1", "2", "3"}));
    EXPECT_EQ(dialog->CountLine()->WindowText(), QStringLiteral("Items: 3"));
}

TEST_F(DialogTwoListsTest, EnterEndsAnOpenEditFirstThenPressesOk)
{
    auto dialog = Filters();
    dialog->firstInput = QStringLiteral("a");
    dialog->show();
    dialog->activateWindow();
    // Keyboard focus needs an active window; without it focusWidget() below could not find the
    // cell editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTableWidget* grid = dialog->Grid();
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // Proves that F2 opened an editor, as otherwise the keys would go to the grid.
    ASSERT_NE(editor, grid);
    // Selects the old text, so that typing replaces "a" instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("b c"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is taken over by a queued call.
    (void)QTest::qWaitFor([&] { return Rows(*dialog, 0) == QStringList({"b c"}); });
    // The first Return only closed the cell editor; it must not reach the OK button as well.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Rows(*dialog, 0), QStringList({"b c"}));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The blank in the value is also the separator, so the output is quoted.
    EXPECT_EQ(dialog->firstOutput, QStringLiteral("\"b c\""));
}
