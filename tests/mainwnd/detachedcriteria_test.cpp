#include "mainwindowtest.h"

#include "mainwnd/detachedcriteriawnd.h"

#include "app/counters.h"
#include "app/syregkey.h"
#include "app/ui/windowfunctions.h"
#include "dialogs/modalguard.h"
#include "engine/favouritesfile.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/detachedlayout.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/recomputescheduler.h"
#include "platform/settingsstore.h"
#include "session/renamesession.h"
#include "support/tempdirtest.h"
#include "support/waitfor.h"
#include "theme/darkmode.h"
#include "theme/thememanager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

DetachedPane Leaf(std::vector<int> tabs, int selected = 0)
{
    DetachedPane pane;
    pane.tabs = std::move(tabs);
    pane.selected = selected;
    return pane;
}

DetachedPane Line(bool horizontal, std::vector<DetachedPane> children, std::vector<double> shares)
{
    DetachedPane pane;
    pane.horizontal = horizontal;
    pane.children = std::move(children);
    pane.shares = std::move(shares);
    return pane;
}

/// Builds a stored value by hand, as the format lays it out (little-endian).
class StateBytes
{
public:
    StateBytes& Int(qint32 value)
    {
        const qint32 le = qToLittleEndian(value);
        m_data.append(reinterpret_cast<const char*>(&le), sizeof le);
        return *this;
    }
    StateBytes& Byte(quint8 value)
    {
        m_data.append(char(value));
        return *this;
    }
    StateBytes& Double(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bits = qToLittleEndian(bits);
        m_data.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        return *this;
    }
    QByteArray Bytes() const { return m_data; }

private:
    QByteArray m_data;
};

/// Two stacked panes (RegEx and Name tabbed, then Case) as stored.
StateBytes TwoPanes()
{
    StateBytes b;
    b.Int(2).Byte(0);
    b.Int(0).Int(2).Int(1).Int(278).Int(2025);
    b.Int(0).Int(1).Int(2027);
    b.Double(0.375).Double(0.625);
    return b;
}

void ExpectSameLayout(const DetachedPane& actual, const DetachedPane& expected, double tolerance)
{
    ASSERT_EQ(actual.IsLeaf(), expected.IsLeaf());
    EXPECT_EQ(actual.tabs, expected.tabs);
    if (actual.IsLeaf()) {
        EXPECT_EQ(actual.selected, expected.selected);
        return;
    }
    EXPECT_EQ(actual.horizontal, expected.horizontal);
    ASSERT_EQ(actual.children.size(), expected.children.size());
    ASSERT_EQ(actual.shares.size(), expected.shares.size());
    for (size_t i = 0; i < actual.children.size(); ++i) {
        EXPECT_NEAR(actual.shares[i], expected.shares[i], tolerance) << "share " << i;
        ExpectSameLayout(actual.children[i], expected.children[i], tolerance);
    }
}

} // namespace

// ---- the stored layout ----

TEST(DetachedLayoutTest, WritesTheStoredFormAndReadsItBack)
{
    // The selected index is stored only for rows of two tabs or more.
    const DetachedPane layout = Line(false, {Leaf({278, 2025}, 1), Leaf({2027})}, {0.375, 0.625});
    EXPECT_EQ(DetachedLayout::Write(layout), TwoPanes().Bytes());

    DetachedPane read;
    ASSERT_TRUE(DetachedLayout::Read(TwoPanes().Bytes(), DetachedLayout::PanelTabIds(), read));
    EXPECT_EQ(read, layout);

    const DetachedPane defaults = DetachedLayout::DefaultLayout();
    ASSERT_TRUE(DetachedLayout::Read(DetachedLayout::Write(defaults), DetachedLayout::PanelTabIds(), read));
    EXPECT_EQ(read, defaults);
}

