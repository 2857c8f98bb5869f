/*
 * Checks that a theme switch reaches windows that are already open, mostly by grabbing them and
 * comparing single pixels with expected colours. The tests drive the one shared CThemeManager and
 * then read the globals, the application palette and the pictures. Further tests cover high
 * contrast, the skinned status bar, the colour scheme reported by the desktop and the choice of
 * the base style. Colours are written as 0xBBGGRR, so 0x00FFFF is yellow.
 */
#include "theme/bitmapdialog.h"
#include "theme/buttonst.h"
#include "theme/darkmode.h"
#include "theme/dialogdarkmode.h"
#include "theme/statusbarskin.h"

#include "themetestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusVariant>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

/// A window with the controls the theme draws, shown the whole time the theme switches.
struct OpenWindow
{
    // Both windows are shown here, before the caller switches anything, so the tests see a repaint
    // and not a first paint in the new theme.
    OpenWindow()
    {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        edit = new QLineEdit(QStringLiteral("*.jpg"));
        button = new QPushButton(QStringLiteral("重命名"));
        skinned = new CButtonST(QStringLiteral("预览"));
        table = new QTableWidget(3, 2);
        skinnedDialog.SetSkinSection(QStringLiteral("aboutdlg"));
        link = new QLabel(QStringLiteral("<b>Korvane</b><br><a href=\"#\">████</a>"), &skinnedDialog);
        skinnedDialog.show();
        table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("新名称")});
        // The casts give the list one element type; without them the pointers differ and the loop
        // does not compile.
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button), static_cast<QWidget*>(skinned),
                           static_cast<QWidget*>(table)})
            layout->addWidget(w);
        window.setCentralWidget(central);
        window.statusBar()->showMessage(QStringLiteral("就绪"));
        window.resize(300, 300);
        window.show();
    }

    // The two windows own the controls behind the pointers below, which stay valid as long as this
    // struct does.
    QMainWindow window;
    CBitmapDialog skinnedDialog;
    QLineEdit* edit;
    QPushButton* button;
    CButtonST* skinned;
    QTableWidget* table;
    QLabel* link;
};

// Gives the centre in coordinates of the top-level window, to match a picture taken of that
// window.
QPoint Centre(const QWidget* w)
{
    return w->mapTo(w->window(), w->rect().center());
}

} // namespace

