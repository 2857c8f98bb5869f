/*
 * Measures and paints single menu items from shared global sizes, colours and look flags. An item
 * is first measured, then painted into a rectangle at least that large; both steps read the same
 * icon width and height, so changing these globals in between makes text and layout disagree.
 * Painting goes from back to front: row background, icon column, image or check cell, label,
 * accelerator and submenu arrow. The check mark and radio dot are separate routines that take a
 * position and a colour, so they depend on no menu item.
 */
#include "theme/menudrawing.h"

#include "theme/themecolours.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <span>

namespace
{

// Each entry is the top row of one pixel column of a check mark, from left to right. The values
// rise to the low corner and then fall to 0 at the tip of the long stroke.
constexpr int kGlyph7[] = {2, 3, 4, 3, 2, 1, 0};
constexpr int kGlyph10[] = {3, 4, 5, 6, 5, 4, 3, 2, 1, 0};
constexpr int kGlyph13[] = {4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0};

/// A rectangle given as left, top and exclusive right and bottom edges.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QColor Ref(ColorRef colour)
{
    return ColorFromRef(colour);
}

/// The one-pixel frame just inside `rect`.
void Frame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    // QRect's right() and bottom() are the last pixels inside the rectangle, so all four strips
    // stay within it.
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
}

void DrawMenuCheckCell(QPainter& painter, const QRect& cell, bool radio, ColorRef base, bool selected)
{
    const int w = g_MenuIconWidth;
    const int h = g_MenuIconHeight;
    // Three sixteenths of the icon size is about half a mark, which centres it: with a 16-pixel
    // icon the cell is 17 wide, so dx is 8 - 3 = 5. A cell too small for this puts the mark at its
    // edge instead of outside.
    const int dy = std::max(0, cell.height() / 2 - h * 3 / 16);
    const int dx = std::max(0, cell.width() / 2 - w * 3 / 16);
    const ColorRef fill = g_MenuFlat ? base : LightenColor(base, selected ? 0.55 : 0.85);
    painter.fillRect(cell, Ref(fill));
    Frame(painter, cell, Ref(base));
    if (radio)
        DrawRadioDot(painter, cell.left() + dx, cell.top() + dy, Ref(g_MenuTextColour));
    else
        DrawCheckMark(painter, cell.left() + dx, cell.top() + dy, Ref(g_MenuTextColour), w, true);
}

/// The submenu arrow of the dark look: a right-pointing triangle in an S × S square.
void DrawSubmenuArrow(QPainter& painter, const QRect& square, const QColor& colour)
{
    const QPointF c = QRectF(square).center();
    // A 16-pixel square gives half = 3.2, so the triangle is 6.4 high and 3.2 wide around the
    // centre.
    const qreal half = square.height() / 5.0;
    QPainterPath path;
    path.moveTo(c.x() - half / 2, c.y() - half);
    path.lineTo(c.x() + half / 2, c.y());
    path.lineTo(c.x() - half / 2, c.y() + half);
    path.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, colour);
    painter.restore();
}

} // namespace

// The limits 24 and 32 must match those in DrawCheckMark, or the reported size belongs to another
// glyph.
QSize CheckMarkCellSize(int iconSize)
{
    if (iconSize < 24)
        return {7, 8};
    return iconSize < 32 ? QSize(10, 10) : QSize(13, 13);
}

// Draws one vertical strip per glyph column, with (x, y) as the top left corner. The short form
// matters only below 24, where strips are 2 instead of 3 pixels long: the lowest one starts at y +
// 4 and ends at y + 5.
void DrawCheckMark(QPainter& painter, int x, int y, const QColor& colour, int iconSize, bool shortForm)
{
    std::span<const int> starts = kGlyph7;
    int length = shortForm ? 2 : 3;
    if (iconSize >= 32) {
        starts = kGlyph13;
        length = 4;
    } else if (iconSize >= 24) {
        starts = kGlyph10;
        length = 3;
    }
    for (std::size_t k = 0; k < starts.size(); ++k)
        painter.fillRect(x + int(k), y + starts[k], 1, length, colour);
}

void DrawRadioDot(QPainter& painter, int x, int y, const QColor& colour)
{
    // The saved state keeps antialiasing, pen and brush from leaking into the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRect(x, y, 6, 6));
    painter.restore();
}

QSize MenuItemSize(const MenuItemLook& item, const QFont& font, int acceleratorWidth, int barHeight)
{
    // One pixel wide: the menu gives every item its own width, and an empty size hides the item.
    if (item.separator)
        return {1, 3};
    const QFontMetrics metrics(font);
    QString label = item.text;
    label.remove(u'&');
    // The 12 is the 4 extra pixels of the icon column plus the 8-pixel gap before the label, as
    // painted by DrawMenuItemFlat.
    int width = g_MenuIconWidth + 12 + metrics.horizontalAdvance(label);
    // A positive accelerator width reserves the space even for an item without an accelerator.
    // With 16-pixel icons, a 50-pixel label, 6 for two spaces and a 40-pixel accelerator, the
    // width is 28 + 50 + 6 + 40 + 16 = 140.
    if (!item.accelerator.isEmpty() || acceleratorWidth > 0)
        width += metrics.horizontalAdvance(QStringLiteral("  ")) + std::max(acceleratorWidth, 0) + g_MenuIconWidth;
    return {width, std::max(g_MenuIconHeight + 4, barHeight)};
}

