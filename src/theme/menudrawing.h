#pragma once

// Painting of the program's menu items, check marks and radio dots in the flat look, from the
// process-wide menu values (app/processglobals.h: g_MenuBackColour, g_MenuIconColumnColour, ...).
// Rectangles are Qt rectangles (right and bottom inclusive). UI thread only.

#include "app/processglobals.h"

#include <QIcon>
#include <QRect>
#include <QString>

class QColor;
class QFont;
class QPainter;

/// Draws the check-mark glyph whose size follows `iconSize`: below 24 a 7-column glyph (3 pixels
/// high strokes, 2 in the short form), 24 to 31 a 10-column one, from 32 a 13-column one (4-pixel
/// strokes); (x, y) is the top-left of its cell.
void DrawCheckMark(QPainter& painter, int x, int y, const QColor& colour, int iconSize, bool shortForm);
/// Width and height of the check-mark cell for `iconSize`: 7 × 8, 10 × 10 or 13 × 13.
QSize CheckMarkCellSize(int iconSize);
/// A filled dot in the 6 × 6 square at (x, y).
void DrawRadioDot(QPainter& painter, int x, int y, const QColor& colour);

/// What one menu item shows.
struct MenuItemLook
{
    QString text;        ///< the label, "&" marking the mnemonic
    QString accelerator; ///< the shortcut text shown right-aligned, may be empty
    QIcon icon;          ///< shown only in the light look
    bool separator = false;
    bool selected = false;
    bool enabled = true;
    bool checked = false;
    bool radio = false;      ///< a checked item shows a dot instead of a mark
    bool hasSubmenu = false; ///< the item opens a submenu
    bool showMnemonic = true;
};

/// Size of one menu item: a separator is 3 pixels high; an item is the icon column
/// (g_MenuIconWidth + 4), 8 pixels, the label, and for an accelerator the widest accelerator
/// `acceleratorWidth` plus the icon width, wide, and as high as the larger of the icon height + 4
/// and `barHeight`.
QSize MenuItemSize(const MenuItemLook& item, const QFont& font, int acceleratorWidth, int barHeight);
/// Paints one menu item into `rect` in the flat look (light or dark by g_MenuFlat).
void DrawMenuItemFlat(QPainter& painter, const QRect& rect, const MenuItemLook& item, const QFont& font,
                      const QColor& greyText);
