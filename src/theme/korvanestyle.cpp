/*
 * Puts the program's dark and skinned looks over a base Qt style. The draw methods switch on the
 * element: a case that paints something itself returns, and one that breaks out of the switch ends
 * in the QProxyStyle call at the bottom. Colours come from the active dark set and the menu
 * globals at paint time, while dynamic properties on a widget or its window (kvnSkinSection,
 * kvnSkinned, kvnButtonLook, kvnCompact) choose the button look and the compact measures. Drawing
 * reads pixelMetric and subControlRect of this same style, so what is painted fits what was laid
 * out.
 */
#include "theme/korvanestyle.h"

#include "app/ui/deferredicon.h"
#include "theme/buttonskin.h"
#include "theme/darkmode.h"
#include "theme/menudrawing.h"
#include "theme/statusbarskin.h"
#include "theme/themecolours.h"
#include "theme/themedcontrols.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

namespace
{

// Returns a copy of the colour, so no caller holds on to the shared set, which GetDarkColorSet
// rebuilds at each call.
QColor Dark(DarkColour role)
{
    return GetDarkColorSet().Color(role);
}

/// The skin section of a skinned push button, empty for a button the base style draws.
QString SkinSectionFor(const QWidget* widget)
{
    if (!qobject_cast<const QPushButton*>(widget))
        return {};
    const QString own = widget->property("kvnSkinSection").toString();
    // A section named on the button itself wins in both themes.
    if (!own.isEmpty())
        return own;
    // In dark mode this is non-empty for every push button; in the light theme a button without an
    // own section has to ask for the skin with kvnSkinned.
    return IsDarkModeOn() || widget->property("kvnSkinned").toBool() ? DefaultButtonSection() : QString();
}

/// Dark buttons of a window that asks for the flat look (face only, no border).
bool FlatDarkLook(const QWidget* widget)
{
    // A button with its own skin section keeps that skin even in a flat window. The property is
    // read from the window, not from the button, so one setting covers all the buttons of a
    // dialog.
    return IsDarkModeOn() && qobject_cast<const QPushButton*>(widget) &&
           widget->property("kvnSkinSection").toString().isEmpty() &&
           widget->window()->property("kvnButtonLook").toString() == QLatin1String("flat");
}

// A checked button (State_On) looks the same as one held down. Hover needs an enabled widget,
// pressed does not. The flat field is not set here and keeps its initial value.
ButtonState StateOf(const QStyleOption* option)
{
    ButtonState state;
    state.pressed = option->state & (QStyle::State_Sunken | QStyle::State_On);
    state.hovered = (option->state & QStyle::State_MouseOver) && (option->state & QStyle::State_Enabled);
    return state;
}

/// Whether `widget` is measured compactly: the nearest widget up its parents (itself first, not
/// beyond its window) that carries the property "kvnCompact" decides.
bool IsCompact(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant compact = w->property("kvnCompact");
        // A property set to false also ends the search, so a widget can opt out inside a compact
        // dialog. The window itself is still asked, because the test for it comes after this one.
        if (compact.isValid())
            return compact.toBool();
        if (w->isWindow())
            break;
    }
    return false;
}

