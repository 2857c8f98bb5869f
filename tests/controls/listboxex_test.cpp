/*
 * Exercises the editable list box and its two in-place controls with real clicks and keys:
 * editing, adding, deleting and moving rows, and the notices the controls send to their owner. The
 * list tests build a ListFixture, which shows and activates a window with a filled list, and then
 * compare all the row texts after each action. Editable records the calls that reach a derived
 * class. The last test leaves the list out and puts a RecordingOwner in its place, so that the
 * order of notices and the effect of the owner's answer can be checked directly.
 */
#include "controls/listboxex.h"
#include "grabpicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace
{

// Keeps the row passed to each hook in the order of the calls, so a test can check both the row
// and that the call came exactly once.
class Editable : public CListBoxEx
{
public:
    std::vector<int> ended;
    std::vector<int> browsed;
    using CListBoxEx::CListBoxEx;

protected:
    void OnEditEnded(int row) override { ended.push_back(row); }
    void OnBrowseButton(int row) override { browsed.push_back(row); }
};

// The list is a child of the window and is deleted with it, so a fixture must not outlive its
// scope through a saved list pointer.
struct ListFixture
{
    QWidget window;
    Editable* list;
    ListFixture(std::initializer_list<const char*> rows)
    {
        window.resize(300, 200);
        list = new Editable(&window);
        list->setGeometry(0, 0, 300, 200);
        // The item data is the count before the row is added plus 100, so the rows get 100, 101,
        // 102 and so on. The move test uses this to recognise a row by its data.
        for (const char* r : rows)
            list->AddItem(QString::fromUtf8(r), quintptr(list->count() + 100));
        window.show();
        // Keyboard focus exists only in the active window, and several tests depend on focus
        // moving in and out of the edit field.
        QApplication::setActiveWindow(&window);
        list->setFocus();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int k = 0; k < list->count(); ++k)
            rows << list->ItemText(k);
        return rows;
    }
    // visualItemRect gives viewport coordinates, so clicks at this point must be sent to the
    // viewport and not to the list itself.
    QPoint RowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
    // A plain click comes before the double click, as with a real mouse, so the row is already
    // current when editing is asked for.
    void DoubleClick(int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(row));
    }
};

} // namespace

