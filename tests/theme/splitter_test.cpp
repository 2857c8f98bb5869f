/*
 * Drags splitter bars on both axes with simulated mouse input and checks three results: the
 * geometry of the bar and its neighbours, the Moved signal and the saved position. The fixture
 * clears the settings before each test and lays out a vertical bar between two controls. Its
 * helpers read and write the same settings section as the bar, so a test can see what a drag
 * stored or plant a value before RestorePosition. The horizontal bar is built inside its own test.
 */
#include "theme/xsplitterwnd.h"
#include "theme/ysplitterwnd.h"

#include "app/syregkey.h"
#include "platform/settingsstore.h"

#include "themetestsupport.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

/// A parent 400 x 200 with a tree-like control left of a 4-pixel bar and a list-like one right of it.
class SplitterTest : public ThemeTest
{
protected:
    // The settings tree is removed so that a position saved by an earlier test can't be restored
    // in this one.
    void SetUp() override
    {
        ThemeTest::SetUp();
        Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
        parent.resize(400, 200);
        left = new QWidget(&parent);
        right = new QWidget(&parent);
        bar = new CxSplitterWnd(&parent);
        // Pixels 99 and 104 stay free on either side of the bar, which covers 100 to 103. The
        // right control starts at 105 and ends at 399.
        left->setGeometry(0, 0, 99, 200);
        bar->setGeometry(100, 0, 4, 200);
        right->setGeometry(105, 0, 295, 200);
        bar->AddLeftControl(left);
        bar->AddRightControl(right);
        parent.show();
    }
    // Gives -1 if the section can't be opened, which keeps that case apart from a saved position
    // of 0.
    static int Saved(const char* name)
    {
        CSYRegKey key;
        int value = -1;
        if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Main Window")) == kRegSuccess)
            key.ReadDword(QString::fromLatin1(name), value);
        return value;
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    static void Save(const char* name, int value)
    {
        CSYRegKey key;
        ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Main Window")), kRegSuccess);
        key.WriteDword(QString::fromLatin1(name), value);
    }
    // Moves by a distance from a point inside the bar. With escape set, the key ends the drag and
    // no release is sent.
    void Drag(CSplitterBar& which, QPoint by, bool escape = false)
    {
        const QPoint start(2, 2);
        QTest::mousePress(&which, Qt::LeftButton, {}, start);
        // Built by hand so that the left button counts as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + by), which.mapToGlobal(QPointF(start + by)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&which, &move);
        if (escape)
            QTest::keyClick(&which, Qt::Key_Escape);
        else
            QTest::mouseRelease(&which, Qt::LeftButton, {}, start + by);
    }

    // Owns the two controls and the bar, which are deleted with it.
    QWidget parent;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    CxSplitterWnd* bar = nullptr;
};

} // namespace

TEST_F(SplitterTest, ADragSharesTheWidthKeepsOnePixelFreeAndSavesThePosition)
{
    QSignalSpy moved(bar, &CSplitterBar::Moved);
    Drag(*bar, QPoint(50, 7));
    // 100 + 50 = 150, and the 7 pixels down are ignored. The right control starts at 150 + 4 + 1 =
    // 155 and keeps 400 - 155 = 245.
    EXPECT_EQ(bar->geometry(), QRect(150, 0, 4, 200)) << "only along its axis";
    EXPECT_EQ(left->geometry(), QRect(0, 0, 149, 200));
    EXPECT_EQ(right->geometry(), QRect(155, 0, 245, 200));
    EXPECT_EQ(Saved("Splitter Left"), 150);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first().first().toInt(), 50) << "a drag reports the distance";

    // Pressing and releasing without moving changes, writes and reports nothing.
    Save("Splitter Left", 7);
    // The planted 7 differs from the real position 150, so any write would show.
    Drag(*bar, QPoint(0, 0));
    EXPECT_EQ(bar->x(), 150);
    EXPECT_EQ(Saved("Splitter Left"), 7);
    EXPECT_EQ(moved.size(), 1);
}