/// A one-pixel outline just inside `rect`.
void Outline(QPainter* painter, const QRect& rect, const QColor& colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is cosmetic: it stays one pixel wide under any painter scaling.
    painter->setPen(QPen(colour, 0));
    painter->setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // For a rectangle 10 pixels wide, the width of 9 passed here covers pixels 0 to 9 and stays
    // inside.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

/// The outer edge of a dark edit or list: disabled edge when disabled, hot edge while an edit has
/// the focus, else edge.
QColor EditEdge(const QStyleOption* option, bool canBeHot)
{
    if (!(option->state & QStyle::State_Enabled))
        return Dark(DarkColour::DisabledEdge);
    // Tested after the disabled state, so a disabled edit never shows the hot edge.
    if (canBeHot && (option->state & QStyle::State_HasFocus))
        return Dark(DarkColour::HotEdge);
    return Dark(DarkColour::Edge);
}

// Splits the item's text at its tabs: "Open\tCtrl+O" gives the label "Open" and the accelerator
// "Ctrl+O". With several tabs the label ends at the first and the accelerator starts after the
// last, so whatever lies between them is dropped. Both measuring and drawing use this split, which
// keeps the item's size and its painting in agreement.
MenuItemLook LookOf(const QStyleOptionMenuItem* item, bool showMnemonic)
{
    MenuItemLook look;
    look.separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    const int tab = item->text.indexOf(u'\t');
    look.text = tab < 0 ? item->text : item->text.left(tab);
    look.accelerator = tab < 0 ? QString() : item->text.mid(item->text.lastIndexOf(u'\t') + 1);
    look.icon = item->icon;
    look.selected = item->state & QStyle::State_Selected;
    look.enabled = item->state & QStyle::State_Enabled;
    // An item that is not checkable ignores its checked flag.
    look.checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    look.radio = item->checkType == QStyleOptionMenuItem::Exclusive;
    look.hasSubmenu = item->menuItemType == QStyleOptionMenuItem::SubMenu;
    look.showMnemonic = showMnemonic;
    return look;
}

/// The dark check box: a box in the normal, checked or disabled fill with a one-pixel frame and
/// the check mark of the display's icon size.
void DrawDarkCheckBox(QPainter* painter, const QStyleOption* option)
{
    const QRect box = option->rect;
    const bool enabled = option->state & QStyle::State_Enabled;
    // The partly checked state (State_NoChange) is drawn like the checked one, with the full mark.
    const bool checked = option->state & (QStyle::State_On | QStyle::State_NoChange);
    const bool pressed = option->state & QStyle::State_Sunken;
    QColor fill = Dark(DarkColour::PureBackground);
    // Disabled is tested first and so hides the checked fill. While the mouse button is held, a
    // checked box goes back to the normal fill, which gives the press a visible answer.
    if (!enabled)
        fill = Dark(DarkColour::DisabledText);
    else if (checked && !pressed)
        fill = ColorFromRef(0xB85F00);
    painter->fillRect(box, fill);
    Outline(painter, box, Dark(DarkColour::DisabledText));
    if (!checked)
        return;
    const int iconSize = int(16 * g_DpiScaleX);
    const QSize cell = CheckMarkCellSize(iconSize);
    const int free = box.height() - cell.height();
    const int x = box.left() + (box.width() - cell.width()) / 2;
    // An odd leftover height cannot be split evenly, so the mark moves down by the whole part of
    // the scale: with 5 pixels free at scale 1 it starts at 2 + 1 = 3.
    const int y = box.top() + free / 2 + (free % 2 != 0 ? int(g_DpiScaleX) : 0);
    DrawCheckMark(*painter, x, y, enabled ? Dark(DarkColour::Text) : ColorFromRef(DarkenColor(0xB2B2B2, 0.25)),
                  iconSize, false);
}

/// The dark radio button in the check box's colours: a ring around the normal or checked fill, a
/// dot in the text colour when checked.
void DrawDarkRadioButton(QPainter* painter, const QStyleOption* option)
{
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool checked = option->state & QStyle::State_On;
    const bool pressed = option->state & QStyle::State_Sunken;
    QColor fill = Dark(DarkColour::PureBackground);
    if (!enabled)
        fill = Dark(DarkColour::DisabledText);
    else if (checked && !pressed)
        fill = ColorFromRef(0xB85F00);
    // Half a pixel inwards puts the centre of the one-pixel pen on pixel centres, which keeps the
    // antialiased ring sharp and inside the rectangle.
    const QRectF ring = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Dark(DarkColour::DisabledText), 1));
    painter->setBrush(fill);
    painter->drawEllipse(ring);
    if (checked) {
        // The dot is 40 percent of the ring's width: a 13 pixel box has a ring 12 wide, an inset
        // of 3.6 and a dot of 4.8.
        const qreal inset = ring.width() * 0.3;
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? Dark(DarkColour::Text) : ColorFromRef(DarkenColor(0xB2B2B2, 0.25)));
        painter->drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

/// The shape of the characters "˅" and "˄", drawn as a chevron so that it has one size in every font.
void DrawChevron(QPainter* painter, const QRect& box, const QColor& colour, bool down)
{
    const QPointF c = QRectF(box).center();
    // The half width is limited by the height so that the arrow fits into a low spin box half. At
    // scale 1 a box 20 high gives 3.5, while one 9 high gives 3.
    const qreal half = std::min(3.5 * g_DpiScaleX, box.height() / 3.0);
    // The sign of tip turns the shape over: when positive the middle point lies below the outer
    // two, when negative above them.
    const qreal tip = down ? half / 2 : -half / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1.2 * g_DpiScaleX));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(QPolygonF(
        {QPointF(c.x() - half, c.y() - tip), QPointF(c.x(), c.y() + tip), QPointF(c.x() + half, c.y() - tip)}));
    painter->restore();
}