TEST(DetachedLayoutTest, TidiesWhatItReads)
{
    // An empty leaf goes, the line of one child left becomes that child; a selection outside the
    // row selects the first tab.
    StateBytes b;
    b.Int(2).Byte(1);
    b.Int(0).Int(0);
    b.Int(0).Int(2).Int(7).Int(2033).Int(2034);
    b.Double(0.5).Double(0.5);
    DetachedPane read;
    ASSERT_TRUE(DetachedLayout::Read(b.Bytes(), DetachedLayout::PanelTabIds(), read));
    EXPECT_EQ(read, Leaf({2033, 2034}, 0));

    // Shares are scaled to add up to 1.
    StateBytes c;
    c.Int(2).Byte(1).Int(0).Int(1).Int(278).Int(0).Int(1).Int(2025).Double(0.2).Double(0.2);
    ASSERT_TRUE(DetachedLayout::Read(c.Bytes(), DetachedLayout::PanelTabIds(), read));
    EXPECT_EQ(read.shares, (std::vector<double>{0.5, 0.5}));
}

TEST(DetachedLayoutTest, RefusesABrokenValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const auto line = [](double first, double second) {
        StateBytes b;
        b.Int(2).Byte(0).Int(0).Int(1).Int(278).Int(0).Int(1).Int(2025).Double(first).Double(second);
        return b.Bytes();
    };
    QByteArray tooDeep;
    {
        StateBytes b;
        for (int i = 0; i < 40; ++i)
            b.Int(1).Byte(0);
        b.Int(0).Int(1).Int(278);
        for (int i = 0; i < 40; ++i)
            b.Double(1.0);
        tooDeep = b.Bytes();
    }
    const QByteArray full = TwoPanes().Bytes();
    const struct
    {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"nothing", QByteArray()},
        {"cut short", full.left(full.size() - 3)},
        {"a byte left over", full + QByteArray(1, '\0')},
        {"an unknown id", StateBytes().Int(0).Int(1).Int(1008).Bytes()},
        {"an id twice", StateBytes().Int(0).Int(2).Int(0).Int(278).Int(278).Bytes()},
        {"more tabs than panels", StateBytes().Int(0).Int(13).Int(0).Bytes()},
        {"a negative tab count", StateBytes().Int(0).Int(-1).Bytes()},
        {"more children than panels", StateBytes().Int(1000000).Byte(0).Bytes()},
        {"an unknown orientation", StateBytes().Int(2).Byte(7).Bytes()},
        {"no tab at all", StateBytes().Int(0).Int(0).Bytes()},
        {"a share that is no number", line(nan, 0.5)},
        {"an endless share", line(infinity, 0.5)},
        {"a negative share", line(-0.5, 0.5)},
        {"a share above 1", line(1.5, 0.5)},
        {"nesting without end", tooDeep},
    };
    for (const auto& c : cases) {
        DetachedPane read = Leaf({2030});
        EXPECT_FALSE(DetachedLayout::Read(c.data, DetachedLayout::PanelTabIds(), read)) << c.what;
        EXPECT_EQ(read, Leaf({2030})) << c.what;
    }
}

