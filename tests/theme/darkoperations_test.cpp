// The dark painting of tabs, list and tree items, headers, list boxes and multi-line edits, the
// script editor's auto-completion list, the static texts of skinned dialogs, and the windows below
// the theme that follow a switch while they are open.
#include "app/preferences.h"
#include "app/ui/griddialogquestions.h"
#include "controls/listboxex.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/dialoglist.h"
#include "dialogs/dialogstatus.h"
#include "script/ui/javascriptdialog.h"
#include "theme/darkmode.h"
#include "theme/korvanestyle.h"

#include "themetestsupport.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <set>

namespace
{

// Every role its own colour, so that a pixel tells which role painted it.
constexpr DarkColourPreset kDistinct = {0x101010, 0x303030, 0x505050, 0x080808, 0x0000B0, 0xF0F0F0,
                                        0xA0A0A0, 0x707070, 0x00FFFF, 0x646464, 0x9C630E, 0x484848};

// Sets up the distinct preset for a test, draws one style element off screen and gathers the
// colours that come out, so an expected number names the role that painted a pixel.
class DarkOperationsTest : public ThemeTest
{
protected:
    // The base class sets up first and the preset goes in on top of it, before a test body can
    // turn the dark theme on.
    void SetUp() override
    {
        ThemeTest::SetUp();
        SetCustomDarkColors(kDistinct);
    }
    // Acts on the process-wide theme manager, so it must reach widgets that are already alive as
    // well as later ones. Some tests build their widgets before this call, others after it.
    static void Dark() { CThemeManager::Instance().SetDarkMode(true); }