// Paints the grip in a square at the right end of the rectangle. Here right and bottom are the
// first pixels outside it, unlike QRect::right() and bottom(), so the loops subtract from them to
// stay inside.
void DrawSkinnedGrip(QPainter* painter, const QRect& rect, const CStatusBarSkin& skin)
{
    const int size = rect.height() - rect.height() % 2;
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRect(right - size, rect.top(), size, rect.height()), ColorFromRef(skin.backgroundColor));
    // Pairs of one-pixel diagonals from the corner, every fourth pixel; end points not painted.
    for (int k = 0; k < size; k += 4) {
        // A height of 13 gives size 12 and k = 0, 4, 8. The first draws nothing; k = 4 runs from
        // (right - 4, bottom - 1) up to (right - 1, bottom - 4), and its highlight line lies one
        // pixel further left.
        painter->setPen(QPen(ColorFromRef(skin.shadowColor), 0));
        for (int i = 0; i < k; ++i)
            painter->drawPoint(right - k + i, bottom - 1 - i);
        painter->setPen(QPen(ColorFromRef(skin.highlightColor), 0));
        for (int i = 0; i < k; ++i)
            painter->drawPoint(right - k - 1 + i, bottom - 1 - i);
    }
    painter->restore();
}

/// Tabs along the top or the bottom: the dark tab painting leaves side tabs to the base style.
bool IsHorizontalTab(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab)
        return false;
    switch (tab->shape) {
    case QTabBar::RoundedNorth:
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularNorth:
    case QTabBar::TriangularSouth:
        return true;
    default:
        return false;
    }
}

/// Lists and trees (not list boxes, which select in the highlight colour on their softer fill).
bool IsDarkList(const QWidget* widget)
{
    return qobject_cast<const QAbstractItemView*>(widget) && !qobject_cast<const QListWidget*>(widget);
}

// Used for both the tab's shape and its label, so fill and text colour change together. A disabled
// tab is never hot.
bool IsHotTab(const QStyleOption* option)
{
    return (option->state & QStyle::State_MouseOver) && (option->state & QStyle::State_Enabled);
}

} // namespace

// Selected wins over hot. The selected tab takes the colour that fills the page frame in
// PE_FrameTabWidget, so tab and page look like one surface.
QColor DarkTabFill(bool selected, bool hot)
{
    return GetDarkColorSet().Color(selected ? DarkColour::PureBackground
                                   : hot    ? DarkColour::HotBackground
                                            : DarkColour::SofterBackground);
}

QColor DarkTabTextColour(bool selected, bool hot)
{
    return GetDarkColorSet().Color(selected || hot ? DarkColour::Text : DarkColour::DarkerText);
}

// An item that is neither selected nor hot gets an invalid colour, meaning that nothing is to be
// filled; callers must test isValid() before painting. Selected wins over hot here, while the
// outline of tree items in drawPrimitive puts hot first.
QColor DarkItemFill(bool selected, bool hot)
{
    if (selected)
        return GetDarkColorSet().Color(DarkColour::SofterBackground);
    if (hot)
        return GetDarkColorSet().Color(DarkColour::HotBackground);
    return {};
}

void ApplyDarkModeToAutoCompletionList(QWidget* list)
{
    if (!list)
        return;
    if (!IsDarkModeOn()) {
        // An empty palette removes the dark colours set earlier, and the list inherits the
        // application's palette again.
        list->setPalette(QPalette());
        return;
    }
    // The list of a list box: text on the softer background, selection in the softer shades.
    const DarkColorSet& set = GetDarkColorSet();
    QPalette own = list->palette();
    // Both groups get the same colours, so the list does not change its look when its window gains
    // or loses activation. The disabled group keeps what it had.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        own.setColor(group, QPalette::Base, set.Color(DarkColour::SofterBackground));
        own.setColor(group, QPalette::Window, set.Color(DarkColour::SofterBackground));
        own.setColor(group, QPalette::Text, set.Color(DarkColour::Text));
        own.setColor(group, QPalette::WindowText, set.Color(DarkColour::Text));
        own.setColor(group, QPalette::Highlight, set.Color(DarkColour::HotBackground));
        own.setColor(group, QPalette::HighlightedText, set.Color(DarkColour::Text));
    }
    own.setColor(QPalette::Mid, set.Color(DarkColour::Edge));
    list->setPalette(own);
    // CE_ShapedFrame outlines a scroll area only when it has a frame shape, so without this the
    // dark list would have no edge.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(list))
        area->setFrameShape(QFrame::Box);
}

