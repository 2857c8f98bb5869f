/*
 * Paints a text as an underlined link and acts on a left press through the virtual OpenURL, which
 * the base class uses to open an address and CHLinkBtn to emit a signal. The colour follows one
 * state, and entering with the mouse saves that state so that leaving can restore it. A successful
 * press marks the link visited.
 */
#include "controls/hlinkctrl.h"

#include "controls/htmlcolors.h"
#include "controls/htmllinkcommand.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

CHLinkCtrl::CHLinkCtrl(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void CHLinkCtrl::SetText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void CHLinkCtrl::SetActive(bool active)
{
    m_active = active;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    repaint();
}

void CHLinkCtrl::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CHLinkCtrl::SetColours(ColorRef normal, ColorRef visited, ColorRef hover)
{
    m_normal = normal;
    m_visited = visited;
    m_hover = hover;
    update();
}

QColor CHLinkCtrl::CurrentColour() const
{
    switch (m_state) {
    case Visited:
        return ToQColor(m_visited);
    case Hover:
        return ToQColor(m_hover);
    default:
        return ToQColor(m_normal);
    }
}

QFont CHLinkCtrl::UnderlinedFont() const
{
    QFont f = font();
    f.setUnderline(true);
    return f;
}

QSize CHLinkCtrl::sizeHint() const
{
    const QFontMetrics fm(UnderlinedFont());
    return {fm.horizontalAdvance(m_text) + 2, fm.height() + 2};
}

void CHLinkCtrl::paintEvent(QPaintEvent*)
{
    // No fill of our own: the parent's (possibly skinned) background shows behind the text.
    QPainter p(this);
    p.setFont(UnderlinedFont());
    p.setPen(CurrentColour());
    p.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, m_text);
}

bool CHLinkCtrl::OpenURL()
{
    if (!m_active)
        return false;
    QString url = m_url.trimmed();
    // Any colon counts as a scheme, so "mailto:" texts pass unchanged while a bare host name gets
    // the prefix. An empty address is passed on as it is.
    if (!url.isEmpty() && !url.contains(u':'))
        url.prepend(QStringLiteral("http://")); // a web address written without its scheme
    return OpenCheckedUrl(url);
}

void CHLinkCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (OpenURL()) {
        m_state = Visited;
        // The saved state changes too, so a later restore cannot bring back the unvisited colour.
        m_stateBeforeHover = Visited;
        update();
    }
}

void CHLinkCtrl::enterEvent(QEnterEvent* event)
{
    // A second enter while already hovering must not save Hover as the earlier state, or leaving
    // would keep the hover colour.
    if (m_hoverTracking && m_state != Hover) {
        m_stateBeforeHover = m_state;
        m_state = Hover;
        update();
    }
    QWidget::enterEvent(event);
}

void CHLinkCtrl::leaveEvent(QEvent* event)
{
    if (m_state == Hover) {
        m_state = m_stateBeforeHover;
        update();
    }
    QWidget::leaveEvent(event);
}

void CHLinkCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept(); // a link has no context menu
}

void CHLinkCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

CHLinkBtn::CHLinkBtn(const QString& text, QWidget* parent)
    : CHLinkCtrl(text, parent)
{}

bool CHLinkBtn::OpenURL()
{
    if (!IsActive())
        return false;
    if (QWidget* parent = parentWidget(); parent && parent->isEnabled())
        parent->activateWindow();
    const int id = objectName().toInt();
    // The signal is sent from the event loop, after the mouse handler has returned, so a receiver
    // may open a dialog or delete this button. If the button is destroyed first, the call is
    // dropped. The id is taken now and is 0 when the object name is not a number.
    QMetaObject::invokeMethod(
        this, [this, id] { emit Clicked(id); }, Qt::QueuedConnection);
    if (m_state == Hover) {
        m_state = m_stateBeforeHover;
        update();
    }
    return true;
}