TEST_F(ThemeTest, SwitchingDarkModeRepaintsOpenWindowsAndBack)
{
    OpenWindow open;
    CDialogDarkModeResizable dialog;
    dialog.show();
    // Created after the windows are set up and before the first switch, so it counts only the
    // switches below.
    QSignalSpy switched(&CThemeManager::Instance(), &CThemeManager::ThemeChanged);
    // Kept as the reference for the very last check, after the switch back.
    const QImage light = Picture(open.window);
    EXPECT_TRUE(dialog.isSizeGripEnabled());

    CThemeManager::Instance().SetDarkMode(true);
    ASSERT_EQ(switched.count(), 1);
    EXPECT_TRUE(switched.first().first().toBool());
    EXPECT_TRUE(g_DarkMode);
    EXPECT_EQ(g_DarkTone, kCustomDarkTone);
    EXPECT_EQ(g_MenuBackColour, 0x313030u);
    EXPECT_EQ(RefFromColor(QApplication::palette().color(QPalette::Window)), 0x202020u);
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    const QImage dark = Picture(open.window);
    EXPECT_EQ(RefFromColor(open.window.palette().color(QPalette::Window)), 0x202020u);
    EXPECT_EQ(Pixel(dark, 2, 2), 0x202020u);
    // 30 pixels left of the centre misses the centred text and hits the plain button face.
    EXPECT_EQ(Pixel(dark, Centre(open.button).x() - 30, Centre(open.button).y()), 0x404040u);
    // 100 pixels right of the centre is past the short text, which stands at the left.
    EXPECT_EQ(Pixel(dark, Centre(open.edit).x() + 100, Centre(open.edit).y()), 0x404040u);
    const QPoint cell = open.table->viewport()->mapTo(&open.window, QPoint(5, 40));
    EXPECT_EQ(Pixel(dark, cell.x(), cell.y()), 0x202020u);
    EXPECT_EQ(open.skinned->GetSkinSection(), QStringLiteral("defaultdarkmodebutton"));
    // The dark header: background with a hot-edge line at the right of each section.
    // Links of rich text set before the switch take the dark link colour, also in a window with a
    // palette of its own.
    const QImage link = open.link->grab().toImage();
    bool yellow = false;
    // Only the lower half is searched, because the link is on the second line of the label. One
    // pixel in the pure colour is enough, as smoothed glyph edges are blends.
    for (int x = 0; x < link.width(); ++x)
        for (int y = link.height() / 2; y < link.height(); ++y)
            yellow = yellow || Pixel(link, x, y) == 0x00FFFFu;
    EXPECT_TRUE(yellow);
    QHeaderView* header = open.table->horizontalHeader();
    const QImage headerPicture = header->grab().toImage();
    EXPECT_EQ(Pixel(headerPicture, 3, header->height() / 2), 0x202020u);
    // The last pixel column of the first section, where the line is drawn.
    EXPECT_EQ(Pixel(headerPicture, header->sectionSize(0) - 1, header->height() / 2), 0x9C630Eu);

    // Setting the mode already in use must not send the signal again.
    CThemeManager::Instance().SetDarkMode(true);
    EXPECT_EQ(switched.count(), 1);

    CThemeManager::Instance().SetDarkMode(false);
    ASSERT_EQ(switched.count(), 2);
    EXPECT_FALSE(g_DarkMode);
    EXPECT_EQ(g_MenuBackColour, 0xFFF0EAu);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(open.skinned->GetSkinSection(), QStringLiteral("defaultbutton"));
    // The whole picture must match the first one, so no dark colour may be left behind in any
    // control.
    EXPECT_EQ(Picture(open.window), light);
}

TEST_F(ThemeTest, HighContrastKeepsTheLightThemeWithTheDesktopsOwnColours)
{
    const QPalette desktop = CThemeManager::Instance().DesktopPalette();
    // The two arguments are the button and the window colour. Both are black, and Qt derives white
    // text from the dark window colour.
    const QPalette blackOnWhite(QColor(Qt::black), QColor(Qt::black));
    CThemeManager::Instance().SetDesktopPalette(blackOnWhite);
    // An ordinary light theme replaces a dark desktop palette by a light one ...
    EXPECT_FALSE(IsPaletteDark(QApplication::palette()));
    // ... high contrast keeps it as it is.
    g_HighContrast = true;
    // Applies the theme again, now with the high-contrast flag set.
    CThemeManager::Instance().Install();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    CThemeManager::Instance().SetDesktopPalette(desktop);
    // Starts counting only now, so the check below concerns SetDarkMode alone: under high contrast
    // the request is ignored and no signal is sent.
    QSignalSpy switched(&CThemeManager::Instance(), &CThemeManager::ThemeChanged);
    CThemeManager::Instance().SetDarkMode(true);
    EXPECT_FALSE(g_DarkMode);
    EXPECT_EQ(switched.count(), 0);
}