QIcon CKorvaneStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    // Without an option the base style's icon depends on the icon and the layout direction alone.
    if (option != nullptr)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The layout direction takes the lowest bit, so the two directions of one icon are cached
    // apart: an icon of value 5 has key 10 left to right and 11 right to left.
    const int key = int(standardIcon) * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
    auto found = m_standardIcons.constFind(key);
    if (found != m_standardIcons.constEnd())
        return *found;
    QIcon icon;
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton) {
        // A menu bar's or tool bar's overflow button, hidden unless the bar is too short: made
        // when first drawn. A style replaced meanwhile hands the work to the one in use.
        QPointer<CKorvaneStyle> style(const_cast<CKorvaneStyle*>(this));
        // The work runs later, perhaps after this style is gone, so the lambda holds a guarded
        // pointer and the icon's number, not the option or the widget.
        icon = DeferredIcon([style, standardIcon] {
            // The qualified call goes past this override. Through the override it would find the
            // deferred icon in the cache and return that instead of a real one.
            return style ? style->QProxyStyle::standardIcon(standardIcon, nullptr, nullptr)
                         : QApplication::style()->standardIcon(standardIcon);
        });
    } else {
        icon = QProxyStyle::standardIcon(standardIcon, nullptr, widget);
    }
    return *m_standardIcons.insert(key, icon);
}

// QProxyStyle takes ownership of the created style. An unknown name makes the factory return null,
// and QProxyStyle then falls back to the platform's default style.
CKorvaneStyle::CKorvaneStyle(const QString& baseStyle)
    : QProxyStyle(QStyleFactory::create(baseStyle))
{}

// The scaled minimum holds until the font outgrows it: at scale 1 a font 15 pixels high gives
// max(20, 19) = 20, one 18 high gives 22. sizeFromContents also passes this height on when it
// measures menu items.
int CKorvaneStyle::MenuBarHeight(const QFont& font)
{
    return std::max(int(20 * g_DpiScaleY), QFontMetrics(font).height() + 4);
}

// A compact field is twelve dialog units high. A font of 15 pixels gives (180 + 4) / 8 = 23, and
// one of 16 gives 24.
int CKorvaneStyle::CompactFieldHeight(const QFontMetrics& metrics)
{
    // A dialog unit is an eighth of the font's height; rounded to the nearest pixel.
    return (12 * metrics.height() + 4) / 8;
}

// Runs for each widget that comes under this style. WA_Hover makes Qt repaint a widget when the
// pointer enters or leaves it; without it the hover looks drawn below would appear only at the
// next unrelated repaint.
void CKorvaneStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
        qobject_cast<QTabBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // Lists and trees show the item under the mouse (hot).
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->viewport())
        view->viewport()->setAttribute(Qt::WA_Hover);
    // The editor's auto-completion list is a window of its own that the editor makes when it
    // shows it: it is themed here, when it is first shown, and again at every switch of the theme
    // (which installs a new style).
    if (widget->inherits("QsciSciListBox"))
        ApplyDarkModeToAutoCompletionList(widget);
}

