/*
 * Paints a push button from a skin section and opens an optional drop-down menu from it. The
 * enter, leave and focus handlers keep flags, and paintEvent turns them into a ButtonState, reads
 * the skin afresh and draws face, icon, caption, arrow and focus rectangle in that order.
 * ArrowSize ties drawing to input: the strip paintEvent keeps free of the caption is the one
 * mousePressEvent tests for the arrow.
 */
#include "theme/buttonst.h"

#include "theme/buttonskin.h"
#include "theme/themecolours.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

CButtonST::CButtonST(QWidget* parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

CButtonST::CButtonST(const QString& text, QWidget* parent)
    : CButtonST(parent)
{
    setText(text);
}

// The limits belong to the larger size: a scale of 1.25 gives 16, 1.5 gives 24 and 2.0 gives 32.
int CButtonST::ArrowSize()
{
    if (g_DpiScaleX < 1.5)
        return 16;
    return g_DpiScaleX < 2.0 ? 24 : 32;
}

void CButtonST::SetSkinSection(const QString& section)
{
    m_section = section;
    update();
}

QString CButtonST::GetSkinSection() const
{
    // The default is looked up at each call and not stored, which is how paintEvent follows a
    // change of theme.
    return m_section.isEmpty() ? DefaultButtonSection() : m_section;
}

void CButtonST::SetFlatLook(bool flat)
{
    m_flat = flat;
    update();
}

void CButtonST::SetDropDownMenu(QMenu* menu)
{
    m_menu = menu;
    // A flag left over from the previous menu would make mousePressEvent swallow the first press
    // on the new one.
    m_menuShown = false;
    update();
}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ButtonSkin skin = ReadButtonSkin(GetSkinSection());
    ButtonState state;
    state.flat = m_flat;
    state.pressed = isDown() || isChecked();
    state.hovered = m_mouseOver && isEnabled();
    PaintSkinnedButtonFace(painter, rect(), skin, state);

    QRect caption = rect();
    if (m_menu)
        caption.setRight(caption.right() - ArrowSize());
    if (state.pressed)
        caption.translate(1, 1);
    QColor text;
    if (!isEnabled()) {
        text = palette().color(QPalette::Disabled, QPalette::ButtonText);
    } else {
        const bool hot = state.hovered || state.pressed;
        // Pressed shares the hover colour. Any negative value selects the skin's colour, so 0
        // (black) still counts as an own colour.
        const qint64 own = hot ? m_hoverText : m_normalText;
        text = ColorFromRef(own >= 0 ? ColorRef(own) : SkinnedButtonTextColour(skin, state));
    }
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const int textWidth = text.isValid() ? fontMetrics().horizontalAdvance(this->text()) : 0;
        const int gap = this->text().isEmpty() ? 0 : 4;
        // Icon, gap and text are centred as one block. With a caption 100 wide, a 16 pixel icon
        // and 40 pixels of text, the icon starts at (100 - 16 - 4 - 40) / 2 = 20 and the text at
        // 40.
        const int left = caption.left() + (caption.width() - size.width() - gap - textWidth) / 2;
        const QRect iconRect(left, caption.top() + (caption.height() - size.height()) / 2, size.width(), size.height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        caption.setLeft(iconRect.right() + 1 + gap);
        caption.setWidth(textWidth);
    }
    painter.setPen(text);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, this->text());

    if (m_menu)
        DrawArrow(painter, state.pressed);

    // The focus rectangle only once the keyboard moved the focus, as keyboard cues ask.
    if (hasFocus() && m_keyboardFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CButtonST::DrawArrow(QPainter& painter, bool pressed)
{
    const int s = ArrowSize();
    QRect box = rect().adjusted(2, 2, -2, -2);
    box.setLeft(box.right() + 1 - s);
    if (m_arrowSeparator && (m_mouseOver || !m_flat)) {
        painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), palette().color(QPalette::Mid));
        painter.fillRect(QRect(box.left() + 1, box.top(), 1, box.height()), palette().color(QPalette::Light));
    }
    const int p = pressed ? 1 : 0;
    const int x = (box.left() + box.right() + 1) / 2 + p;
    int y = (box.top() + box.bottom() + 1) / 2 + p + 1;
    if (s >= 24)
        y += 2;
    if (s >= 32)
        y += 2;
    // The arrow is built from its tip upwards, each row two pixels wider: 3, 5 or 7 rows end in a
    // top row 7, 11 or 15 pixels wide.
    const int rows = s < 24 ? 3 : s < 32 ? 5 : 7;
    QColor colour = palette().color(QPalette::WindowText);
    if (!isEnabled())
        colour = palette().color(QPalette::Disabled, QPalette::Text);
    else if (s > 16)
        colour = ColorFromRef(LightenColor(RefFromColor(colour), 0.2));
    painter.fillRect(QRect(x, y, 1, 1), colour);
    for (int k = 1; k <= rows; ++k)
        painter.fillRect(QRect(x - k, y - k, 2 * k + 1, 1), colour);
}

void CButtonST::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    m_mouseOver = true;
    update();
}

void CButtonST::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_mouseOver = false;
    update();
}

void CButtonST::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    if (m_menuShown) {
        m_menuShown = false;
        update();
    }
}

void CButtonST::mousePressEvent(QMouseEvent* event)
{
    if (!m_menu || event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // The flag outlives exec(), so a press that finds it set only clears it and does not open the
    // menu again.
    if (m_menuShown) {
        m_menuShown = false;
        update();
        return;
    }
    if (!m_menuOnWholeButton && event->position().x() < width() - ArrowSize()) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // The base class does not see this press, so the button neither goes down nor emits clicked()
    // when the menu opens.
    m_menuShown = true;
    update();
    QAction* chosen = m_menu->exec(mapToGlobal(rect().bottomLeft()));
    // The pointer may have moved while the menu was open, so the hover state is read from the
    // cursor itself.
    m_mouseOver = rect().contains(mapFromGlobal(QCursor::pos()));
    update();
    // The menu has triggered the chosen action already; triggering it again would run its command twice.
    if (chosen)
        emit MenuCommand(chosen->objectName().toInt());
}

void CButtonST::focusInEvent(QFocusEvent* event)
{
    // Focus gained for another reason, such as a click, clears the flag and so hides the focus
    // rectangle.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(event);
}

void CButtonST::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (m_flat && m_mouseOver) {
        m_mouseOver = false;
        update();
    }
}
