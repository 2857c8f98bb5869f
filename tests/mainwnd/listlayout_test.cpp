// Where the caption, the path bar, the tree and the list stand in the three list sizes, and how the
// caption and the path bar follow the splitter bar while the list is expanded.

#include "mainwindowtest.h"

#include "filelist/ui/shelltreectrl.h"
#include "theme/xsplitterwnd.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace
{

// The controls are looked up by number through their object names. Their rectangles are mapped to
// the window's coordinates, because the caption, path bar, tree, splitter and list need not share
// a parent, and geometries relative to different parents cannot be compared.
class ListLayoutTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up makes the window, so it must run before StartOn and the resize.
        MainWindowTest::SetUp();
        StartOn(folder);
        dlg->resize(1400, 1000);
        Settle();
    }
    static void Settle()
    {
        // One round may post further events, such as layout requests, so the queue is drained
        // several times before any geometry is read.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QWidget* Widget(int id) const { return dlg->findChild<QWidget*>(QString::number(id)); }
    /// A control's rectangle in the window's coordinates.
    QRect Place(int id) const
    {
        // The id must belong to an existing child of the window, as the result is used directly.
        const QWidget* widget = Widget(id);
        return {widget->mapTo(dlg.get(), QPoint(0, 0)), widget->size()};
    }
    QRect Place(const QWidget* widget) const { return {widget->mapTo(dlg.get(), QPoint(0, 0)), widget->size()}; }
    // The bar itself is reached as the parent of the path box, 1288.
    QWidget* PathBar() const { return Widget(1288)->parentWidget(); }
    void Drag(int by)
    {
        CxSplitterWnd* bar = dlg->Splitter();
        const QPoint start(2, 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        // A move is not caused by a button, hence NoButton, but the left button is listed as held,
        // which is what makes this a drag. sendEvent delivers it at once, so the move is handled
        // before the release below.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(by, 0)), bar->mapToGlobal(QPointF(start)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(by, 0));
        Settle();
    }
    /// The path bar's own controls in their order, none cut off by its right edge.
    void ExpectPathBarInOrder() const
    {
        const QRect bar = Place(PathBar());
        // Holds the right edge of the control before, starting from the bar's own left edge.
        // QRect::right() is the last pixel inside, so a control at x 0 with width 10 gives 9, and
        // the next one must start at 9 or later.
        int left = bar.left();
        for (const int id : {1289, 1288, 1413, 1402, 1404}) {
            SCOPED_TRACE(id);
            const QRect place = Place(id);
            EXPECT_TRUE(Widget(id)->isVisible());
            EXPECT_GE(place.left(), left);
            EXPECT_LE(place.right(), bar.right());
            left = place.right();
        }
    }
};

TEST_F(ListLayoutTest, TheCaptionAndPathBarStandBesideTheTreeWhileTheListIsExpanded)
{
    struct Case
    {
        const char* what;
        int state;
    };
    // Normal comes twice so that the way back from maximised is checked as well as the way up.
    const Case cases[] = {{"normal", 0}, {"expanded", 1}, {"maximised", 2}, {"normal again", 0}};
    int lastListHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The toggle steps through the states, so it is repeated until the wanted one is reached;
        // a window already in that state is left alone.
        while (dlg->ListSizeState() != c.state)
            dlg->ToggleMaximisedList();
        Settle();
        const QRect caption = Place(1268);
        const QRect pathBar = Place(PathBar());
        const QRect tree = Place(1000);
        const QRect bar = Place(1014);
        const QRect list = Place(1001);
        EXPECT_TRUE(Widget(1268)->isVisible());
        EXPECT_TRUE(PathBar()->isVisible());
        // bottom() is the last row inside the caption: with top 0 and height 20 it is 19, and a
        // bar touching it starts at 20.
        EXPECT_EQ(pathBar.top(), caption.bottom() + 1) << "the path bar under the caption";
        EXPECT_EQ(bar.top(), tree.top());
        EXPECT_EQ(bar.bottom(), tree.bottom());
        EXPECT_EQ(list.bottom(), tree.bottom());
        if (c.state == 0) {
            EXPECT_EQ(caption.left(), 0);
            EXPECT_EQ(caption.width(), dlg->width()) << "across the whole window";
            EXPECT_EQ(pathBar.width(), dlg->width());
            EXPECT_GT(tree.top(), pathBar.bottom());
            EXPECT_EQ(list.top(), tree.top());
        } else {
            EXPECT_EQ(caption.left(), 0);
            // One free pixel column lies between the two: with the bar at 300 the caption ends at
            // 298 and 299 stays empty.
            EXPECT_EQ(caption.right(), bar.left() - 2) << "as wide as the tree";
            EXPECT_EQ(pathBar.right(), bar.left() - 2);
            EXPECT_EQ(tree.right(), bar.left() - 2);
            EXPECT_EQ(list.top(), caption.top()) << "the list reaches the top";
            EXPECT_GT(tree.top(), pathBar.bottom());
            EXPECT_GT(list.height(), lastListHeight) << "each step gives the list more room";
            EXPECT_EQ(Widget(1008)->isVisible(), c.state == 1) << "rows 1 and 2 go only when maximised";
        }
        ExpectPathBarInOrder();
        // Records the normal height first, then the expanded one, so each larger state is compared
        // with the state before it. The final normal case leaves the value as it is.
        if (c.state != 0 || lastListHeight == 0)
            lastListHeight = list.height();
    }
}

