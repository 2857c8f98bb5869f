/*
 * Sends key events to a widget with QCoreApplication::sendEvent and checks what the key state
 * queries report afterwards. Those queries take no widget, so the state they read is shared by the
 * whole process and outlives a single test. The fixture therefore installs the tracker before each
 * test and releases the keys used after it. The last test only looks up key names and needs no
 * events.
 */
#include "app/ui/keystatetracker.h"

#include "app/systemfunctions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace
{

class KeyStateTrackerTest : public ::testing::Test
{
protected:
    // This runs once per test, so within one process the tracker has to accept being installed
    // repeatedly.
    void SetUp() override { InstallInputStateTracker(); }
    void TearDown() override
    {
        // Leave no key down for the next test.
        for (const int key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Up, Qt::Key_Escape, Qt::Key_A})
            Release(key);
    }

    void Press(int key, bool autoRepeat = false)
    {
        // The event says NoModifier even when the key is Control or Shift, so the tracker must go
        // by the key code. sendEvent delivers before it returns, which is why an event on the
        // stack will do and the state can be checked at once.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&m_widget, &event);
    }
    void Release(int key, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&m_widget, &event);
    }

    // Only a target for the events and never shown. A QWidget needs a QApplication, which must
    // exist before the fixture is constructed.
    QWidget m_widget;
};

} // namespace

TEST_F(KeyStateTrackerTest, FollowsPressAndReleaseButNotAutoRepeat)
{
    EXPECT_EQ(IsKeyDown(Qt::Key_Escape), 0);
    Press(Qt::Key_Escape);
    EXPECT_NE(IsKeyDown(Qt::Key_Escape), 0);
    // A held key may repeat as release and press pairs marked auto-repeat. After such a pair the
    // key still counts as down; the plain release below ends it.
    Release(Qt::Key_Escape, true);
    Press(Qt::Key_Escape, true);
    EXPECT_NE(IsKeyDown(Qt::Key_Escape), 0);
    Release(Qt::Key_Escape);
    EXPECT_EQ(IsKeyDown(Qt::Key_Escape), 0);
}

TEST_F(KeyStateTrackerTest, ForgetsKeysWhenTheApplicationLosesTheFocus)
{
    Press(Qt::Key_A);
    // Once another application has the focus, the release of a held key goes there and never
    // arrives here. Without this reset the key would seem stuck.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_EQ(IsKeyDown(Qt::Key_A), 0);
}

TEST_F(KeyStateTrackerTest, NavigationGroupsAndModifierMatching)
{
    EXPECT_TRUE(MatchModifierKeys(0));
    EXPECT_FALSE(IsNavigationKeyDown(kHorizontalNavigationKeys | kVerticalNavigationKeys));
    // Up stays down through all rows below, which also shows that a key that is no modifier does
    // not disturb the modifier match.
    Press(Qt::Key_Up);
    EXPECT_TRUE(IsNavigationKeyDown(kVerticalNavigationKeys));
    EXPECT_FALSE(IsNavigationKeyDown(kHorizontalNavigationKeys));

    struct Row
    {
        std::initializer_list<int> down;
        unsigned flags;
        bool matches;
    };
    // The match is exact in both directions: Control and Shift held against kCtrlKeyFlag alone
    // fails because of the extra key, and kShiftKeyFlag with nothing held fails because of the
    // missing one.
    const Row rows[] = {
        {{}, 0, true},
        {{Qt::Key_Control}, kCtrlKeyFlag, true},
        {{Qt::Key_Control}, 0, false},
        {{Qt::Key_Control, Qt::Key_Shift}, kCtrlKeyFlag, false},
        {{Qt::Key_Control, Qt::Key_Shift}, kCtrlKeyFlag | kShiftKeyFlag, true},
        {{Qt::Key_Alt}, kAltKeyFlag, true},
        {{}, kShiftKeyFlag, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        for (const int key : row.down)
            Press(key);
        EXPECT_EQ(MatchModifierKeys(row.flags), row.matches);
        for (const int key : row.down)
            Release(key);
    }
}

TEST_F(KeyStateTrackerTest, IsShiftDownFollowsOnlyTheShiftKey)
{
    struct Row
    {
        std::initializer_list<int> down;
        bool shift;
    };
    const Row rows[] = {
        {{}, false},
        {{Qt::Key_Shift}, true},
        {{Qt::Key_Control, Qt::Key_Alt, Qt::Key_A}, false},
        {{Qt::Key_Control, Qt::Key_Shift}, true},
    };
    for (const Row& row : rows) {
        for (const int key : row.down)
            Press(key);
        EXPECT_EQ(IsShiftDown(), row.shift) << row.down.size();
        for (const int key : row.down)
            Release(key);
        // The desktop updates the application's modifier state with every key event; a sent
        // event does so only with a press, so one key press without modifiers stands for that.
        Press(Qt::Key_A);
        Release(Qt::Key_A);
        EXPECT_FALSE(IsShiftDown()) << row.down.size();
    }
}

TEST_F(KeyStateTrackerTest, InputMovesTheLastInputTick)
{
    Press(Qt::Key_A);
    EXPECT_NE(GetLastInputTick(), 0u);
    // A whole minute leaves room for a slow machine.
    EXPECT_LT(GetIdleMilliseconds(), 60000u);
    EXPECT_EQ(GetTickCount32() - GetLastInputTick(), GetIdleMilliseconds());
}

TEST(KeyNamesTest, NamesOfKeys)
{
    EXPECT_FALSE(GetVirtualKeyName(Qt::Key_F5).isEmpty());
    EXPECT_EQ(GetVirtualKeyName(Qt::Key_F5), QStringLiteral("F5"));
    // Zero and Key_unknown have no name, and the answer is an empty text rather than a
    // placeholder.
    EXPECT_TRUE(GetVirtualKeyName(0).isEmpty());
    EXPECT_TRUE(GetVirtualKeyName(Qt::Key_unknown).isEmpty());
    EXPECT_FALSE(GetInputLocale().name().isEmpty());
}
