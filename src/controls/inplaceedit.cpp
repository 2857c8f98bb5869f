/*
 * Runs the two controls that edit a list row in place: they turn Enter, Escape, clicks and loss of
 * focus into notices to the owner, which decides whether editing ends. Hiding a control or
 * handling a click can itself move the focus; the m_hiding and m_inClick flags keep such changes
 * from being reported as a loss. Both controls start hidden and are placed by Show.
 */
#include "controls/inplaceedit.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace
{

// A notice of `code` from `control` at the pointer's position.
InPlaceCtrlNotify MakeNotify(QWidget* control, InPlaceCtrlNotify::Code code, int value = 0)
{
    InPlaceCtrlNotify n;
    n.control = control;
    n.code = code;
    n.value = value;
    n.pos = QCursor::pos();
    // Qt has already switched its focus widget when the focus-out event arrives, so this is the
    // new one, not the sender.
    if (code == InPlaceCtrlNotify::FocusLost)
        n.focusTo = QApplication::focusWidget();
    return n;
}

} // namespace

CInPlaceEdit::CInPlaceEdit(QWidget* ownerWidget, CInPlaceCtrlOwner* owner)
    : QLineEdit(ownerWidget)
    , m_ownerWidget(ownerWidget)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("1"));
    hide();
}

void CInPlaceEdit::Show(const QRect& rect)
{
    if (isVisible() || rect.isEmpty())
        return;
    setGeometry(rect);
    setTextMargins(2, 0, 0, 0);
    show();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void CInPlaceEdit::Hide()
{
    // The owner may have hidden the editor while handling a notice, as CListBoxEx::EndEdit does;
    // the sender's own Hide then stops here.
    if (!isVisible())
        return;
    // The focus goes to the owner while the editor no longer counts as visible, so that hiding
    // reports no loss of focus.
    m_hiding = true;
    hide();
    if (m_ownerWidget)
        m_ownerWidget->setFocus(Qt::OtherFocusReason);
    m_hiding = false;
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        const InPlaceCtrlNotify n = MakeNotify(this, InPlaceCtrlNotify::Key, key == Qt::Key_Escape ? 27 : 13);
        if (m_owner && m_owner->OnInPlaceCtrlNotify(n))
            Hide();
        // Accepted even when the owner answers zero and the editor stays open, so the key does not
        // travel on to the parent.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    if (isVisible() && !m_hiding && m_owner) {
        if (m_owner->OnInPlaceCtrlNotify(MakeNotify(this, InPlaceCtrlNotify::FocusLost)))
            Hide();
    }
    QLineEdit::focusOutEvent(event);
}

CInPlaceButton::CInPlaceButton(QWidget* ownerWidget, CInPlaceCtrlOwner* owner, int id)
    : QPushButton(QStringLiteral("..."), ownerWidget)
    , m_ownerWidget(ownerWidget)
    , m_owner(owner)
    , m_id(id)
{
    setObjectName(QString::number(id));
    setFocusPolicy(Qt::ClickFocus);
    hide();
    connect(this, &QPushButton::clicked, this, [this] {
        // The owner's answer to a click is not used, so the click does not by itself hide the
        // button.
        m_inClick = true;
        if (m_owner)
            m_owner->OnInPlaceCtrlNotify(MakeNotify(nullptr, InPlaceCtrlNotify::ButtonClick, m_id));
        m_inClick = false;
    });
}

void CInPlaceButton::Show(const QRect& rect)
{
    if (isVisible() || rect.isEmpty())
        return;
    setGeometry(rect);
    show();
}

void CInPlaceButton::Hide()
{
    if (!isVisible())
        return;
    m_hiding = true;
    // Asked before hide(), which takes the focus away. A button without the focus leaves it where
    // it is.
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus && m_ownerWidget)
        m_ownerWidget->setFocus(Qt::OtherFocusReason);
    m_hiding = false;
}

void CInPlaceButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_owner)
            m_owner->OnInPlaceCtrlNotify(MakeNotify(this, InPlaceCtrlNotify::Key, 27));
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CInPlaceButton::focusOutEvent(QFocusEvent* event)
{
    if (isVisible() && !m_inClick && !m_hiding && m_owner) {
        if (m_owner->OnInPlaceCtrlNotify(MakeNotify(nullptr, InPlaceCtrlNotify::FocusLost)))
            Hide();
    }
    QPushButton::focusOutEvent(event);
}