TEST(DetachedLayoutTest, PlacedPanesBecomeTheTreeThatLaysThemOut)
{
    const auto placed = [](int tab, QRect rect) { return DetachedLayout::PlacedLeaf{Leaf({tab}), rect}; };
    const struct
    {
        const char* name;
        std::vector<DetachedLayout::PlacedLeaf> leaves;
        DetachedPane tree;
    } cases[] = {
        {"one pane", {placed(278, QRect(0, 0, 100, 100))}, Leaf({278})},
        // Stacked panes are cut across first; each share is the pane's height over the whole.
        {"stacked",
         {placed(2025, QRect(0, 100, 200, 300)), placed(278, QRect(0, 0, 200, 100))},
         Line(false, {Leaf({278}), Leaf({2025})}, {0.25, 0.75})},
        // A row of two beside a pane that spans both rows' height: cut along, then across.
        {"nested",
         {placed(278, QRect(0, 0, 100, 50)), placed(2025, QRect(0, 50, 100, 50)),
          placed(2027, QRect(100, 0, 300, 100))},
         Line(true, {Line(false, {Leaf({278}), Leaf({2025})}, {0.5, 0.5}), Leaf({2027})}, {0.25, 0.75})},
        // Overlapping panes on one top edge stand side by side in their order, with equal shares.
        {"overlapping",
         {placed(2027, QRect(60, 0, 100, 100)), placed(278, QRect(0, 2, 100, 100))},
         Line(true, {Leaf({278}), Leaf({2027})}, {0.5, 0.5})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DetachedPane tree = DetachedLayout::TreeOf(c.leaves);
        ExpectSameLayout(tree, c.tree, 1e-9);
        EXPECT_EQ(DetachedLayout::FirstTab(tree), DetachedLayout::Tabs(c.tree).front());
    }
}

// ---- the window ----

namespace
{

/// A main window started on a temporary folder with two files, its message boxes recorded.
class DetachedWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ClearCounterCache();
        WriteFile(QStringLiteral("files/alpha.txt"), "a");
        WriteFile(QStringLiteral("files/beta.txt"), "b");
        StartOn(folder);
    }

    /// Closes the main window as the user does and starts the program again.
    void RestartMain(const QString& path = QString())
    {
        dlg->close();
        dlg.reset();
        CreateWindow();
        StartOn(path.isEmpty() ? folder : path);
    }
    CDetachedDialogMain* Open()
    {
        dlg->ToggleDetachedWindow();
        CDetachedDialogMain* window = dlg->DetachedWindow();
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    template <typename T>
    T* Detached(int id) const
    {
        T* widget = dlg->DetachedWindow()->findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    template <typename T>
    T* Main(int id) const
    {
        T* widget = dlg->findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    static void WriteState(const QByteArray& state)
    {
        CSYRegKey key;
        ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"DetachedWnd")), kRegSuccess);
        key.WriteBinary(QStringLiteral("State"), state);
        key.WriteString(QStringLiteral("WindowPlacement"), QStringLiteral("40,30,400,560,1,0"));
    }
    int OpenTabCount() const
    {
        int count = 0;
        for (size_t i = 0; i < CDetachedDialogMain::Panels().size(); ++i)
            count += dlg->DetachedWindow()->HasTab(int(i)) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(DetachedWindowTest, FirstOpeningShowsTheDefaultLayoutAndTheToggleHidesAndShowsIt)
{
    QAction* command = dlg->Command(33004);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isChecked());

    // F12 opens it, also from the window itself it closes it; button 1331 opens it again.
    QTest::keyClick(dlg.get(), Qt::Key_F12);
    CDetachedDialogMain* window = dlg->DetachedWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(command->isChecked());
    QTest::keyClick(Detached<QLineEdit>(1010), Qt::Key_F12);
    EXPECT_FALSE(window->isVisible());
    Main<QPushButton>(1331)->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The test screen is smaller than the window: the shares give way to the panes' minimum size.
    ExpectSameLayout(window->CurrentLayout(), DetachedLayout::DefaultLayout(), 1.0);
    EXPECT_EQ(OpenTabCount(), 12);
    // Near the work area's top right corner (kept on the test's small screen).
    EXPECT_GT(window->frameGeometry().left(), GetMonitorWorkArea(dlg.get()).center().x() - window->width() / 2);
    // Its panels carry the main window's titles.
    EXPECT_EQ(window->TabTitle(0), Main<QGroupBox>(1008)->title());
    EXPECT_EQ(Detached<QGroupBox>(1088)->title(), QStringLiteral("追加文件夹 (9)"));

    // The command hides the same window and shows it again.
    command->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(command->isChecked());
    command->trigger();
    EXPECT_EQ(dlg->DetachedWindow(), window);
    EXPECT_TRUE(window->isVisible());

    // The reset button restores the default layout after the panes were rearranged.
    window->ArrangePanels(false);
    EXPECT_TRUE(window->CurrentLayout().horizontal);
    Detached<QPushButton>(1262)->click();
    EXPECT_EQ(window->size(), window->DefaultSize());
    ExpectSameLayout(window->CurrentLayout(), DetachedLayout::DefaultLayout(), 0.04);
}

TEST_F(DetachedWindowTest, AFirstOpeningPutsItsWholeFrameOnTheWorkAreaInTheMainWindowsFont)
{
    // The main window's font as the user's font settings make it (smaller than the application's).
    QFont font = dlg->font();
    font.setPointSize(font.pointSize() - 2);
    dlg->setFont(font);
    QTest::keyClick(dlg.get(), Qt::Key_F12);
    CDetachedDialogMain* window = dlg->DetachedWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect area = GetMonitorWorkArea(dlg.get());
    // The test screen is lower than the default height: the frame starts 10 pixels below the work
    // area's top, and the whole frame stays inside the area.
    EXPECT_EQ(window->frameGeometry().top(), area.top() + 10);
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    // The default height (900) is cut to what the work area holds below that place.
    EXPECT_LT(window->height(), 900);
    for (const int id : {1010, 1008, 1093}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Detached<QWidget>(id)->font().pointSize(), Main<QWidget>(id)->font().pointSize());
        EXPECT_EQ(Detached<QWidget>(id)->font().family(), Main<QWidget>(id)->font().family());
    }
}

