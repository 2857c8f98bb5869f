/*
 * Drives CEditEx with synthetic key presses and compares its text, caret, selection and redo state
 * after each undo or redo. Every check builds a fresh edit, so no history leaks from one scenario
 * to the next, while steps within one edit build on each other and must stay in order. SetText,
 * typing, deleting, cutting and pasting are all expected to feed one undo history. The last test
 * overwrites the application clipboard, which is shared state outside the edit.
 */
#include "dialogs/editex.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

TEST(EditExTest, TypingIsUndoneAndRedoneStepByStep)
{
    CEditEx edit;
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    // Each typed character is its own undo step, so three Ctrl+Z presses walk "abc" back through
    // "ab" and "a" to the empty text.
    for (const char* expected : {"ab", "a", ""}) {
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QString::fromLatin1(expected));
    }
    // One undo more than there are steps must leave the text empty.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    for (const char* expected : {"a", "ab", "abc"}) {
        QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QString::fromLatin1(expected));
    }
    // A new change after an undo drops the redo history.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    // The undo left "ab", so typing here gives "abx", and the "abc" state can no longer be
    // reached.
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(edit.text(), QStringLiteral("abx"));
    EXPECT_FALSE(edit.CanRedo());
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("abx"));
}

TEST(EditExTest, DeletionsAndReplacementsRestoreExactly)
{
    struct Case
    {
        const char* name;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* after;
        const char* undone;
        int caretAfterUndo;
    };
    // In each row the caret returns to where it stood before the key. Ctrl deletes a word: at 0,
    // Ctrl+Delete takes "hello " with its trailing blank. Ctrl+Shift deletes to the end of the
    // line on that side: at 6, Backspace leaves "world", and at 5, Delete leaves "hello".
    const Case cases[] = {
        {"backspace", 5, Qt::Key_Backspace, {}, "hell world", "hello world", 5},
        {"delete", 2, Qt::Key_Delete, {}, "helo world", "hello world", 2},
        {"ctrl backspace", 11, Qt::Key_Backspace, Qt::ControlModifier, "hello ", "hello world", 11},
        {"ctrl delete", 0, Qt::Key_Delete, Qt::ControlModifier, "world", "hello world", 0},
        {"ctrl shift backspace", 6, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, "world", "hello world",
         6},
        {"ctrl shift delete", 5, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, "hello", "hello world", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEditEx edit;
        edit.SetText(QStringLiteral("hello world"));
        edit.setCursorPosition(c.caret);
        QTest::keyClick(&edit, c.key, c.mods);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after));
        // SetText is an undo step too, so a single undo must take back the deletion alone and not
        // empty the edit.
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.undone));
        EXPECT_EQ(edit.cursorPosition(), c.caretAfterUndo);
    }
    // Nothing to delete records nothing: the undo then goes back to before SetText.
    CEditEx edge;
    edge.SetText(QStringLiteral("ab"));
    edge.setCursorPosition(0);
    QTest::keyClick(&edge, Qt::Key_Backspace);
    edge.setCursorPosition(2);
    QTest::keyClick(&edge, Qt::Key_Delete);
    // Had either key press been recorded, this one undo would leave "ab" instead of the empty
    // text.
    edge.Undo();
    EXPECT_EQ(edge.text(), QString());

    // Typing over a selection is one step that brings the selection back.
    CEditEx edit;
    edit.SetText(QStringLiteral("hello world"));
    edit.setSelection(0, 5);
    QTest::keyClick(&edit, Qt::Key_J);
    EXPECT_EQ(edit.text(), QStringLiteral("j world"));
    edit.Undo();
    EXPECT_EQ(edit.text(), QStringLiteral("hello world"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("hello"));
}

TEST(EditExTest, PasteAndCutAreUndoableAndTheMenuShowsRedo)
{
    CEditEx edit;
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("pasted"));
    edit.setSelection(0, 3);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("ted"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pas"));

    // The caller owns the returned menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
    auto* redo = menu->findChild<QAction*>(QStringLiteral("57644"));
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->text(), QStringLiteral("重做(&R)\tCtrl+Y"));
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("772"))->isEnabled());
    edit.Undo();
    EXPECT_EQ(edit.text(), QStringLiteral("pasted"));
    // The redo pointer belongs to the first menu and dangles after this reset, so the action is
    // looked up again in the new one.
    menu.reset(edit.CreateContextMenu());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("57644"))->isEnabled());
}
