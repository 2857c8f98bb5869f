/*
 * Draws menu items, check marks and the popup frame into small images and compares single pixels
 * with expected colours; item sizes are asked from the style directly. Items and frame go through
 * the application's style, while the check mark is called on its own. Icon size and highlight
 * colour are process-wide values, so a test that depends on the icon size sets it before it
 * measures or draws. The theme, too, is switched before the drawing it should affect.
 */
#include "theme/korvanestyle.h"
#include "theme/menudrawing.h"

#include "themetestsupport.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace
{

// Fills in menu options by hand, so the style can be tested without opening a menu. DrawItem gives
// the pixels and SizeOf the measure of an item.
class MenuDrawingTest : public ThemeTest
{
protected:
    /// One menu item drawn by the program's style into an image of `size`.
    QImage DrawItem(const QString& text, QStyleOptionMenuItem::MenuItemType type, bool selected, bool checked,
                    QSize size = QSize(200, 20))
    {
        QStyleOptionMenuItem option;
        option.rect = QRect(QPoint(0, 0), size);
        option.text = text;
        option.menuItemType = type;
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        // An unchecked item here is one that cannot be checked at all, not a checkable one that is
        // off.
        option.checkType = checked ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
        option.checked = checked;
        // Without a widget to take them from, font and palette come from the application.
        option.font = QApplication::font();
        option.palette = QApplication::palette();
        QImage image(size, QImage::Format_RGB32);
        // Magenta is none of the expected menu colours, so a spot the style left unpainted shows
        // up as a wrong pixel.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QApplication::style()->drawControl(QStyle::CE_MenuItem, &option, &painter);
        return image;
    }

    // Text after a tab is the accelerator. Its column width is passed separately, as a menu does
    // once it knows its widest shortcut.
    QSize SizeOf(const QString& text, QStyleOptionMenuItem::MenuItemType type, int reservedShortcut = 0)
    {
        QStyleOptionMenuItem option;
        option.text = text;
        option.menuItemType = type;
        option.font = QApplication::font();
        option.reservedShortcutWidth = reservedShortcut;
        return QApplication::style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(), nullptr);
    }
};

} // namespace

// Compares the whole glyph pixel by pixel with a table of its columns, for three icon sizes and
// the short form.
TEST_F(MenuDrawingTest, CheckMarkGlyphsFollowTheIconSize)
{
    struct Case
    {
        int iconSize;
        bool shortForm;
        // The top row of the stroke in each column, from left to right; the stroke runs down from
        // there for `length` pixels. For size 16 in the short form, column 0 starts at 2 with
        // length 2 and covers rows 2 and 3.
        std::vector<int> starts;
        int length;
    };
    // The short form takes a pixel off the stroke at size 16 (3 to 2) but leaves size 24 at 3.
    const Case cases[] = {
        {16, false, {2, 3, 4, 3, 2, 1, 0}, 3},
        {16, true, {2, 3, 4, 3, 2, 1, 0}, 2},
        {24, false, {3, 4, 5, 6, 5, 4, 3, 2, 1, 0}, 3},
        {24, true, {3, 4, 5, 6, 5, 4, 3, 2, 1, 0}, 3},
        {32, false, {4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconSize);
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // Drawn at (1, 1), so column 0 lands on x = 1, and a stroke that spills to the left or
            // above would still be seen.
            DrawCheckMark(painter, 1, 1, Qt::black, c.iconSize, c.shortForm);
        }
        for (int x = 0; x < 20; ++x) {
            for (int y = 0; y < 20; ++y) {
                const int k = x - 1;
                // The range of k is tested first, which keeps the table lookups inside the vector.
                const bool inStroke = k >= 0 && k < int(c.starts.size()) && y - 1 >= c.starts[std::size_t(k)] &&
                                      y - 1 < c.starts[std::size_t(k)] + c.length;
                // The comparison works both ways: a missing black pixel fails as well as an extra
                // one. The first mismatch ends the test, which avoids up to 400 messages.
                ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), inStroke) << x << "," << y;
            }
        }
    }
}

// Measures items at three icon sizes, mostly as differences between two items, so the result does
// not hang on the font in use.
TEST_F(MenuDrawingTest, ItemSizeFollowsIconSizeSeparatorIsThreeHigh)
{
    for (const int icon : {16, 24, 32}) {
        SCOPED_TRACE(icon);
        g_MenuIconWidth = g_MenuIconHeight = icon;
        EXPECT_EQ(SizeOf(QString(), QStyleOptionMenuItem::Separator).height(), 3);
        const QSize plain = SizeOf(QStringLiteral("打开(&O)..."), QStyleOptionMenuItem::Normal);
        EXPECT_GE(plain.height(), icon + 4);
        // The larger of the two wins: an icon of 32 asks for 36 pixels, and a font whose menu bar
        // is higher raises the item above that.
        EXPECT_EQ(plain.height(), std::max(icon + 4, CKorvaneStyle::MenuBarHeight(QApplication::font())));
        // The icon column and the gaps come before the label: a longer label adds its own width.
        const QFontMetrics metrics(QApplication::font());
        const QSize longer = SizeOf(QStringLiteral("打开(&O)...更多"), QStyleOptionMenuItem::Normal);
        EXPECT_EQ(longer.width() - plain.width(), metrics.horizontalAdvance(QStringLiteral("更多")));
        // The ampersand marks the mnemonic and is not drawn, so the measured text leaves it out.
        // With icon 16 the item is at least 28 pixels wider than its text.
        EXPECT_GE(plain.width(), icon + 12 + metrics.horizontalAdvance(QStringLiteral("打开(O)...")));
        // An accelerator column holds the widest accelerator and one icon width more.
        const QSize withKey = SizeOf(QStringLiteral("首选项(&P)...\tCtrl+F12"), QStyleOptionMenuItem::Normal, 50);
        const QSize withoutKey = SizeOf(QStringLiteral("首选项(&P)..."), QStyleOptionMenuItem::Normal);
        // For icon 16 and a reserved width of 50, the accelerator must add at least 66 pixels.
        EXPECT_GE(withKey.width() - withoutKey.width(), 50 + icon);
    }
}