    /// What the style draws for `element` with `option` on a white image.
    static QImage Draw(QStyle::ControlElement element, const QStyleOption& option, const QWidget* widget = nullptr)
    {
        // The canvas is four pixels larger than the rect's size but does not allow for its origin.
        // A rect of 80 x 24 at (0, 2) covers rows 2 to 25 of 28 and fits; one moved more than four
        // pixels would be cut off.
        QImage image(option.rect.size() + QSize(4, 4), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QApplication::style()->drawControl(element, &option, &painter, widget);
        return image;
    }
    // Glyph edges are blended with the ground, so a test for text asks whether the pure text
    // colour occurs somewhere instead of reading a fixed pixel. White left over from the canvas is
    // in the set as well.
    static std::set<ColorRef> Colours(const QImage& image)
    {
        std::set<ColorRef> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(Pixel(image, x, y));
        return colours;
    }
};

} // namespace

// Checks the same colours twice: first on options filled in by hand, where the state alone selects
// the look, then on the tab bar that a main window makes for its docks.
TEST_F(DarkOperationsTest, DarkTabsFillSelectedHotAndOtherTabsAndFrameThem)
{
    Dark();
    const struct
    {
        const char* what;
        // Enabled alone means a tab that is neither current nor under the mouse; the selected and
        // hot cases each add one flag to it.
        QStyle::State state;
        ColorRef fill;
        ColorRef text;
    } cases[] = {
        {"selected", QStyle::State_Enabled | QStyle::State_Selected, 0x080808, 0xF0F0F0},
        {"hot", QStyle::State_Enabled | QStyle::State_MouseOver, 0x505050, 0xF0F0F0},
        {"other", QStyle::State_Enabled, 0x303030, 0xA0A0A0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStyleOptionTab tab;
        tab.shape = QTabBar::RoundedNorth;
        // The tab covers columns 0 to 79 and rows 2 to 25, so (5, 12) lies in the fill and (0, 12)
        // on the left edge.
        tab.rect = QRect(0, 2, 80, 24);
        tab.state = c.state;
        tab.text = QStringLiteral("替换");
        // No widget initialises this option, so the metrics for the label have to be set here.
        tab.fontMetrics = QFontMetrics(QApplication::font());
        const QImage shape = Draw(QStyle::CE_TabBarTabShape, tab);
        EXPECT_EQ(Pixel(shape, 5, 12), c.fill);
        EXPECT_EQ(Pixel(shape, 0, 12), 0x646464u); // the edge frame
        // The label is drawn on a fresh white canvas without the shape, so the fill cannot supply
        // the colour that is looked for.
        const QImage label = Draw(QStyle::CE_TabBarTabLabel, tab);
        EXPECT_TRUE(Colours(label).count(c.text));
    }

    // The dock tabs of a window with tabified docks are painted so.
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    auto* first = new QDockWidget(QStringLiteral("文件名"), &window);
    auto* second = new QDockWidget(QStringLiteral("替换"), &window);
    first->setWidget(new QWidget);
    second->setWidget(new QWidget);
    window.addDockWidget(Qt::LeftDockWidgetArea, first);
    window.addDockWidget(Qt::LeftDockWidgetArea, second);
    // Tabifying the two docks is what makes the main window show a tab bar; the search below
    // depends on it.
    window.tabifyDockWidget(first, second);
    window.resize(400, 300);
    window.show();
    QTabBar* bar = window.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    const QImage tabs = bar->grab().toImage();
    const QRect current = bar->tabRect(bar->currentIndex());
    // Works because there are exactly two tabs: current 0 gives 1, and current 1 gives 0.
    const QRect other = bar->tabRect(1 - bar->currentIndex());
    // Four pixels in from the left clears the frame on the tab's edge.
    EXPECT_EQ(Pixel(tabs, current.left() + 4, current.center().y()), 0x080808u);
    EXPECT_EQ(Pixel(tabs, other.left() + 4, other.center().y()), 0x303030u);
    // Qt repaints a widget when the mouse enters or leaves it if this attribute is set; the hot
    // look relies on that.
    EXPECT_TRUE(bar->testAttribute(Qt::WA_Hover));

    // The light theme keeps the base style's tabs.
    CThemeManager::Instance().SetDarkMode(false);
    // The bar stays open through the switch, and the pixel that was 0x303030 is read again from a
    // new picture.
    EXPECT_NE(Pixel(bar->grab().toImage(), other.left() + 4, other.center().y()), 0x303030u);
}

// Puts the same three names into a plain list view, a list box and a tree, selects the second row
// in each, and reads the row's middle, where the one-character names leave the fill uncovered.
TEST_F(DarkOperationsTest, ListAndTreeItemsShowSelectedAndHotInTheDarkColours)
{
    Dark();
    QStringListModel names({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    QListView list;
    list.setModel(&names);
    QListWidget listBox;
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    for (const QString& name : names.stringList()) {
        listBox.addItem(name);
        // The tree passed as parent owns the new item, so it needs no delete.
        new QTreeWidgetItem(&tree, {name});
    }
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&list, &listBox, &tree}) {
        view->resize(200, 120);
        view->show();
        // In the default selection mode, making an index current also selects it, which gives row
        // 1 its selected look.
        view->setCurrentIndex(view->model()->index(1, 0));
        // Item views paint on their viewport, so the hover attribute has to be on that and not on
        // the view.
        EXPECT_TRUE(view->viewport()->testAttribute(Qt::WA_Hover));
    }
    // Row rectangles are in viewport coordinates; the viewport is therefore grabbed, not the whole
    // view with its frame.
    const QRect listRow = list.visualRect(names.index(1));
    const QImage listPicture = list.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(listPicture, listRow.center().x(), listRow.center().y()), 0x303030u);
    const QRect treeRow = tree.visualItemRect(tree.topLevelItem(1));
    const QImage treePicture = tree.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(treePicture, treeRow.center().x(), treeRow.center().y()), 0x303030u);
    EXPECT_EQ(Pixel(treePicture, treeRow.center().x(), treeRow.top()), 0x646464u); // the edge outline
    // A list box selects in the highlight colour on its softer fill.
    const QRect boxRow = listBox.visualItemRect(listBox.item(1));
    const ColorRef boxSelected = Pixel(listBox.viewport()->grab().toImage(), boxRow.center().x(), boxRow.center().y());
    EXPECT_NE(boxSelected, 0x303030u);
    // Either colour group will do: which of the three open windows is active depends on the
    // platform.
    EXPECT_TRUE(boxSelected == RefFromColor(listBox.palette().color(QPalette::Active, QPalette::Highlight)) ||
                boxSelected == RefFromColor(listBox.palette().color(QPalette::Inactive, QPalette::Highlight)));