TEST_F(DetachedWindowTest, TypingInEitherWindowEditsTheOneCriteriaValue)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    dlg->SelectAll();

    // The detached RegEx panel writes the main window's criteria; the new names follow.
    QTest::keyClicks(Detached<QLineEdit>(1010), QStringLiteral("^a"));
    QTest::keyClicks(Detached<QLineEdit>(1011), QStringLiteral("A"));
    EXPECT_EQ(dlg->Criteria().regexMatch, QStringLiteral("^a"));
    EXPECT_EQ(Main<QLineEdit>(1010)->text(), QStringLiteral("^a"));
    EXPECT_EQ(Main<QLineEdit>(1011)->text(), QStringLiteral("A"));
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("alpha.txt")), QStringLiteral("Alpha.txt"));
    EXPECT_EQ(NewNameOf(QStringLiteral("beta.txt")), QStringLiteral("beta.txt"));

    // The main window's edits show in the detached panels: text, boxes and lists.
    QTest::keyClicks(Main<QLineEdit>(1040), QStringLiteral("_x"));
    EXPECT_EQ(Detached<QLineEdit>(1040)->text(), QStringLiteral("_x"));
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("beta.txt")), QStringLiteral("beta_x.txt"));
    Main<QCheckBox>(1147)->click();
    EXPECT_FALSE(Detached<QCheckBox>(1147)->isChecked());
    EXPECT_FALSE(dlg->Criteria().regexEnabled);

    // A list in the detached window, and the rules tied to it: choosing a range enables its end.
    auto* source = Detached<QComboBox>(1177);
    EXPECT_FALSE(Detached<QLineEdit>(1197)->isEnabled());
    source->setCurrentIndex(5);
    emit source->activated(5);
    EXPECT_EQ(dlg->Criteria().moveCopySource, MoveCopySource::CopyRange);
    EXPECT_EQ(Main<QComboBox>(1177)->currentIndex(), 5);
    EXPECT_TRUE(Detached<QLineEdit>(1197)->isEnabled());
    EXPECT_TRUE(Main<QLineEdit>(1197)->isEnabled());

    // A panel's 'R' button resets the panel in both windows.
    Detached<QPushButton>(1117)->click();
    EXPECT_TRUE(dlg->Criteria().addSuffix.isEmpty());
    EXPECT_TRUE(Main<QLineEdit>(1040)->text().isEmpty());
    EXPECT_TRUE(Detached<QLineEdit>(1040)->text().isEmpty());
    // Its other buttons run the main window's command for them: the editor of the matches opens.
    dialogs.clear();
    Detached<QPushButton>(1330)->click();
    EXPECT_EQ(dialogs.size(), 1);

    // A favourite or File New puts a whole value into both.
    KorvaneCriteria criteria;
    criteria.replaceText = QStringLiteral("be");
    criteria.replaceWith = QStringLiteral("BE");
    dlg->SetCriteria(criteria);
    EXPECT_EQ(Detached<QLineEdit>(1029)->text(), QStringLiteral("be"));
    EXPECT_TRUE(Detached<QLineEdit>(1010)->text().isEmpty());
}

