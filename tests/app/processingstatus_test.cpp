/*
 * Drives a CProcessingStatus through a clock that the tests move by hand, and sends clicks and
 * keys to the guarded window to see what gets through. Each test advances m_now and then calls
 * Tick(), which goes by that time when it shows the popup or runs queued events. The status works
 * as a scope guard: input is held off from its construction to its destruction, and afterwards the
 * window must take input again, also when an exception ends the work.
 */
#include "app/ui/keystatetracker.h"
#include "app/ui/processingstatus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace
{

/// A shown window with a button and a Ctrl+R shortcut, counting what reaches them.
class ProcessingStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before any input is sent, so that the tracker has seen the key presses that
        // IsKeyDown() is asked about.
        InstallInputStateTracker();
        m_window = std::make_unique<QDialog>();
        m_window->resize(400, 300);
        m_button = new QPushButton(QStringLiteral("Rename"), m_window.get());
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_button);
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        auto* action = new QAction(m_window.get());
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
        m_window->addAction(action);
        QObject::connect(action, &QAction::triggered, [this] { ++m_shortcuts; });
        m_window->show();
        // Input is sent to the native window handle, so the window has to be on screen first. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QApplication::processEvents();
    }

    /// What a user does while the work runs: click the button, press the shortcut and Escape.
    void UserInput()
    {
        QWindow* window = m_window->windowHandle();
        // The click goes to the window and not to the button, so the button's centre is mapped to
        // window coordinates.
        QTest::mouseClick(window, Qt::LeftButton, {}, m_button->mapTo(m_window.get(), m_button->rect().center()));
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        // Escape goes last, because a QDialog that receives it rejects itself and hides.
        QTest::keyClick(window, Qt::Key_Escape);
    }

    // The returned function reads m_now through this at each call, so a status sees later changes
    // at once but must not outlive the fixture.
    CProcessingStatus::Clock Clock()
    {
        return [this] { return m_now; };
    }

    std::unique_ptr<QDialog> m_window;
    QPushButton* m_button = nullptr;
    int m_clicks = 0;
    int m_shortcuts = 0;
    std::uint32_t m_now = 0xFFFFF000; // the tick count wraps during the work
};

TEST_F(ProcessingStatusTest, InputIsBlockedFromTheFirstMomentAndThePopupComesAfterTwoSeconds)
{
    {
        CProcessingStatus status(m_window.get(), QStringLiteral("正在重命名 ..."), Clock());
        for (int step = 1; step <= 40; ++step) {
            m_now += 100;
            UserInput();
            status.Tick();
            // Twenty steps of 100 make exactly 2000, which is not enough for the popup; it takes
            // more, such as the 2001 of the next test.
            if (step == 20) {
                // Not yet two seconds: no popup, the window looks as ever, yet no input got through.
                EXPECT_EQ(status.Popup(), nullptr);
                EXPECT_TRUE(m_window->isEnabled());
                EXPECT_EQ(m_clicks, 0);
            }
        }
        // Escape stays readable for the work's own stop test.
        QTest::keyPress(m_window->windowHandle(), Qt::Key_Escape);
        EXPECT_NE(IsKeyDown(Qt::Key_Escape), 0);
        QTest::keyRelease(m_window->windowHandle(), Qt::Key_Escape);

        ASSERT_NE(status.Popup(), nullptr);
        EXPECT_TRUE(status.Popup()->isVisible());
        EXPECT_EQ(status.Popup()->findChild<QLabel*>(QStringLiteral("1291"))->text(), QStringLiteral("正在重命名 ..."));
        EXPECT_EQ(status.Popup()->SecondLine(), QStringLiteral("Processing ...."));
        status.SetProcessingText(QStringLiteral("12 / 40"));
        EXPECT_EQ(status.Popup()->SecondLine(), QStringLiteral("12 / 40"));
        EXPECT_FALSE(m_window->isEnabled());
        EXPECT_TRUE(status.Popup()->isEnabled());
        if (const QByteArray folder = qgetenv("KORVANE_GRAB_DIR"); !folder.isEmpty())
            status.Popup()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/progress_popup.png"));
    }
    EXPECT_EQ(m_clicks, 0);
    EXPECT_EQ(m_shortcuts, 0);
    // A single Escape that got through would have closed the dialog.
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isEnabled());

    UserInput();
    // Exactly one of each also shows that the input of the 40 blocked rounds was dropped and not
    // kept for later delivery.
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_shortcuts, 1);
}

TEST_F(ProcessingStatusTest, AfterThePopupShowsTicksWithinASecondDoNothing)
{
    CProcessingStatus status(m_window.get(), QStringLiteral("Renaming"), Clock());
    m_now += 2001;
    status.Tick();
    ASSERT_NE(status.Popup(), nullptr);
    int queuedCalls = 0;
    // A zero timer fires when the event loop is next run, so this counter tells whether a Tick()
    // processed events.
    QTimer::singleShot(0, m_window.get(), [&] { ++queuedCalls; });
    m_now += 1000;
    status.Tick();
    EXPECT_EQ(queuedCalls, 0);
    // With the popup up, a gap of exactly 1000 does nothing; 1001 is the first that runs the
    // queue.
    m_now += 1;
    status.Tick();
    EXPECT_EQ(queuedCalls, 1);
}

TEST_F(ProcessingStatusTest, EveryWayOutGivesTheWindowBack)
{
    struct Exit
    {
        const char* what;
        std::uint32_t elapsed;
        bool throws;
    };
    const Exit exits[] = {{"quick return", 500, false},
                          {"exception before the popup", 500, true},
                          {"exception with the popup", 2500, true}};
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.what);
        try {
            CProcessingStatus status(m_window.get(), QStringLiteral("Renaming"), Clock());
            m_now += exit.elapsed;
            status.Tick();
            // Stack unwinding destroys status before the handler is entered, so the window is
            // checked after the cleanup.
            if (exit.throws)
                throw std::runtime_error("work failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(m_window->isEnabled());
        // Clicks add up over the three cases, so the check is relative to the count before this
        // one.
        const int before = m_clicks;
        UserInput();
        EXPECT_EQ(m_clicks, before + 1);
    }
}

TEST(PumpWaitingMessagesTest, RunsTheQueuedCalls)
{
    int calls = 0;
    QTimer::singleShot(0, [&] { ++calls; });
    EXPECT_TRUE(PumpWaitingMessages());
    EXPECT_EQ(calls, 1);
}

} // namespace