    // A hot tree item: the hot fill with the hot-edge outline; selected text keeps the text colour.
    QStyleOptionViewItem hot;
    // The rect starts at (2, 2), so (30, 2) is on the top outline and (30, 10) well inside the
    // fill.
    hot.rect = QRect(2, 2, 60, 18);
    hot.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    hot.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    QImage panel(70, 24, QImage::Format_RGB32);
    panel.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&panel);
        QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &hot, &painter, &tree);
    }
    EXPECT_EQ(Pixel(panel, 30, 10), 0x505050u);
    EXPECT_EQ(Pixel(panel, 30, 2), 0x9C630Eu);
    // The copy keeps the rect and position, but its state is replaced, so this item is selected
    // and no longer hot.
    QStyleOptionViewItem selected = hot;
    selected.state = QStyle::State_Enabled | QStyle::State_Selected;
    // The flag tells the style that the item carries a text to lay out.
    selected.features |= QStyleOptionViewItem::HasDisplay;
    // Solid blocks give areas of full ink, so the exact text colour appears in spite of smoothed
    // edges.
    selected.text = QStringLiteral("■■■");
    selected.palette = list.palette();
    EXPECT_TRUE(Colours(Draw(QStyle::CE_ItemViewItem, selected, &list)).count(0xF0F0F0));
}