TEST_F(ThemeTest, SkinnedStatusBarPaintsItsColoursAndGrip)
{
    QMainWindow window;
    window.resize(200, 100);
    QStatusBar* bar = window.statusBar();
    CStatusBarSkin* skin = CStatusBarSkin::GetSkin(bar);
    // A second request for the same bar returns the same skin, so the colours set through it are
    // not lost.
    EXPECT_EQ(CStatusBarSkin::GetSkin(bar), skin);
    skin->doubleBuffered = true;
    skin->backgroundColor = 0x463630;
    skin->shadowColor = skin->highlightColor = 0xB2B2B2;
    window.show();
    const QImage picture = bar->grab().toImage();
    EXPECT_EQ(Pixel(picture, 50, picture.height() / 2), 0x463630u);

    // Busy colour and back to the saved normal colours.
    skin->SaveNormalColours();
    skin->SetBusy(true);
    EXPECT_EQ(Pixel(bar->grab().toImage(), 50, picture.height() / 2), 0xD0E5DDu);
    skin->SetBusy(false);
    EXPECT_FALSE(skin->IsBusy());
    EXPECT_EQ(Pixel(bar->grab().toImage(), 50, picture.height() / 2), 0x463630u);
    CThemeManager::Instance().SetDarkMode(true);
    skin->SetBusy(true);
    skin->backgroundColor = 0x123456;
    // The bar is busy already, so this call must leave the planted 0x123456 alone.
    skin->SetBusy(true);
    EXPECT_EQ(skin->backgroundColor, 0x123456u);
    skin->SetBusy(false);
    // Going through the normal state first makes the call count as a change, and the busy colour
    // of the dark theme replaces the planted one.
    skin->SetBusy(true);
    EXPECT_EQ(Pixel(bar->grab().toImage(), 50, picture.height() / 2), 0x244E40u);
    // The grip: pairs of diagonal lines in the grip colours from the corner.
    QSizeGrip grip(bar);
    // The grip is a child of the bar but stands on the stack. It is declared after the window and
    // so is destroyed first, before the bar could delete it.
    grip.resize(16, 16);
    const QImage gripPicture = grip.grab().toImage();
    bool gripLine = false;
    for (int x = 0; x < 16; ++x)
        gripLine = gripLine || Pixel(gripPicture, x, 15 - (x - 12)) == 0xB2B2B2u;
    EXPECT_EQ(Pixel(gripPicture, 1, 1), 0x244E40u);
    EXPECT_TRUE(gripLine);
}

TEST_F(ThemeTest, TheDesktopsColourSchemeSwitchesDarkModeWhileFollowed)
{
    CThemeManager& theme = CThemeManager::Instance();
    // Calls the slot by name with the arguments of the desktop portal's change signal. The manager
    // lives in the same thread, so the call is direct and g_DarkMode can be checked right after
    // it.
    const auto changed = [&theme](const char* ns, const char* key, uint value) {
        QMetaObject::invokeMethod(&theme, "OnSettingChanged", Q_ARG(QString, QLatin1String(ns)),
                                  Q_ARG(QString, QLatin1String(key)), Q_ARG(QDBusVariant, QDBusVariant(value)));
    };
    // In this setting 1 asks for dark and 2 for light.
    changed("org.freedesktop.appearance", "color-scheme", 1);
    EXPECT_TRUE(g_DarkMode);
    changed("org.freedesktop.appearance", "contrast", 0);
    // The value 2 would switch to light if the namespace were not checked.
    changed("org.example", "color-scheme", 2);
    EXPECT_TRUE(g_DarkMode);
    changed("org.freedesktop.appearance", "color-scheme", 2);
    EXPECT_FALSE(g_DarkMode);
    // No preference: the desktop palette decides, and the offscreen desktop is light.
    changed("org.freedesktop.appearance", "color-scheme", 1);
    // Dark was set just before, so falling back to light is a visible change.
    changed("org.freedesktop.appearance", "color-scheme", 0);
    EXPECT_FALSE(g_DarkMode);
}

TEST_F(ThemeTest, ControlsWithoutVisualStylesGetTheClassicLookInTheLightThemeOnly)
{
    // The application style is a proxy, so the look in use shows in the name of its base style.
    const auto base = [] { return qobject_cast<QProxyStyle*>(QApplication::style())->baseStyle()->name(); };
    CThemeManager::Instance().Install(false);
    EXPECT_EQ(base(), QStringLiteral("windows"));
    // The dark theme uses fusion even though visual styles are off.
    CThemeManager::Instance().SetDarkMode(true);
    EXPECT_EQ(base(), QStringLiteral("fusion"));
    CThemeManager::Instance().SetDarkMode(false);
    // The choice made with Install(false) has survived the round trip through the dark theme.
    EXPECT_EQ(base(), QStringLiteral("windows"));
    CThemeManager::Instance().Install(true);
    EXPECT_EQ(base(), QStringLiteral("fusion"));
}