TEST_F(DetachedWindowTest, TheLayoutIsKeptBetweenRuns)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    // Side by side: RegEx and Name tabbed (Name selected), then Case over Extension.
    const DetachedPane layout =
        Line(true, {Leaf({278, 2025}, 1), Line(false, {Leaf({2027}), Leaf({2033})}, {0.5, 0.5})}, {0.5, 0.5});
    window->ApplyLayout(layout);
    ExpectSameLayout(window->CurrentLayout(), layout, 0.1);

    RestartMain();
    {
        CSYRegKey key;
        int open = 0;
        ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"DetachedWnd")), kRegSuccess);
        ASSERT_EQ(key.ReadDword(QStringLiteral("Open"), open), kRegSuccess);
        EXPECT_EQ(open, 1);
    }
    // It was open at the exit: the next start opens it again, laid out as it was.
    EXPECT_SOON(dlg->DetachedWindow() != nullptr && dlg->DetachedWindow()->isVisible());
    ASSERT_NE(dlg->DetachedWindow(), nullptr);
    ExpectSameLayout(dlg->DetachedWindow()->CurrentLayout(), layout, 0.1);

    // Closed at the exit: the next start leaves it closed.
    dlg->ToggleDetachedWindow();
    RestartMain();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->DetachedWindow(), nullptr);
}

TEST_F(DetachedWindowTest, AStateThatCannotBeReadGivesTheDefaultLayout)
{
    const QByteArray broken[] = {
        StateBytes().Int(0).Int(1).Int(4242).Bytes(), // an id no panel has
        TwoPanes().Bytes().left(10),                  // cut short
        QByteArray("\xff\xff\xff\x7f", 4),            // a count of two thousand million
    };
    for (const QByteArray& state : broken) {
        WriteState(state);
        CDetachedDialogMain* window = Open();
        ASSERT_NE(window, nullptr);
        ExpectSameLayout(window->CurrentLayout(), DetachedLayout::DefaultLayout(), 1.0);
        // The stored placement is used all the same.
        EXPECT_EQ(window->geometry().left(), 40);
        dlg->ToggleDetachedWindow(); // closed at the exit: the next start leaves it closed
        RestartMain();
    }

    // A readable one is used.
    WriteState(TwoPanes().Bytes());
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    ExpectSameLayout(window->CurrentLayout(), Line(false, {Leaf({278, 2025}, 1), Leaf({2027})}, {0.375, 0.625}), 0.1);
}

TEST_F(DetachedWindowTest, TabsOfActiveCriteriaStayOpen)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(Main<QLineEdit>(1029), QStringLiteral("a"));
    ASSERT_TRUE(IsPanelActive(dlg->Criteria(), PanelId::Replace));
    EXPECT_TRUE(window->TabTitle(2).startsWith(QStringLiteral("● ")));
    EXPECT_FALSE(window->TabTitle(0).startsWith(QStringLiteral("● ")));

    // Closing the tab of an active criterion is refused with a message.
    window->Dock(2)->close();
    EXPECT_TRUE(window->HasTab(2));
    EXPECT_EQ(messages, QStringList{QStringLiteral("关闭组之前重置重命名标准。")});

    // Hiding the inactive ones leaves the active one.
    window->findChild<QAction*>(QStringLiteral("33021"))->trigger();
    EXPECT_EQ(OpenTabCount(), 1);
    EXPECT_TRUE(window->HasTab(2));

    // An inactive criterion becoming active opens its panel again.
    QTest::keyClicks(Main<QLineEdit>(1039), QStringLiteral("p"));
    EXPECT_TRUE(window->HasTab(6));
    EXPECT_EQ(OpenTabCount(), 2);

    // With every criterion inactive, exactly one tab is left; the last one cannot be closed.
    Main<QPushButton>(1059)->click(); // reset all criteria
    window->HideInactivePanels();
    ASSERT_EQ(OpenTabCount(), 1);
    int last = -1;
    for (int i = 0; i < 12; ++i)
        if (window->HasTab(i))
            last = i;
    messages.clear();
    window->Dock(last)->close();
    EXPECT_TRUE(window->HasTab(last));
    EXPECT_TRUE(messages.isEmpty());

    // The panels menu opens a panel again and closes it.
    QAction* regex = window->findChild<QAction*>(QStringLiteral("33008"));
    ASSERT_NE(regex, nullptr);
    if (last != 0) {
        regex->trigger();
        EXPECT_TRUE(window->HasTab(0));
        EXPECT_EQ(OpenTabCount(), 2);
        regex->trigger();
        EXPECT_FALSE(window->HasTab(0));
    }
}