// The widgets are built before the switch, so this also checks that living widgets get new
// palettes, both on the way to dark and on the way back.
TEST_F(DarkOperationsTest, ListBoxesAndMultiLineEditsAreSofterAndHeaderTextIsTheTextColour)
{
    QListWidget listBox;
    QPlainTextEdit plain;
    QTextEdit rich;
    CListBoxEx editable;
    QTreeWidget tree;
    Dark();
    EXPECT_EQ(RefFromColor(listBox.palette().color(QPalette::Base)), 0x303030u);
    EXPECT_EQ(RefFromColor(plain.palette().color(QPalette::Base)), 0x303030u);
    EXPECT_EQ(RefFromColor(rich.palette().color(QPalette::Base)), 0x303030u);
    // Lists and trees, and the editable list box that answers its colours itself, keep the background.
    EXPECT_EQ(RefFromColor(editable.palette().color(QPalette::Base)), 0x101010u);
    EXPECT_EQ(RefFromColor(tree.palette().color(QPalette::Base)), 0x101010u);
    plain.resize(120, 80);
    // The middle of an empty edit of 120 x 80: the painted ground must agree with the palette, not
    // just the palette entry.
    EXPECT_EQ(Pixel(plain.viewport()->grab().toImage(), 60, 40), 0x303030u);

    QStyleOptionHeader header;
    header.rect = QRect(0, 0, 120, 22);
    header.state = QStyle::State_Enabled;
    header.text = QStringLiteral("■■■■");
    header.palette = QApplication::palette();
    const std::set<ColorRef> colours = Colours(Draw(QStyle::CE_HeaderLabel, header));
    // Blending 0xF0F0F0 with the white canvas yields values from 0xF0 to 0xFF, so a pixel of
    // 0xA0A0A0 could not be a smoothed edge of the right colour.
    EXPECT_TRUE(colours.count(0xF0F0F0));
    EXPECT_FALSE(colours.count(0xA0A0A0));

    CThemeManager::Instance().SetDarkMode(false);
    // Compared with the application's palette, because the light base colour can depend on the
    // desktop.
    EXPECT_EQ(listBox.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(plain.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

// Opens a real completion list in the script dialog, checks its dark palette and frame, and
// switches the theme while the list is still up.
TEST_F(DarkOperationsTest, TheEditorsAutoCompletionListIsDarkAndFollowsTheTheme)
{
    Dark();
    CJavaScriptDialog dialog;
    // The first line holds three words that begin with "al", and the second holds the prefix to
    // complete.
    dialog.SetScriptText(QStringLiteral("alpha alphabet alpine\nal"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* editor = dialog.findChild<QsciScintilla*>(QStringLiteral("1260"));
    ASSERT_NE(editor, nullptr);
    // Focus comes before the completion, since Scintilla closes its list when the editor loses
    // focus.
    editor->setFocus();
    // Line and column count from 0: (1, 2) is just behind the "al" on the second line.
    editor->setCursorPosition(1, 2);
    editor->autoCompleteFromDocument();
    QWidget* list = nullptr;
    // The list is a window of its own, and its class is internal to QScintilla, so it is searched
    // among the top-level widgets by class name. The visibility test leaves out closed lists.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QsciSciListBox") && top->isVisible())
            list = top;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RefFromColor(list->palette().color(QPalette::Base)), 0x303030u);
    EXPECT_EQ(RefFromColor(list->palette().color(QPalette::Text)), 0xF0F0F0u);
    // The chosen entry in the hot background, inside a one-pixel frame.
    EXPECT_EQ(RefFromColor(list->palette().color(QPalette::Highlight)), 0x505050u);
    // Stops the test here if the cast fails, because the next line uses its result.
    ASSERT_NE(qobject_cast<QFrame*>(list), nullptr);
    EXPECT_EQ(qobject_cast<QFrame*>(list)->frameShape(), QFrame::Box);
    CThemeManager::Instance().SetDarkMode(false);
    EXPECT_EQ(list->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    // Closes the list before the dialog goes out of scope, so no open one is left for later tests.
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
}

// Builds the dialogs anew under each theme and samples near the corners of their static texts,
// away from the picture or letters.
TEST_F(DarkOperationsTest, SkinnedDialogsPaintTheirStaticTextsOnTheStaticColour)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        CThemeManager::Instance().SetDarkMode(dark);
        const ColorRef back = dark ? 0x101010 : 0xFFFFFF;
        // In the light theme the statics (0xF7F7F7) differ from the white dialog, so that pass
        // tells the two apart; in the dark one both are 0x101010.
        const ColorRef statics = dark ? 0x101010 : 0xF7F7F7;
        CAboutDlg about;
        about.show();
        EXPECT_EQ(about.BackgroundColorStatic(), statics);
        const QImage picture = about.grab().toImage();
        EXPECT_EQ(Pixel(picture, 1, 1), back);
        auto* icon = about.findChild<QLabel*>(QStringLiteral("1400"));
        // The picture shows the whole dialog, so the label's corner is mapped to dialog
        // coordinates. One pixel in from the edge: a label 32 high gives y = 30.
        const QPoint iconCorner = icon->mapTo(&about, QPoint(1, icon->height() - 2));
        EXPECT_EQ(Pixel(picture, iconCorner.x(), iconCorner.y()), statics);
        auto* text = about.findChild<QWidget*>(QStringLiteral("1276"));
        const QPoint textCorner = text->mapTo(&about, QPoint(text->width() - 2, text->height() - 2));
        EXPECT_EQ(Pixel(picture, textCorner.x(), textCorner.y()), statics);

        CDialogList list;
        list.label = QStringLiteral("排序:");
        list.rows = {QStringLiteral("名称"), QStringLiteral("大小")};
        list.Prepare();
        list.show();
        auto* label = list.findChild<QWidget*>(QStringLiteral("1371"));
        // This label is grabbed by itself, so its own coordinates serve without mapping.
        const QImage labelPicture = label->grab().toImage();
        EXPECT_EQ(Pixel(labelPicture, label->width() - 2, label->height() - 2), statics);
    }
}

// Opens two windows in the light theme, notes their colours, then goes to dark and back. The label
// pointer is kept throughout, so a switch has to recolour that widget and not replace it.
TEST_F(DarkOperationsTest, WindowsBelowTheThemeFollowASwitchWhileOpen)
{
    BuildPreferenceTable();
    CGridDialogQuestions preferences;
    preferences.show();
    CDialogStatus status;
    status.show();
    auto* label = preferences.findChild<QLabel*>(QStringLiteral("1383"));
    auto* grid = preferences.findChild<QTableWidget*>(QStringLiteral("1381"));
    const QColor lightLabel = label->palette().color(QPalette::Window);
    // The item is looked up again after each switch, so the test does not need the old item object
    // to survive.
    const QBrush lightRow = grid->item(1, 0)->background();
    EXPECT_EQ(RefFromColor(status.palette().color(QPalette::Window)), 0xFFFFFFu);
    EXPECT_EQ(RefFromColor(status.findChild<QLabel*>(QStringLiteral("1292"))->palette().color(QPalette::Window)),
              0xFFFFFFu);

    Dark();
    EXPECT_NE(label->palette().color(QPalette::Window), lightLabel);
    EXPECT_NE(grid->item(1, 0)->background(), lightRow);
    // Auto-raise gives a flat button whose frame appears under the mouse.
    EXPECT_TRUE(preferences.findChild<QToolButton*>(QStringLiteral("1316"))->autoRaise());
    EXPECT_EQ(RefFromColor(status.palette().color(QPalette::Window)), 0x101010u);
    // Red is in the low byte, so 0xD69C56 is red 0x56, green 0x9C and blue 0xD6, a light blue.
    EXPECT_EQ(RefFromColor(status.findChild<QLabel*>(QStringLiteral("1291"))->palette().color(QPalette::WindowText)),
              0xD69C56u);

    CThemeManager::Instance().SetDarkMode(false);
    // Going back must restore the exact colours noted at the start, not merely leave the dark
    // ones.
    EXPECT_EQ(label->palette().color(QPalette::Window), lightLabel);
    EXPECT_EQ(grid->item(1, 0)->background(), lightRow);
    EXPECT_EQ(RefFromColor(status.palette().color(QPalette::Window)), 0xFFFFFFu);
}

// Writes pictures for a person to look at, two per theme. It checks no colours, just that the
// files could be saved.
TEST_F(DarkOperationsTest, PicturesOfTabsListsTreesAndTheAboutBox)
{
    const QString folder = qEnvironmentVariable("KORVANE_THEME_PICTURES");
    // Skipping returns from the test at once, so nothing is created without a folder.
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_THEME_PICTURES to a folder to write the pictures";
    QDir().mkpath(folder);
    // Replaces the fixture's distinct colours, so the pictures show the default dark preset.
    SetCustomDarkColors(DefaultCustomDarkPreset());
    for (const bool dark : {false, true}) {
        CThemeManager::Instance().SetDarkMode(dark);
        const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");

        QMainWindow window;
        auto* lists = new QWidget;
        auto* row = new QHBoxLayout(lists);
        auto* list = new QListWidget;
        auto* tree = new QTreeWidget;
        tree->setHeaderLabels({QStringLiteral("文件夹"), QStringLiteral("大小")});
        auto* box = new QListWidget;
        auto* edit = new QPlainTextEdit(QStringLiteral("多行编辑\n第二行"));
        for (const QString& name :
             {QStringLiteral("照片.jpg"), QStringLiteral("文档.txt"), QStringLiteral("音乐.mp3")}) {
            list->addItem(name);
            box->addItem(name);
            auto* item = new QTreeWidgetItem(tree, {name, QStringLiteral("12 KB")});
            new QTreeWidgetItem(item, {QStringLiteral("子项"), QStringLiteral("1 KB")});
        }
        tree->expandAll();
        list->setCurrentRow(1);
        tree->setCurrentItem(tree->topLevelItem(1));
        // Adding a widget to the layout hands it to the container, which the window then owns as
        // its central widget; leaving the loop body frees them together.
        for (QWidget* w : std::initializer_list<QWidget*>{list, tree, box, edit})
            row->addWidget(w);
        window.setCentralWidget(lists);
        const char* names[] = {"文件名", "替换", "插入", "删除"};
        QDockWidget* first = nullptr;
        for (const char* name : names) {
            auto* dock = new QDockWidget(QString::fromUtf8(name), &window);
            dock->setWidget(new QLabel(QString::fromUtf8(name)));
            window.addDockWidget(Qt::LeftDockWidgetArea, dock);
            // The first dock is the anchor, and the later ones are stacked on it as tabs.
            if (first)
                window.tabifyDockWidget(first, dock);
            else
                first = dock;
        }
        // Brings the first tab to the front, so both pictures show the same one selected.
        first->raise();
        window.resize(900, 320);
        window.show();
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/tabs-lists-trees") + suffix));

        CAboutDlg about;
        about.show();
        EXPECT_TRUE(about.grab().save(folder + QStringLiteral("/about") + suffix));
    }
}
