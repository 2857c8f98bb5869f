#pragma once

#include "app/processglobals.h"

#include <QPointer>
#include <QPushButton>

class QMenu;

/// The program's skinned push button. It paints itself from one section of the skin: a flat button
/// has three looks (normal, under the mouse, pressed), a raised one a gradient and a classic border.
/// The caption is centred; an attached menu adds a drop-down arrow with a separator line at the
/// right and opens below the button. Without an own section the button follows the theme
/// ("defaultdarkmodebutton" in dark mode, else "defaultbutton"), also when it switches at run time.
/// UI thread only.
class CButtonST : public QPushButton
{
    Q_OBJECT

public:
    explicit CButtonST(QWidget* parent = nullptr);
    explicit CButtonST(const QString& text, QWidget* parent = nullptr);

    /// Uses `section` of the skin from now on (empty: follow the theme).
    void SetSkinSection(const QString& section);
    /// The section in use.
    QString GetSkinSection() const;
    /// Flat (three looks, the default) or raised.
    void SetFlatLook(bool flat);
    bool IsFlatLook() const { return m_flat; }
    /// Attaches `menu` (not owned; null detaches). A chosen item's action is triggered after the
    /// menu has closed and MenuCommand is emitted with its id (the action's objectName).
    void SetDropDownMenu(QMenu* menu);
    /// A press anywhere opens the menu, not only on the arrow.
    void SetMenuOnWholeButton(bool on) { m_menuOnWholeButton = on; }
    /// Draws the separator line left of the arrow (on by default).
    void SetArrowSeparator(bool on) { m_arrowSeparator = on; }
    /// Replaces the skin's text colour under the mouse and pressed, or otherwise (-1: the skin's).
    void SetHoverTextColour(qint64 colour) { m_hoverText = colour; }
    void SetNormalTextColour(qint64 colour) { m_normalText = colour; }
    /// Whether the pointer is over the button.
    bool IsMouseOver() const { return m_mouseOver; }
    /// Whether the attached menu is open or was just closed by a press on the button.
    bool IsMenuShown() const { return m_menuShown; }
    /// Width of the arrow part and size of its box: 16, 24 or 32 pixels by the display scale.
    static int ArrowSize();

signals:
    /// A menu item was chosen: the id from its action's objectName (0 when it has none).
    void MenuCommand(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DrawArrow(QPainter& painter, bool pressed);

    QString m_section;
    bool m_flat = true;
    bool m_mouseOver = false;
    bool m_menuShown = false;
    bool m_menuOnWholeButton = false;
    bool m_arrowSeparator = true;
    bool m_keyboardFocus = false;
    qint64 m_hoverText = -1;
    qint64 m_normalText = -1;
    QPointer<QMenu> m_menu;
};
