/*
 * Runs one single-shot timer from two event filters. A left press on the name of the row that is
 * already selected starts it, a double click or a drag stops it, and on timeout the state is
 * checked again before the editor opens. The filter returns false throughout, so the window and
 * the list still get their events.
 */
#include "mainwnd/slowclickrename.h"

#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "session/renamesession.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

CSlowClickRename::CSlowClickRename(QWidget& window, CShellListCtrl& list, const CRenameSession& session,
                                   std::function<void()> openEditor)
    : QObject(&window)
    , m_window(window)
    , m_list(list)
    , m_session(session)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this, openEditor = std::move(openEditor)] {
        // Things may have changed during the wait: if row 4 was pressed and row 7 is selected by
        // now, nothing opens.
        if (!m_session.IsListing() && m_list.LabelEditor() == nullptr && SingleSelectedRow() == m_row)
            openEditor();
    });
    m_window.installEventFilter(this);
    m_list.viewport()->installEventFilter(this);
}

bool CSlowClickRename::IsPending() const
{
    return m_timer->isActive();
}

bool CSlowClickRename::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::WindowActivate)
            m_justActivated = true;
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_timer->stop();
    } else if (event->type() == QEvent::MouseButtonPress) {
        OnListMousePress(*static_cast<QMouseEvent*>(event));
    } else if (event->type() == QEvent::MouseMove && m_timer->isActive()) {
        // The press has become a drag of the row: an editor opening under it would stay on the
        // row's old place once the row has moved.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both axes: 6 pixels across and 5 down make 11, which cancels
        // at a drag distance of 10.
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
            m_timer->stop();
    }
    return false;
}

void CSlowClickRename::OnListMousePress(const QMouseEvent& event)
{
    // The flag is used up by the first press of any button after an activation, even one by
    // keyboard, so only that press is refused.
    const bool justActivated = m_justActivated;
    m_justActivated = false;
    if (event.button() != Qt::LeftButton || m_session.IsListing() || justActivated || !m_window.isActiveWindow() ||
        m_list.LabelEditor() != nullptr || !m_list.hasFocus())
        return;
    const QModelIndex index = m_list.indexAt(event.position().toPoint());
    // The filter sees the press before the list does, so this is still the selection from before
    // the click. A click that newly selects a row therefore finds another row or -1 and starts
    // nothing.
    const int row = SingleSelectedRow();
    if (!index.isValid() || index.column() != kColumnName || index.row() != row || m_session.Rows().IsItemFolder(row))
        return;
    m_row = row;
    m_pressPoint = event.position().toPoint();
    m_timer->start(QApplication::doubleClickInterval());
}

int CSlowClickRename::SingleSelectedRow() const
{
    return m_session.SingleSelectedRow();
}