TEST_F(DetachedWindowTest, AFavouriteLoadedClosesThePanelsOfInactiveCriteria)
{
    KorvaneCriteria criteria;
    criteria.replaceText = QStringLiteral("a");
    const QString favourite = PathOf(QStringLiteral("one.kvn"));
    ASSERT_TRUE(CFavouritesFile::Save(favourite, criteria, QString()).Ok());
    RestartMain(favourite);
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(OpenTabCount(), 12);

    dlg->Command(32843)->trigger(); // the favourite read again
    EXPECT_EQ(OpenTabCount(), 1);
    EXPECT_TRUE(window->HasTab(2));
}

TEST_F(DetachedWindowTest, ArrangingFollowsTheCriteriaOrder)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    const auto order = [window] {
        std::vector<int> tabs;
        for (const DetachedPane& child : window->CurrentLayout().children)
            tabs.push_back(child.tabs.front());
        return tabs;
    };
    const int segment = 2034;
    // With the order box ticked, the Name Segment stands where its position puts it.
    const struct
    {
        int position;
        size_t index;
    } cases[] = {{0, 11}, {3, 3}, {10, 10}, {40, 10}, {-1, 10}};
    for (const auto& c : cases) {
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.changeCriteriaOrder = 1;
        criteria.criteriaOrderText = QStringLiteral("2,1,3,4,5,6,7,8,9,10,11");
        criteria.nameSegmentOrder = c.position;
        dlg->SetCriteria(criteria);
        window->ArrangePanels(true);
        const std::vector<int> tabs = order();
        ASSERT_EQ(tabs.size(), 12u);
        EXPECT_FALSE(window->CurrentLayout().horizontal);
        EXPECT_EQ(tabs[c.index], segment) << c.position;
        EXPECT_EQ(tabs[c.index == 0 ? 1 : 0], 2025) << "Name comes first";
    }

    // Fewer than two open panels: nothing to arrange.
    window->ApplyLayout(Leaf({2031}));
    window->ArrangePanels(false);
    EXPECT_EQ(window->CurrentLayout(), Leaf({2031}));
}

TEST_F(DetachedWindowTest, TakesNoInputWhileAModalDialogOrAListingRuns)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isEnabled());
    {
        const CModalDialogGuard outer;
        EXPECT_FALSE(window->isEnabled());
        {
            const CModalDialogGuard inner;
        }
        EXPECT_FALSE(window->isEnabled()); // until the outer one closes
    }
    EXPECT_TRUE(window->isEnabled());

    // The listing ends through the event loop, so it is still running here.
    dlg->StartFolderScan(folder);
    ASSERT_TRUE(dlg->IsListing());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(DetachedWindowTest, StaysTheMainWindowsOwnedWindow)
{
    // Owned (a transient child), the main window's modal run does not block it; changing the main
    // window's flags keeps it owned.
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), dlg->windowHandle());
    dlg->Command(32776)->trigger(); // always on top
    QCoreApplication::processEvents();
    EXPECT_EQ(window->windowHandle()->transientParent(), dlg->windowHandle());
    EXPECT_EQ(window->parent(), nullptr); // its controls are not found among the main window's
}

TEST_F(DetachedWindowTest, FollowsTheMainWindow)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    dlg->setGeometry(100, 100, 600, 500);
    window->move(dlg->geometry().right() + 20, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->AttachCorner(), 2);

    // Moved: by the same offset.
    const QPoint before = window->pos();
    dlg->move(dlg->pos() + QPoint(30, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), before + QPoint(30, 10));

    // Widened at the right edge: a window attached at the right moves with that edge.
    const QPoint widened = window->pos();
    dlg->resize(dlg->width() + 50, dlg->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), widened + QPoint(50, 0));

    // Left of the main window's centre: attached at the left, and a resize at the right leaves it.
    window->move(dlg->geometry().left() - window->width() - 10, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->AttachCorner(), 1);
    const QPoint left = window->pos();
    dlg->resize(dlg->width() - 40, dlg->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), left);
}

