/*
 * Moves a bar between sibling widgets and resizes them to fit. A drag runs from mousePressEvent,
 * which fixes the limits and shows an outline, through mouseMoveEvent, which shifts the outline
 * and records the distance, to EndDrag, which moves the bar itself. RestoreTo and CollapseToStart
 * place the bar without a drag. In these paths the bar moves first, then RepositionControls reads
 * its geometry, and Moved is emitted last.
 */
#include "theme/splitterbar.h"

#include "app/syregkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyleOption>

#include <algorithm>

CSplitterBar::CSplitterBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CSplitterBar::SetMargins(int before, int after)
{
    m_marginBefore = before;
    m_marginAfter = after;
}

bool CSplitterBar::AddLeftControl(QWidget* control)
{
    // The list holds QPointers, so the control is not owned and may be deleted before the bar;
    // null entries are skipped later. Its geometry stays as it is until RepositionControls runs.
    m_before.append(control);
    return true;
}

bool CSplitterBar::AddRightControl(QWidget* control)
{
    m_after.append(control);
    return true;
}

bool CSplitterBar::RemoveAllControls()
{
    m_before.clear();
    m_after.clear();
    return true;
}

int CSplitterBar::Along(const QPoint& point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

int CSplitterBar::Position() const
{
    return Along(pos());
}

void CSplitterBar::MoveTo(int position)
{
    if (m_orientation == Qt::Horizontal)
        move(position, y());
    else
        move(x(), position);
}

void CSplitterBar::RestoreTo(int position)
{
    // A position saved on a larger window would put the bar, and the controls after it, outside.
    const QPair<int, int> limits = DragLimits();
    // std::clamp needs its low bound not to exceed the high one. When the bar has no room, limits
    // of 10 and 5 become 10 and 10.
    position = std::clamp(position, limits.first, std::max(limits.first, limits.second));
    MoveTo(position);
    RepositionControls();
    emit Moved(position);
}

void CSplitterBar::CollapseToStart()
{
    // The drag limits are bypassed on purpose of reaching 0, which lies below them while the first
    // margin is positive.
    MoveTo(0);
    RepositionControls();
    emit Moved(0);
}

int CSplitterBar::ReadProfileValue(const QString& name)
{
    CSYRegKey key;
    int value = -1;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Main Window")) == kRegSuccess)
        key.ReadDword(name, value);
    return value;
}

void CSplitterBar::WriteProfileValue(const QString& name, int value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Main Window")) == kRegSuccess)
        key.WriteDword(name, value);
}

void CSplitterBar::RepositionControls()
{
    // Edges are inclusive: with a 4-pixel bar at 100, the controls before it end at 98 and those
    // after it start at 105.
    const QRect bar = geometry();
    // One pixel stays free on either side of the bar.
    for (QWidget* control : m_before) {
        if (!control)
            continue;
        QRect r = control->geometry();
        if (m_orientation == Qt::Horizontal)
            r.setRight(bar.left() - 2);
        else
            r.setBottom(bar.top() - 2);
        // With the bar at 0, a control starting at 0 would get the right edge -2, a width of -1;
        // it becomes 0 instead.
        if (r.width() < 0)
            r.setWidth(0);
        if (r.height() < 0)
            r.setHeight(0);
        control->setGeometry(r);
    }
    for (QWidget* control : m_after) {
        if (!control)
            continue;
        QRect r = control->geometry();
        if (m_orientation == Qt::Horizontal)
            r.setLeft(bar.right() + 2);
        else
            r.setTop(bar.bottom() + 2);
        control->setGeometry(r);
    }
}

QPair<int, int> CSplitterBar::DragLimits() const
{
    const QWidget* parent = parentWidget();
    const int extent = parent ? (m_orientation == Qt::Horizontal ? parent->width() : parent->height()) : 0;
    int lo = m_marginBefore;
    for (const QWidget* control : m_before)
        if (control)
            lo = std::max(lo, Along(control->geometry().topLeft()) + m_marginBefore);
    // With a parent of 400, margins of 10, a 4-pixel bar and no controls, the result is 10 to 387.
    // The 1 added to a control's inclusive end makes it comparable with the parent's extent.
    int hi = extent - m_marginAfter;
    for (const QWidget* control : m_after)
        if (control)
            hi = std::min(hi, Along(control->geometry().bottomRight()) + 1 - m_marginAfter);
    const int size = m_orientation == Qt::Horizontal ? width() : height();
    return {lo, hi - size + 1};
}

void CSplitterBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (m_orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}

void CSplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // A right click during the drag ends it like the release does.
        if (event->button() == Qt::RightButton)
            EndDrag();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_limits = DragLimits();
    if (m_limits.first > m_limits.second)
        return; // no room to move
    m_dragging = true;
    m_pressOffset = Along(event->position().toPoint());
    m_distance = 0;
    // Made once, owned by the parent and reused by later drags. As a sibling it shares the bar's
    // coordinates, so geometry() can be handed over unchanged.
    if (!m_outline)
        m_outline = new QRubberBand(QRubberBand::Line, parentWidget());
    m_outline->setGeometry(geometry());
    m_outline->show();
    m_outline->raise();
    // The keys go to whichever widget has the focus: an application-wide filter reads them.
    qApp->installEventFilter(this);
    event->accept();
}

void CSplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The bar itself stays put during the drag, so event positions keep the same origin. With the
    // bar at 100, pressed at 2 and the pointer now at 32, the target is 130; an upper limit of 120
    // cuts it to a distance of 20.
    const int position =
        std::clamp(Position() + Along(event->position().toPoint()) - m_pressOffset, m_limits.first, m_limits.second);
    m_distance = position - Position();
    m_outline->setGeometry(m_orientation == Qt::Horizontal ? geometry().translated(m_distance, 0)
                                                           : geometry().translated(0, m_distance));
    event->accept();
}

void CSplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        EndDrag();
    event->accept();
}

bool CSplitterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_dragging && event->type() == QEvent::KeyPress) {
        // Escape ends the drag where the outline is; every other key is dropped while dragging.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            EndDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CSplitterBar::EndDrag()
{
    // The drag state is cleared before the calls below run other code, so a slot connected to
    // Moved sees no drag in progress.
    m_dragging = false;
    qApp->removeEventFilter(this);
    if (m_outline)
        m_outline->hide();
    const int distance = m_distance;
    m_distance = 0;
    // A click without movement neither calls DragEnded nor emits Moved.
    if (distance == 0)
        return;
    // DragEnded gets the absolute position but Moved the signed distance: from 100 to 120 they
    // receive 120 and 20.
    MoveTo(Position() + distance);
    RepositionControls();
    DragEnded(Position());
    emit Moved(distance);
}