TEST_F(ListLayoutTest, TheCaptionAndPathBarFollowTheBarOnlyWhileTheListIsExpanded)
{
    dlg->OnExpandList();
    Settle();
    // Measured after expanding, since expanding itself changes the width of the path bar.
    const int pathBoxWidth = Widget(1288)->width();
    Drag(80);
    const QRect bar = Place(1014);
    EXPECT_EQ(Place(1268).right(), bar.left() - 2);
    EXPECT_EQ(Place(PathBar()).right(), bar.left() - 2);
    EXPECT_EQ(Widget(1288)->width(), pathBoxWidth + 80) << "the path box takes the room, its buttons move";
    ExpectPathBarInOrder();

    // Relative to the previous drag, so the bar ends 70 pixels left of where it stood after
    // expanding. This checks the order of the controls when the path bar gets narrower.
    Drag(-150);
    EXPECT_EQ(Place(PathBar()).right(), Place(1014).left() - 2);
    ExpectPathBarInOrder();

    // Back to normal the two span the window again and a drag leaves them alone.
    dlg->OnExpandList();
    Settle();
    Drag(60);
    EXPECT_EQ(Place(1268).width(), dlg->width());
    EXPECT_EQ(Place(PathBar()).width(), dlg->width());
    ExpectPathBarInOrder();
}

TEST_F(ListLayoutTest, WithTheTreeHiddenTheExpandedListHasNoCaptionOrPathBar)
{
    // The tree goes first, so the list expands with nothing beside it for the caption and path bar
    // to stand over.
    dlg->OnToggleFolderTree();
    dlg->OnExpandList();
    Settle();
    EXPECT_FALSE(Widget(1268)->isVisible());
    EXPECT_FALSE(PathBar()->isVisible());
    EXPECT_LE(Place(1001).left(), Place(1014).right() + 2);
    // y() counts from the list's parent, not from the window.
    EXPECT_EQ(dlg->List()->y(), 0) << "the list reaches the top of its pane";

    // The list is still expanded here, so showing the tree must by itself bring the caption and
    // path bar back beside the splitter.
    dlg->OnToggleFolderTree();
    Settle();
    EXPECT_TRUE(Widget(1268)->isVisible());
    EXPECT_TRUE(PathBar()->isVisible());
    EXPECT_EQ(Place(PathBar()).right(), Place(1014).left() - 2);
    EXPECT_GT(Place(1000).top(), Place(PathBar()).bottom());
    ExpectPathBarInOrder();

    // Collapsing with the tree hidden shows them across the window.
    dlg->OnToggleFolderTree();
    dlg->OnExpandList();
    Settle();
    EXPECT_TRUE(Widget(1268)->isVisible());
    EXPECT_EQ(Place(1268).width(), dlg->width());
}

using RestoredLayoutTest = MainWindowTest;

// Uses the plain fixture because the setting has to be stored before the window starts, while
// ListLayoutTest already starts it in SetUp.
TEST_F(RestoredLayoutTest, AnExpandedListRestoredAtStartHasTheCaptionBesideTheTree)
{
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Main Window")), kRegSuccess);
    ASSERT_EQ(key.WriteDword(QStringLiteral("Expand List Top"), 1), kRegSuccess);
    key.Close();
    StartOn(folder);
    QCoreApplication::processEvents();
    // The geometry checks below mean nothing unless the stored state was taken up, so the test
    // stops here if it was not.
    ASSERT_EQ(dlg->ListSizeState(), 1);
    const QWidget* caption = dlg->findChild<QWidget*>(QStringLiteral("1268"));
    const QWidget* bar = dlg->Splitter();
    EXPECT_TRUE(caption->isVisible());
    // With a shared parent the raw geometries below can be compared without mapping.
    EXPECT_EQ(caption->parentWidget(), bar->parentWidget());
    EXPECT_EQ(caption->geometry().right(), bar->x() - 2);
    EXPECT_EQ(dlg->List()->y(), 0);
    EXPECT_EQ(bar->y(), dlg->Tree()->y());
}

} // namespace