TEST_F(DetachedWindowTest, TheMainWindowsShortcutsWorkInItAndEscapeDoesNothing)
{
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* edit = Detached<QLineEdit>(1029);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("be"));
    ASSERT_EQ(dlg->Criteria().replaceText, QStringLiteral("be"));

    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dlg->Criteria().replaceText, QStringLiteral("be"));

    // F8 zooms the edit that has the focus, here in the detached window.
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("CZoom")});

    // Ctrl+T resets all criteria, in both windows.
    QTest::keyClick(edit, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(dlg->Criteria().replaceText.isEmpty());
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(DetachedWindowTest, TheFirstMaximisedListEverOpensTheWindow)
{
    auto* sizeButton = Main<QPushButton>(1329);
    sizeButton->click(); // expanded
    EXPECT_EQ(dlg->DetachedWindow(), nullptr);
    sizeButton->click(); // maximised: the panels stay at hand in the detached window
    ASSERT_NE(dlg->DetachedWindow(), nullptr);
    EXPECT_TRUE(dlg->DetachedWindow()->isVisible());
    EXPECT_EQ(ReadCounter(QStringLiteral("kvn.detached_opened_once")), 1u);

    // Only the first time ever.
    dlg->ToggleDetachedWindow();
    sizeButton->click(); // normal
    RestartMain();
    Main<QPushButton>(1329)->click();
    Main<QPushButton>(1329)->click();
    EXPECT_EQ(dlg->ListSizeState(), 2);
    EXPECT_EQ(dlg->DetachedWindow(), nullptr);
}

TEST_F(DetachedWindowTest, DockTabsAreDrawnInTheDarkTabColours)
{
    CThemeManager::Instance().Install();
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    CThemeManager::Instance().SetDarkMode(true);
    QTabBar* bar = nullptr;
    for (QTabBar* candidate : window->findChildren<QTabBar*>())
        if (candidate->isVisible() && candidate->count() > 1)
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    const QImage tabs = bar->grab().toImage();
    const QRect current = bar->tabRect(bar->currentIndex());
    const QRect other = bar->tabRect(bar->currentIndex() == 0 ? 1 : 0);
    const DarkColorSet& set = GetDarkColorSet();
    EXPECT_EQ(tabs.pixelColor(current.left() + 4, current.center().y()), set.Color(DarkColour::PureBackground));
    EXPECT_EQ(tabs.pixelColor(other.left() + 4, other.center().y()), set.Color(DarkColour::SofterBackground));
    EXPECT_EQ(tabs.pixelColor(other.left(), other.center().y()), set.Color(DarkColour::Edge));
    CThemeManager::Instance().SetDarkMode(false);
    EXPECT_NE(bar->grab().toImage().pixelColor(other.left() + 4, other.center().y()),
              set.Color(DarkColour::SofterBackground));
}

TEST_F(DetachedWindowTest, TakesNoInputDuringARunButKeepsItThroughARecompute)
{
    // A recompute runs at every keystroke in a panel: the window must keep its input (and the
    // focus of the edit being typed in) through it, and give it up only for a rename run.
    CDetachedDialogMain* window = Open();
    ASSERT_NE(window, nullptr);
    std::vector<std::pair<SessionBusy, bool>> seen;
    QObject::connect(&dlg->Session(), &CRenameSession::BusyChanged, window,
                     [&seen, window](SessionBusy busy) { seen.emplace_back(busy, window->isEnabled()); });
    SelectRows({0, 1});
    dlg->Recompute().RunNow();
    dlg->OnRename();
    const std::vector<std::pair<SessionBusy, bool>> expected = {
        {SessionBusy::Recomputing, true},
        {SessionBusy::Idle, true},
        {SessionBusy::Renaming, false},
        {SessionBusy::Idle, true},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(window->isEnabled());
}