TEST_F(SplitterTest, ADragStopsAtTheMarginsAndEscapeEndsItWhereTheOutlineIs)
{
    Drag(*bar, QPoint(-500, 0));
    EXPECT_EQ(bar->x(), 10) << "the left control keeps its margin";
    Drag(*bar, QPoint(1000, 0));
    // This is 387, so the last pixel column of the bar is 390.
    EXPECT_EQ(bar->x(), 400 - 10 - 4 + 1) << "the right control keeps its margin";
    EXPECT_EQ(right->geometry().right(), 399) << "its far edge stays";

    Drag(*bar, QPoint(-100, 0), true);
    EXPECT_EQ(bar->x(), 387 - 100) << "Escape is no cancel";
    EXPECT_EQ(Saved("Splitter Left"), 287);
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(SplitterTest, RestoringKeepsTheBarInsideAndCollapsingRemembersWhereItWas)
{
    QSignalSpy moved(bar, &CSplitterBar::Moved);
    bar->RestorePosition();
    EXPECT_EQ(bar->x(), 100) << "nothing saved: the bar stays";
    EXPECT_TRUE(moved.isEmpty());

    Save("Splitter Left", 5000); // saved on a far wider screen
    bar->RestorePosition();
    EXPECT_LE(bar->geometry().right(), 400 - 10);
    EXPECT_GE(right->width(), 5) << "the list keeps room";

    Save("Splitter Left", 120);
    bar->RestorePosition();
    EXPECT_EQ(bar->x(), 120);
    // Restoring reports the new position, whereas a drag reports the distance.
    EXPECT_EQ(moved.last().first().toInt(), 120);
    bar->Collapse();
    EXPECT_EQ(bar->x(), 0);
    EXPECT_EQ(left->width(), 0);
    // The bar's 4 pixels and the free one remain in front of the list.
    EXPECT_EQ(right->x(), 5);
    EXPECT_EQ(moved.last().first().toInt(), 0);
    Save("Splitter Left", 300);
    bar->RestorePosition();
    EXPECT_EQ(bar->x(), 120) << "the remembered position wins over the saved one";

    EXPECT_TRUE(bar->RemoveLeftControl(left));
    // The second call finds the control no longer registered.
    EXPECT_FALSE(bar->RemoveLeftControl(left));
}

TEST_F(SplitterTest, TheHorizontalBarSharesTheHeightAndKeepsEvenATopOfZero)
{
    QWidget area;
    area.resize(200, 300);
    auto* upper = new QWidget(&area);
    auto* lower = new QWidget(&area);
    auto* ybar = new CySplitterWnd(&area);
    upper->setGeometry(0, 0, 200, 99);
    ybar->setGeometry(0, 100, 200, 4);
    lower->setGeometry(0, 105, 200, 195);
    ybar->AddLeftControl(upper);
    ybar->AddRightControl(lower);
    area.show();

    Drag(*ybar, QPoint(30, 40));
    // 100 + 40 = 140, with the 30 pixels sideways ignored. The lower control keeps 300 - 145 =
    // 155.
    EXPECT_EQ(ybar->geometry(), QRect(0, 140, 200, 4));
    EXPECT_EQ(upper->height(), 139);
    EXPECT_EQ(lower->geometry(), QRect(0, 145, 200, 155));
    EXPECT_EQ(Saved("Splitter Top"), 140);

    ybar->RemoveAllControls();
    // Without margins the bar can reach the very edge, which the next drag needs to get to 0.
    ybar->SetMargins(0, 0);
    Drag(*ybar, QPoint(0, -500));
    EXPECT_EQ(ybar->y(), 0);
    EXPECT_EQ(Saved("Splitter Top"), 0) << "a top edge of 0 is kept too";
    Save("Splitter Top", 60);
    ybar->RestorePosition();
    EXPECT_EQ(ybar->y(), 60);
}