TEST(ListBoxExTest, EditTakeCancelAndEmpty)
{
    struct Case
    {
        const char* what;
        std::function<void(QLineEdit*)> keys;
        QStringList rows;
    };
    const Case cases[] = {
        {"typing then Enter replaces the text",
         [](QLineEdit* e) {
             // Opening the edit selects the old text, so typing replaces it; otherwise the row
             // would end as "twochanged" or similar.
             QTest::keyClicks(e, "changed");
             QTest::keyClick(e, Qt::Key_Return);
         },
         {"one", "changed", "three"}},
        {"Escape keeps the row",
         [](QLineEdit* e) {
             QTest::keyClicks(e, "changed");
             QTest::keyClick(e, Qt::Key_Escape);
         },
         {"one", "two", "three"}},
        {"clearing then Escape restores the old text (the row is not lost)",
         [](QLineEdit* e) {
             e->clear();
             QTest::keyClick(e, Qt::Key_Escape);
         },
         {"one", "two", "three"}},
        {"clearing then Enter removes the row",
         [](QLineEdit* e) {
             e->clear();
             QTest::keyClick(e, Qt::Key_Return);
         },
         {"one", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case keeps a removed or changed row from reaching the next one.
        ListFixture f({"one", "two", "three"});
        f.DoubleClick(1);
        ASSERT_TRUE(f.list->IsEditing());
        ASSERT_TRUE(f.list->Editor()->isVisible());
        EXPECT_EQ(f.list->Editor()->selectedText(), QStringLiteral("two"));
        c.keys(f.list->Editor());
        EXPECT_FALSE(f.list->IsEditing());
        // The editor is still asked for after the edit has ended: it is hidden, not deleted, and
        // can be reused.
        EXPECT_FALSE(f.list->Editor()->isVisible());
        EXPECT_EQ(f.Rows(), c.rows);
        // One notice with row 1 is expected whether the edit was taken or cancelled, and even when
        // the row is gone. Hiding the editor must not cause a second one through the loss of
        // focus.
        EXPECT_EQ(f.list->ended, std::vector<int>{1});
    }
}

TEST(ListBoxExTest, NewRowsFocusAndButton)
{
    ListFixture f({"one", "two", "three"});
    f.list->AddNewItem();
    EXPECT_EQ(f.list->count(), 4);
    ASSERT_TRUE(f.list->IsEditing());
    // The new empty row goes to the end, so with three rows before it the edited index is 3.
    EXPECT_EQ(f.list->EditedRow(), 3);
    QTest::keyClick(f.list->Editor(), Qt::Key_Escape); // a new row cancelled empty goes again
    EXPECT_EQ(f.Rows(), (QStringList{"one", "two", "three"}));

    f.list->AddNewItem();
    QTest::keyClicks(f.list->Editor(), "four");
    f.list->setFocus(); // leaving the edit takes it
    EXPECT_FALSE(f.list->IsEditing());
    EXPECT_EQ(f.Rows(), (QStringList{"one", "two", "three", "four"}));

    // The "..." button does not end the edit; a click reaches the derived class.
    f.list->EnableBrowseButton();
    f.list->SetCurrentRow(0);
    // F2 edits the current row, here row 0, which is also the row the browse hook must report.
    QTest::keyClick(f.list, Qt::Key_F2);
    ASSERT_TRUE(f.list->IsEditing());
    ASSERT_TRUE(f.list->BrowseButton()->isVisible());
    GrabPicture(f.window, QStringLiteral("listboxex_editing"));
    QTest::mouseClick(f.list->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(f.list->browsed, std::vector<int>{0});
    EXPECT_TRUE(f.list->IsEditing());
    QTest::keyClick(f.list->Editor(), Qt::Key_Return);
    EXPECT_FALSE(f.list->BrowseButton()->isVisible());

    // Double-clicking while editing is not allowed does nothing.
    f.list->m_editingAllowed = false;
    f.DoubleClick(1);
    EXPECT_FALSE(f.list->IsEditing());
}

TEST(ListBoxExTest, DeleteAndMoveKeys)
{
    ListFixture f({"a", "b", "c", "d"});
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, f.RowCentre(1));
    QTest::keyClick(f.list, Qt::Key_Delete); // a middle row: the one below moves up and is selected
    EXPECT_EQ(f.Rows(), (QStringList{"a", "c", "d"}));
    // Removing index 1 from a, b, c, d leaves the current index at 1, which is now "c". When the
    // last row goes, the index has to drop by one instead.
    EXPECT_EQ(f.list->currentRow(), 1);
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, f.RowCentre(2));
    QTest::keyClick(f.list, Qt::Key_Delete); // the last row: the new last row is selected
    EXPECT_EQ(f.Rows(), (QStringList{"a", "c"}));
    EXPECT_EQ(f.list->currentRow(), 1);

    ListFixture m({"a", "b", "c"});
    QTest::mouseClick(m.list->viewport(), Qt::LeftButton, {}, m.RowCentre(0));
    QTest::keyClick(m.list, Qt::Key_Down, Qt::AltModifier); // Alt+Down moves down too
    EXPECT_EQ(m.Rows(), (QStringList{"b", "a", "c"}));
    // Row "a" was added first and so carries 100; after the move it is at index 1 and must still
    // have that value.
    EXPECT_EQ(m.list->ItemData(1), quintptr(100)); // the data travels with the text
    QTest::keyClick(m.list, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(m.Rows(), (QStringList{"b", "c", "a"}));
    QTest::keyClick(m.list, Qt::Key_Down, Qt::AltModifier); // already last
    EXPECT_EQ(m.Rows(), (QStringList{"b", "c", "a"}));
    // Up and Left both move a row upwards, as Down and Right both move it downwards. The two keys
    // bring "a" from index 2 back to 0, and the current row follows it.
    QTest::keyClick(m.list, Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(m.list, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(m.Rows(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(m.list->currentRow(), 0);
    m.list->m_movingAllowed = false;
    // Row 0 has rows below it, so only the switched-off flag can keep the order unchanged.
    QTest::keyClick(m.list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(m.Rows(), (QStringList{"a", "b", "c"}));

    m.list->AddItem(QStringLiteral("ignored text"), CListBoxEx::kEndMarker);
    GrabPicture(m.window, QStringLiteral("listboxex"));
}

namespace
{

class RecordingOwner : public QWidget, public CInPlaceCtrlOwner
{
public:
    std::vector<std::pair<int, int>> heard; // code, value
    // Handed back to the control for each notice; the test changes it to play an owner that
    // accepts or declines.
    int answer = 1;
    int OnInPlaceCtrlNotify(const InPlaceCtrlNotify& n) override
    {
        heard.emplace_back(n.code, n.value);
        return answer;
    }
};

} // namespace

TEST(InPlaceEditTest, NotificationsOfKeysClicksAndFocus)
{
    RecordingOwner owner;
    owner.setFocusPolicy(Qt::StrongFocus);
    owner.resize(300, 100);
    auto* edit = new CInPlaceEdit(&owner, &owner);
    auto* button = new CInPlaceButton(&owner, &owner, 2);
    owner.show();
    QApplication::setActiveWindow(&owner);

    edit->Show(QRect());
    EXPECT_FALSE(edit->isVisible()); // an empty rectangle shows nothing
    // The text is set before the edit is shown, and showing it selects the whole text and takes
    // the focus.
    edit->setText(QStringLiteral("abc"));
    edit->Show(QRect(5, 5, 200, 22));
    button->Show(QRect(206, 5, 25, 22));
    ASSERT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    edit->Show(QRect(0, 0, 10, 10)); // already visible: nothing moves
    EXPECT_EQ(edit->geometry(), QRect(5, 5, 200, 22));

    // A click on the button while editing: the edit reports that the focus went (to the button,
    // which the list answers with 0), then the click; the button reports no loss of focus.
    owner.answer = 0;
    QTest::mouseClick(button, Qt::LeftButton);
    // The record has not been cleared since the start, so this also shows that Show sent no
    // notice. Code 3 is the loss of focus; code 2 is the click and carries the number 2 given to
    // the button.
    EXPECT_EQ(owner.heard, (std::vector<std::pair<int, int>>{{3, 0}, {2, 2}}));
    owner.heard.clear();
    edit->setFocus();
    // Drops whatever the return of the focus reported, so that the Enter step starts with an empty
    // record.
    owner.heard.clear();

    // Enter: exactly one key notice; the editor hides and the focus returns without a focus notice.
    owner.answer = 1;
    QTest::keyClick(edit, Qt::Key_Return);
    // The value 13 is the character code of Enter. Hiding the edit also takes its focus away, but
    // that must not add a notice with code 3.
    EXPECT_EQ(owner.heard, (std::vector<std::pair<int, int>>{{1, 13}}));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(owner.hasFocus());
}
