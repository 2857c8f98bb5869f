/*
 * Tests the list editor the way a caller uses it: fill in the public fields, call Prepare(), let
 * the user work, then read the fields again after accept(). While the dialog is open the changes
 * live in the list control, so the tests read rows from the control during editing and from
 * dialog.rows after closing. The row buttons act on the current row, which each test sets first
 * where it matters.
 */
#include "controls/programmessagebox.h"
#include "dialogs/dialoglist.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

namespace
{

void Click(CDialogList& dialog, const char* id)
{
    dialog.findChild<QToolButton*>(QString::fromLatin1(id))->click();
}

// Reads what the control shows now; dialog.rows does not follow until accept().
QStringList Rows(CDialogList& dialog)
{
    QStringList rows;
    for (int k = 0; k < dialog.List()->count(); ++k)
        rows << dialog.List()->ItemText(k);
    return rows;
}

} // namespace

TEST(DialogListTest, CriteriaOrderUseMovesRowsHidesEditingAndResets)
{
    CDialogList dialog;
    dialog.title = QStringLiteral("重命名标准顺序");
    dialog.label = QStringLiteral("顺序：");
    dialog.resetText = QStringLiteral("重置");
    dialog.description = QStringLiteral("更改并重新排列重命名标准的顺序。");
    dialog.rows = {QStringLiteral("名称 (2)"), QStringLiteral("表达式 (1)"), QStringLiteral("替换 (3)")};
    dialog.resetRows = {QStringLiteral("表达式 (1)"), QStringLiteral("名称 (2)"), QStringLiteral("替换 (3)")};
    dialog.editingAllowed = false;
    dialog.Prepare();
    // Shown before the visibility checks: a child of a hidden window is never visible, so they
    // would pass without proving anything.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("重命名标准顺序"));
    for (const char* id : {"1365", "1369", "1370"})
        EXPECT_FALSE(dialog.findChild<QToolButton*>(QString::fromLatin1(id))->isVisible()) << id;
    EXPECT_FALSE(dialog.findChild<QToolButton*>(QStringLiteral("1316"))->isVisible());
    // Hiding the buttons is not enough; the list itself must refuse to open an editor.
    dialog.List()->BeginEdit(0);
    EXPECT_FALSE(dialog.List()->IsEditing());

    dialog.List()->SetCurrentRow(2);
    // Moves the third row up one place, so it changes places with the second.
    Click(dialog, "1368");
    EXPECT_EQ(Rows(dialog),
              QStringList({QStringLiteral("名称 (2)"), QStringLiteral("替换 (3)"), QStringLiteral("表达式 (1)")}));
    GrabPicture(dialog, QStringLiteral("list_editor"));
    dialog.OnReset();
    EXPECT_EQ(Rows(dialog), dialog.resetRows);
    dialog.List()->SetCurrentRow(0);
    // Moves the first of the reset rows down one place. The selection goes with it, which is why
    // row 1 is reported after accept().
    Click(dialog, "1367");
    dialog.accept();
    EXPECT_EQ(dialog.rows,
              QStringList({QStringLiteral("名称 (2)"), QStringLiteral("表达式 (1)"), QStringLiteral("替换 (3)")}));
    EXPECT_EQ(dialog.selectedRow, 1);
    EXPECT_EQ(dialog.selectedText, QStringLiteral("表达式 (1)"));
}

TEST(DialogListTest, AddRefusedAtTheLimitAndAnEmptyNewRowIsDropped)
{
    CDialogList dialog;
    dialog.resetText = QStringLiteral("Remove All");
    dialog.maximumRows = 2;
    dialog.rows = {QStringLiteral("a"), QStringLiteral("b")};
    dialog.Prepare();
    dialog.show();
    {
        ModalDriver driver;
        // The list already holds its maximum of two rows, so the add button answers with a box
        // instead of a new row.
        driver.Box(kIdOk);
        Click(dialog, "1365");
        EXPECT_EQ(driver.boxTexts, QStringList{QStringLiteral("Max number of items reached: 2")});
    }
    EXPECT_EQ(Rows(dialog).size(), 2);

    dialog.List()->SetCurrentRow(1);
    Click(dialog, "1369");
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("a")});
    // One row is left, below the limit of two, so a new row opens for editing.
    Click(dialog, "1365");
    ASSERT_TRUE(dialog.List()->IsEditing());
    // The same call keeps "c" further down, so it is the empty text and not the argument that
    // drops this row.
    dialog.List()->EndEdit(false);
    EXPECT_EQ(Rows(dialog), QStringList{QStringLiteral("a")});
    Click(dialog, "1365");
    dialog.List()->SetEditText(QStringLiteral("c"));
    dialog.List()->EndEdit(false);
    EXPECT_EQ(Rows(dialog), QStringList({QStringLiteral("a"), QStringLiteral("c")}));

    // "Remove All" with no reset rows empties the list; OK then gives no rows and no selection.
    dialog.OnReset();
    dialog.accept();
    EXPECT_TRUE(dialog.rows.isEmpty());
    // With no row left there is nothing to select, and -1 says so.
    EXPECT_EQ(dialog.selectedRow, -1);
    EXPECT_TRUE(dialog.selectedText.isEmpty());
}

TEST(DialogListTest, CancelLeavesTheRowsAlone)
{
    CDialogList dialog;
    dialog.rows = {QStringLiteral("x"), QStringLiteral("y")};
    dialog.Prepare();
    // Empties the list control, as no reset rows are given. The rows field must not notice,
    // because reject() writes nothing back.
    dialog.OnReset();
    dialog.reject();
    EXPECT_EQ(dialog.rows, QStringList({QStringLiteral("x"), QStringLiteral("y")}));
}