// Menus, and status bars with a double-buffered skin, are painted here in both themes; the other
// cases act in dark mode only and otherwise fall through to the base style.
void CKorvaneStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const bool dark = IsDarkModeOn();
    switch (element) {
    case PE_PanelMenu:
        painter->fillRect(option->rect, ColorFromRef(g_MenuBackColour));
        return;
    case PE_FrameMenu: {
        // A three-pixel frame in the menu background with a one-pixel outline: the dark popup
        // frame, and in the light look a plain frame in the desktop's shadow colour.
        const QRect r = option->rect;
        // Read from pixelMetric, so the painted frame is as wide as the border that the menu's
        // layout keeps free.
        const int w = pixelMetric(PM_MenuPanelWidth, option, widget);
        const QColor back = ColorFromRef(g_MenuBackColour);
        // Four strips are filled instead of the whole rectangle, so the items inside are not
        // painted over. They overlap at the corners, which does no harm as they share one colour.
        painter->fillRect(QRect(r.left(), r.top(), r.width(), w), back);
        painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), back);
        painter->fillRect(QRect(r.left(), r.top(), w, r.height()), back);
        painter->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), back);
        // Comes last, because the strips cover the outermost pixels where the outline goes.
        Outline(painter, r, g_MenuDarkFrame ? ColorFromRef(g_MenuBorderColour) : ThemeSystemColour(QPalette::Mid));
        return;
    }
    case PE_PanelMenuBar:
        if (dark) {
            // The bar's background tells an active window from an inactive one. Bar items and the
            // empty area are sent through this same case, so the bar has one colour along its
            // whole length.
            painter->fillRect(option->rect,
                              option->state & State_Active ? ColorFromRef(0x32201A) : ColorFromRef(0x202020));
            return;
        }
        break;
    case PE_IndicatorCheckBox:
        if (dark) {
            DrawDarkCheckBox(painter, option);
            return;
        }
        break;
    case PE_IndicatorRadioButton:
        if (dark) {
            DrawDarkRadioButton(painter, option);
            return;
        }
        break;
    case PE_PanelLineEdit:
        if (dark) {
            const auto* panel = qstyleoption_cast<const QStyleOptionFrame*>(option);
            // The list's rename edit sits on the pure background; other edits on the softer one.
            const bool rename = qobject_cast<const CEditDark*>(widget) != nullptr;
            painter->fillRect(option->rect, Dark(rename ? DarkColour::PureBackground : DarkColour::SofterBackground));
            // An edit without a frame has lineWidth 0 and gets the fill alone.
            if (panel && panel->lineWidth > 0)
                Outline(painter, option->rect, EditEdge(option, true));
            return;
        }
        break;
    case PE_FrameLineEdit:
        if (dark) {
            Outline(painter, option->rect, EditEdge(option, true));
            return;
        }
        break;
    case PE_FrameTabWidget:
        if (dark) {
            painter->fillRect(option->rect, Dark(DarkColour::PureBackground));
            Outline(painter, option->rect, Dark(DarkColour::Edge));
            return;
        }
        break;
    // Nothing is drawn for the tab bar's base line in dark mode, since the tabs and the page frame
    // bring their own edges.
    case PE_FrameTabBarBase:
        if (dark)
            return;
        break;
    case PE_PanelItemViewRow:
        // The branch area of a tree row takes the row's selected or hot fill.
        if (dark && IsDarkList(widget) && (option->state & (State_Selected | State_MouseOver))) {
            const bool selected = option->state & State_Selected;
            const bool hot = (option->state & State_MouseOver) && (option->state & State_Enabled);
            // A disabled row under the mouse passes the test above but gets no valid fill, and
            // then goes on to the base style.
            if (const QColor fill = DarkItemFill(selected, hot); fill.isValid()) {
                painter->fillRect(option->rect, fill);
                return;
            }
        }
        break;
    case PE_PanelItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            dark && item && IsDarkList(widget)) {
            const bool selected = option->state & State_Selected;
            const bool hot = (option->state & State_MouseOver) && (option->state & State_Enabled);
            // The model's own background goes first, so a selected or hot fill lies over it and
            // stays visible on coloured items.
            if (item->backgroundBrush.style() != Qt::NoBrush)
                painter->fillRect(option->rect, item->backgroundBrush);
            if (const QColor fill = DarkItemFill(selected, hot); fill.isValid())
                painter->fillRect(option->rect, fill);
            // Trees outline the hot item in the hot edge and the selected one in the edge colour,
            // one pixel wider than the item on both sides.
            const bool wholeRow = item->viewItemPosition == QStyleOptionViewItem::OnlyOne ||
                                  item->viewItemPosition == QStyleOptionViewItem::Invalid;
            // Only a cell that makes up its whole row is outlined; in a tree with several columns
            // each cell would otherwise get a box of its own. An item both selected and hot has
            // the selected fill with the hot edge.
            if ((selected || hot) && wholeRow && qobject_cast<const QTreeView*>(widget))
                Outline(painter, option->rect.adjusted(-1, 0, 1, 0),
                        Dark(hot ? DarkColour::HotEdge : DarkColour::Edge));
            return;
        }
        break;
    case PE_FrameGroupBox:
        if (dark) {
            Outline(painter, option->rect, Dark(DarkColour::Edge));
            return;
        }
        break;
    case PE_PanelStatusBar:
        // Only a status bar with a double-buffered skin is painted here. The item frames in the
        // next case follow the same condition, so background and frames switch together.
        if (const CStatusBarSkin* skin = CStatusBarSkin::Find(widget); skin && skin->doubleBuffered) {
            painter->fillRect(option->rect, ColorFromRef(skin->backgroundColor));
            return;
        }
        break;
    case PE_FrameStatusBarItem:
        if (const CStatusBarSkin* skin = CStatusBarSkin::Find(widget); skin && skin->doubleBuffered)
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Where only a colour has to change, the cases below copy the option, change its palette and call
// QProxyStyle::drawControl directly; calling this method again with the copy would enter the same
// case without end. Parts such as arrows and panels go through this style's own drawPrimitive.
void CKorvaneStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const bool dark = IsDarkModeOn();
    switch (element) {
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Scroll arrows and tear-off lines carry no item text and are left to the base style.
            if (item->menuItemType == QStyleOptionMenuItem::Scroller ||
                item->menuItemType == QStyleOptionMenuItem::TearOff)
                break;
            // These stretches of the menu have no item, so they get the plain background and are
            // not handed to DrawMenuItemFlat.
            if (item->menuItemType == QStyleOptionMenuItem::EmptyArea ||
                item->menuItemType == QStyleOptionMenuItem::Margin) {
                painter->fillRect(option->rect, ColorFromRef(g_MenuBackColour));
                return;
            }
            const bool mnemonic = styleHint(SH_UnderlineShortcut, option, widget) != 0;
            DrawMenuItemFlat(*painter, option->rect, LookOf(item, mnemonic), item->font,
                             option->palette.color(QPalette::Disabled, QPalette::Text));
            // The light look leaves the submenu arrow to the base style, as the desktop draws it.
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu && !g_MenuOwnArrows) {
                // The copy is a plain QStyleOption that keeps the item's state and palette; only
                // its rectangle and arrow colour are replaced. It is drawn after the item so that
                // it lies on top of it.
                QStyleOption arrow(*option);
                const int size = pixelMetric(PM_MenuButtonIndicator, option, widget);
                // With an item from 0 to 199 and an arrow 12 wide, the arrow starts at 199 - 12 -
                // 4 = 183 and ends at 194.
                arrow.rect = QRect(option->rect.right() - size - 4, option->rect.top(), size, option->rect.height());
                arrow.palette.setColor(QPalette::ButtonText, ColorFromRef(g_MenuTextColour));
                drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
            }
            return;
        }
        break;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, ColorFromRef(g_MenuBackColour));
        return;
    case CE_MenuBarEmptyArea:
        if (dark) {
            drawPrimitive(PE_PanelMenuBar, option, painter, widget);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); dark && item) {
            // The item paints the bar's background first, as the highlight is filled only when the
            // item is selected or pressed.
            drawPrimitive(PE_PanelMenuBar, option, painter, widget);
            if (option->state & (State_Selected | State_Sunken))
                painter->fillRect(option->rect, ColorFromRef(g_MenuHighlightColour));
            int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
            // TextHideMnemonic still removes the ampersand from the text but leaves out the
            // underline.
            if (!styleHint(SH_UnderlineShortcut, option, widget))
                flags |= Qt::TextHideMnemonic;
            painter->save();
            painter->setPen(option->state & State_Enabled ? ColorFromRef(g_MenuTextColour)
                                                          : Dark(DarkColour::DisabledText));
            painter->drawText(option->rect, flags, item->text);
            painter->restore();
            return;
        }
        break;
    case CE_PushButtonBevel:
        // Has to be tested before the skin section, which in dark mode is non-empty for every push
        // button and would always win.
        if (FlatDarkLook(widget)) {
            const ButtonState state = StateOf(option);
            const ColorRef softer = GetDarkColorSet().Ref(DarkColour::SofterBackground);
            // Pressed is tested first, as a button held down usually has the pointer over it as
            // well. The lighter shades are derived from the active set, so they follow its tint.
            painter->fillRect(option->rect, ColorFromRef(state.pressed   ? LightenColor(softer, 0.2)
                                                         : state.hovered ? LightenColor(softer, 0.1)
                                                                         : softer));
            return;
        }
        if (const QString section = SkinSectionFor(widget); !section.isEmpty()) {
            PaintSkinnedButtonFace(*painter, option->rect, ReadButtonSkin(section), StateOf(option));
            // The base style draws the menu arrow as part of the bevel, which is skipped here, so
            // it has to be added by hand.
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                button && (button->features & QStyleOptionButton::HasMenu)) {
                QStyleOption arrow(*option);
                const int size = pixelMetric(PM_MenuButtonIndicator, option, widget);
                arrow.rect = QRect(option->rect.right() - size - 2, option->rect.top(), size, option->rect.height());
                drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            }
            return;
        }
        break;
    case CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QColor text;
            if (FlatDarkLook(widget))
                text = Dark(DarkColour::DarkerText);
            else if (const QString section = SkinSectionFor(widget); !section.isEmpty())
                text = ColorFromRef(SkinnedButtonTextColour(ReadButtonSkin(section), StateOf(option)));
            // The colour stays invalid for a button that has neither look, and the base style then
            // draws the label unchanged.
            if (text.isValid()) {
                QStyleOptionButton copy(*button);
                // The disabled group is left alone, so a disabled button keeps the palette's
                // disabled text colour.
                copy.palette.setColor(QPalette::Active, QPalette::ButtonText, text);
                copy.palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        break;
    case CE_HeaderLabel:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option); dark && header) {
            // Header texts in the text colour, not the buttons' darker one.
            QStyleOptionHeader copy(*header);
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                copy.palette.setColor(group, QPalette::ButtonText, Dark(DarkColour::Text));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_TabBarTabShape:
        if (dark && IsHorizontalTab(option)) {
            // The tab's fill inside its frame; the selected tab is one pixel taller at top and bottom.
            const bool selected = option->state & State_Selected;
            const bool hot = IsHotTab(option);
            QRect frame = option->rect;
            // A tab at y 2 with height 20 gets a frame at y 1 with height 22. CE_TabBarTabLabel
            // does not see this larger frame and moves the text by itself.
            if (selected)
                frame.adjust(0, -1, 0, 1);
            painter->save();
            // Replaces the clip with the enlarged frame, so the extra rows are painted and nothing
            // outside the frame is.
            painter->setClipRect(frame);
            painter->fillRect(frame.adjusted(1, 1, -1, -1), DarkTabFill(selected, hot));
            Outline(painter, frame, Dark(DarkColour::Edge));
            painter->restore();
            return;
        }
        break;
    case CE_TabBarTabLabel:
        // Leaves out the same tabs as the shape above. Changing the condition in one place only
        // would put dark text colours on a base style tab, or the reverse.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            dark && tab && IsHorizontalTab(option)) {
            const bool selected = option->state & State_Selected;
            QStyleOptionTab copy(*tab);
            const QColor text = DarkTabTextColour(selected, IsHotTab(option));
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                // Both roles are set so that the label has the right colour whichever of them the
                // base style uses for tab text.
                copy.palette.setColor(group, QPalette::WindowText, text);
                copy.palette.setColor(group, QPalette::ButtonText, text);
            }
            // The selected tab's text sits one pixel higher.
            if (selected)
                copy.rect.translate(0, -1);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_ItemViewItem:
        // Only selected items need the copy, since the base style writes them in HighlightedText.
        // It draws the item's background through the proxy, which leads back to
        // PE_PanelItemViewItem in drawPrimitive.
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            dark && item && (option->state & State_Selected) && IsDarkList(widget)) {
            // Selected items keep the text colour on their softer fill.
            QStyleOptionViewItem copy(*item);
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                copy.palette.setColor(group, QPalette::HighlightedText, Dark(DarkColour::Text));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_HeaderSection:
    case CE_HeaderEmptyArea:
        if (dark) {
            // The background with an edge line below, and a hot-edge line right of each section.
            const QRect r = option->rect;
            painter->fillRect(r, Dark(DarkColour::Background));
            // The line stops one pixel above the bottom to leave the corner to the edge line,
            // which runs unbroken across all sections. The empty area after the last section has
            // no line at its right.
            if (element == CE_HeaderSection)
                painter->fillRect(QRect(r.right(), r.top(), 1, r.height() - 1), Dark(DarkColour::HotEdge));
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Dark(DarkColour::Edge));
            return;
        }
        break;
    case CE_Splitter:
        if (dark) {
            const QRect r = option->rect;
            painter->fillRect(r, Dark(DarkColour::PureBackground));
            // State_Horizontal means that the panes lie side by side, so the line between them is
            // vertical.
            if (option->state & State_Horizontal)
                painter->fillRect(QRect(r.center().x(), r.top(), 1, r.height()), Dark(DarkColour::Edge));
            else
                painter->fillRect(QRect(r.left(), r.center().y(), r.width(), 1), Dark(DarkColour::Edge));
            return;
        }
        break;
    case CE_ShapedFrame:
        // Frames of widgets that are not scroll areas go to the base style.
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget); dark && area) {
            const bool edit = qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            // Only text edits can show the hot edge; a list with the focus keeps the plain one. An
            // area without a frame shape is left undrawn but still returns, so the base style adds
            // no frame of its own.
            if (frame && frame->frameShape != QFrame::NoFrame)
                Outline(painter, option->rect, EditEdge(option, edit));
            return;
        }
        break;
    case CE_SizeGrip:
        // The skin belongs to the status bar, the grip's parent, and not to the grip. A grip whose
        // parent has no such skin, as in a dialog, is drawn by the base style.
        if (const CStatusBarSkin* skin = CStatusBarSkin::Find(widget ? widget->parent() : nullptr);
            skin && skin->doubleBuffered) {
            DrawSkinnedGrip(painter, option->rect, *skin);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CKorvaneStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    // Combo boxes and spin boxes in dark mode are the only complex controls painted here.
    if (!IsDarkModeOn() || (control != CC_ComboBox && control != CC_SpinBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool enabled = option->state & State_Enabled;
    const QColor glyph = enabled ? Dark(DarkColour::DarkerText) : Dark(DarkColour::DisabledText);
    // Only combo boxes have rounded corners, with a radius of 4 pixels at scale 1 and 6 at scale
    // 1.5. A radius of 0 makes the same call draw a square frame for spin boxes.
    const qreal radius = control == CC_ComboBox ? 4 * g_DpiScaleX : 0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen set here also draws the combo box's separator below, which therefore turns hot
    // together with the frame.
    painter->setPen(QPen(EditEdge(option, true), 1));
    painter->setBrush(Dark(DarkColour::SofterBackground));
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (control == CC_ComboBox) {
        // The dark combo box: the softer background, a down arrow behind a separator line, and a
        // rounded frame in the edge colour (hot edge while it has the focus).
        QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        // Widens the arrow's area by one pixel to the left, and the separator stands just outside
        // it: an arrow from x = 80 moves to 79 and the line to 78. The line starts and ends one
        // pixel inside the frame.
        arrow.setLeft(arrow.left() - 1);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawLine(arrow.left() - 1, option->rect.top() + 1, arrow.left() - 1, option->rect.bottom() - 1);
        DrawChevron(painter, arrow, glyph, true);
    } else {
        // The dark up-down buttons: two halves on the pure background, each outlined in the edge
        // colour, with an up and a down arrow.
        for (const SubControl part : {SC_SpinBoxUp, SC_SpinBoxDown}) {
            const QRect half = subControlRect(CC_SpinBox, option, part, widget);
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(Dark(DarkColour::Edge), 0));
            painter->setBrush(Dark(DarkColour::PureBackground));
            // One pixel less in width and height, for the same reason as in Outline; the brush
            // fills the half in the same call.
            painter->drawRect(half.adjusted(0, 0, -1, -1));
            DrawChevron(painter, half, glyph, part == SC_SpinBoxDown);
        }
    }
    painter->restore();
}

// These values decide the layout as well as the drawing, so a change moves contents and painting
// together. Metrics not listed come from the base style.
int CKorvaneStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        return 3;
    case PM_MenuHMargin:
    // With no margins, the three-pixel panel above is the whole distance between the menu's edge
    // and its items.
    case PM_MenuVMargin:
        return 0;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // A pressed button moves its label by one pixel when it is skinned. In dark mode that
        // takes in the flat look too, because SkinSectionFor is non-empty there.
        return SkinSectionFor(widget).isEmpty() ? QProxyStyle::pixelMetric(metric, option, widget) : 1;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // The product is cut off, not rounded: at scale 1.25 the box is int(16.25) = 16 pixels, at
        // 1.5 it is 19. Check boxes and radio buttons share the size.
        if (IsDarkModeOn())
            return int(13 * g_DpiScaleX);
        break;
    case PM_CheckBoxLabelSpacing:
        if (IsDarkModeOn())
            return int(5 * g_DpiScaleX);
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CKorvaneStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const
{
    // Menu items are measured without the base style, in both themes, because DrawMenuItemFlat
    // draws them with its own layout.
    if (type == CT_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            MenuItemLook look = LookOf(item, true);
            QSize result = MenuItemSize(look, item->font, item->reservedShortcutWidth, MenuBarHeight(item->font));
            // Room for the submenu arrow at the right, 18 pixels at scale 1 and 27 at scale 1.5.
            if (look.hasSubmenu)
                result.rwidth() += int(18 * g_DpiScaleX);
            return result;
        }
    }
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only the height is replaced; the width stays as the base style worked it out.
    if ((type == CT_LineEdit || type == CT_ComboBox || type == CT_PushButton) && IsCompact(widget)) {
        // Never lower than the text itself with a pixel above and below and the frame around it.
        const int frame = 2 * pixelMetric(PM_DefaultFrameWidth, option, widget);
        // With a font 15 high and a frame width of 1 the text needs 15 + 2 + 2 = 19, so the
        // compact 23 stands. With a frame width of 4 it needs 25, and that wins.
        result.setHeight(std::max(CompactFieldHeight(option->fontMetrics), option->fontMetrics.height() + 2 + frame));
    }
    return result;
}

QRect CKorvaneStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                    const QWidget* widget) const
{
    // Rectangles come from the base style; just the contents of a compact group box are changed
    // afterwards.
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control == CC_GroupBox && subControl == SC_GroupBoxContents && IsCompact(widget)) {
        // The contents start right under the title line instead of a few pixels lower.
        const int titleBottom = option->rect.top() + option->fontMetrics.height() + 2;
        // The minimum can only move the top up, never down. With the box at 0 and a font 15 high,
        // contents that began at 24 begin at 17. setTop keeps the bottom in place, so the contents
        // gain the height.
        rect.setTop(std::min(rect.top(), titleBottom));
    }
    return rect;
}