void DrawMenuItemFlat(QPainter& painter, const QRect& rect, const MenuItemLook& item, const QFont& font,
                      const QColor& greyText)
{
    const int w = g_MenuIconWidth;
    const int h = g_MenuIconHeight;
    const int column = w + 4;
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    painter.save();
    painter.setFont(font);

    if (item.separator) {
        painter.fillRect(rect, Ref(g_MenuBackColour));
        painter.fillRect(Edges(left, top, left + column, bottom), Ref(g_MenuIconColumnColour));
        const int lineLeft = left + column + 4;
        // In a separator 3 pixels high the middle is top + 1, which leaves two rows for the line.
        const int middle = top + rect.height() / 2;
        if (g_MenuFlat) {
            painter.fillRect(Edges(lineLeft, middle, right, bottom), Ref(g_MenuIconColumnColour));
        } else {
            // The etched line: a shadow line over a highlight line.
            painter.fillRect(Edges(lineLeft, middle, right, middle + 1), Ref(0xA0A0A0));
            painter.fillRect(Edges(lineLeft, middle + 1, right, middle + 2), Ref(0xFFFFFF));
        }
        painter.restore();
        return;
    }

    // A disabled item under the selection keeps the ordinary background.
    const bool selected = item.selected && item.enabled;
    const ColorRef selectionFill = g_MenuFlat ? g_MenuSelectionColour : LightenColor(g_MenuHighlightColour, 0.7);
    if (selected) {
        painter.fillRect(rect, Ref(selectionFill));
        Frame(painter, rect, Ref(g_MenuHighlightColour));
    } else {
        painter.fillRect(rect, Ref(g_MenuBackColour));
        painter.fillRect(Edges(left, top, left + column, bottom), Ref(g_MenuIconColumnColour));
    }

    // The image cell and the image; the dark look shows no images.
    const QRect cell = Edges(left + 1, top + 1, left + column - 2, bottom - 1);
    // Rounds half a pixel up: a 23-pixel row with a 16-pixel image gives 3.5 + 0.5, so 4. A row
    // lower than the image starts it at the top.
    const int dy = std::max(0, int((rect.height() - h) * 0.5 + 0.5));
    const int dx = std::max(0, int((column - w) * 0.5 + 0.5));
    const QPoint at(left + dx, top + dy);
    const bool image = !item.icon.isNull() && !g_MenuFlat;
    if (image) {
        const QIcon::Mode mode = item.enabled ? QIcon::Normal : QIcon::Disabled;
        // The pixmap is requested for the device's pixel ratio but drawn into w × h logical
        // pixels, so its place in the layout stays the same on scaled screens.
        const QPixmap pixmap = item.icon.pixmap(QSize(w, h), painter.device()->devicePixelRatioF(), mode);
        QPoint imageAt = at;
        // A checked item with an image shows a framed cell instead of a check mark, with the image
        // moved one pixel up and left. When disabled it gets neither frame nor shift.
        if (item.enabled && item.checked) {
            painter.fillRect(cell, Ref(LightenColor(g_MenuHighlightColour, selected ? 0.55 : 0.85)));
            Frame(painter, cell, Ref(g_MenuHighlightColour));
            imageAt -= QPoint(1, 1);
        } else if (item.enabled) {
            painter.fillRect(cell, Ref(selected ? selectionFill : g_MenuIconColumnColour));
        }
        painter.drawPixmap(QRect(imageAt, QSize(w, h)), pixmap);
    } else if (item.checked) {
        DrawMenuCheckCell(painter, cell, item.radio, g_MenuFlat ? g_MenuIconColumnColour : g_MenuHighlightColour,
                          selected);
    }

    // The label left-aligned after the column, the accelerator right-aligned W pixels before the edge.
    QRect textRect = Edges(left + column + 8, top - 1, right, bottom - 1);
    // Moves only the right edge, leaving free the icon width that MenuItemSize added at the end.
    if (!item.accelerator.isEmpty())
        textRect.setRight(textRect.right() - w);
    painter.setPen(item.enabled ? Ref(g_MenuTextColour) : greyText);
    const int mnemonic = item.showMnemonic ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | mnemonic, item.text);
    // Without a mnemonic flag, an ampersand in the accelerator is drawn as it is.
    if (!item.accelerator.isEmpty())
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, item.accelerator);

    if (item.hasSubmenu && g_MenuOwnArrows) {
        const int size = g_DpiScaleX < 1.25 ? 16 : g_DpiScaleX < 1.5 ? 20 : g_DpiScaleX < 2.0 ? 24 : 32;
        // At scale 1.0 the 16-pixel square starts 18 pixels before the right edge and ends 2
        // pixels before it.
        const int arrowRight = right - int(g_DpiScaleX * 4);
        const int arrowLeft = arrowRight - int(g_DpiScaleX * 14);
        const int arrowTop = top + (rect.height() - size) / 2;
        DrawSubmenuArrow(painter, QRect(arrowLeft, arrowTop, size, size),
                         item.enabled ? Ref(g_MenuTextColour) : greyText);
    }
    painter.restore();
}