// Reads the icon column, ground, frame, selection, separator and check cell in both themes.
TEST_F(MenuDrawingTest, LightAndDarkItemsUseTheMenuColours)
{
    struct Case
    {
        bool dark;
        ColorRef back, column, frame, selection;
    };
    // The two zeros of the light case are not compared: frame and selection are derived from the
    // highlight colour below.
    for (const Case& c : {Case{false, 0xFFF0EA, 0xFEF4F2, 0, 0}, Case{true, 0x313030, 0x413D3A, 0x413D3A, 0x32201A}}) {
        SCOPED_TRACE(c.dark);
        CThemeManager::Instance().SetDarkMode(c.dark);
        g_MenuIconWidth = g_MenuIconHeight = 16;
        const ColorRef frame = c.dark ? c.frame : g_MenuHighlightColour;
        const ColorRef selection = c.dark ? c.selection : LightenColor(g_MenuHighlightColour, 0.7);

        const QImage plain = DrawItem(QStringLiteral("新建(&N)\tCtrl+N"), QStyleOptionMenuItem::Normal, false, false);
        EXPECT_EQ(Pixel(plain, 2, 2), c.column);
        // With icon 16 the column covers x = 0 to 19, and the ground begins at 20.
        EXPECT_EQ(Pixel(plain, 19, 2), c.column);
        EXPECT_EQ(Pixel(plain, 20, 2), c.back);
        EXPECT_EQ(Pixel(plain, 199, 19), c.back);

        const QImage selected = DrawItem(QStringLiteral("新建(&N)"), QStyleOptionMenuItem::Normal, true, false);
        EXPECT_EQ(Pixel(selected, 0, 0), frame);
        EXPECT_EQ(Pixel(selected, 199, 19), frame);
        // This point had the column colour in the plain item, so the selection has to cover the
        // icon column too.
        EXPECT_EQ(Pixel(selected, 2, 2), selection);
        EXPECT_EQ(Pixel(selected, 150, 10), selection);

        // The separator: the column, and in the dark look a band in the column colour below the middle.
        const QImage separator = DrawItem(QString(), QStyleOptionMenuItem::Separator, false, false, QSize(200, 3));
        EXPECT_EQ(Pixel(separator, 5, 0), c.column);
        EXPECT_EQ(Pixel(separator, 100, 0), c.back);
        // The line does not start right behind the column: x = 23 still shows the ground in both
        // themes.
        EXPECT_EQ(Pixel(separator, 23, 2), c.back);
        if (c.dark) {
            EXPECT_EQ(Pixel(separator, 100, 2), c.column);
        } else {
            // The light line is two pixels high, grey above white.
            EXPECT_EQ(Pixel(separator, 100, 1), 0xA0A0A0u);
            EXPECT_EQ(Pixel(separator, 100, 2), 0xFFFFFFu);
        }

        // A checked item without image: the check cell (1, 1)-(17, 18) and the short mark at (6, 7).
        const QImage checked = DrawItem(QStringLiteral("显示"), QStyleOptionMenuItem::Normal, false, true);
        const ColorRef base = c.dark ? c.column : g_MenuHighlightColour;
        EXPECT_EQ(Pixel(checked, 1, 1), base);
        // The mark's first column starts 2 below y = 7 and is 2 long: rows 9 and 10, but not 11.
        // Its third column, x = 8, starts 4 below, at row 11.
        EXPECT_EQ(Pixel(checked, 6, 9), g_MenuTextColour);
        EXPECT_EQ(Pixel(checked, 6, 10), g_MenuTextColour);
        EXPECT_EQ(Pixel(checked, 8, 11), g_MenuTextColour);
        EXPECT_NE(Pixel(checked, 6, 11), g_MenuTextColour);
    }
}

// From the left edge: one outline pixel, two in the menu colour, then the untouched inside.
TEST_F(MenuDrawingTest, DarkPopupFrameIsThreeMenuColouredPixelsInsideAnOutline)
{
    CThemeManager::Instance().SetDarkMode(true);
    QStyleOption option;
    option.rect = QRect(0, 0, 50, 40);
    QImage image(50, 40, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter);
    }
    EXPECT_EQ(Pixel(image, 0, 20), 0x32201Au);
    EXPECT_EQ(Pixel(image, 49, 39), 0x32201Au);
    EXPECT_EQ(Pixel(image, 1, 20), 0x313030u);
    EXPECT_EQ(Pixel(image, 2, 20), 0x313030u);
    // The frame must not paint the area of the items, so the magenta is still there.
    EXPECT_EQ(Pixel(image, 3, 20), RefFromColor(Qt::magenta));
    // The metric has to equal the painted width, 1 + 2 pixels, or the items would overlap the
    // frame or leave a gap.
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_MenuPanelWidth), 3);
}
