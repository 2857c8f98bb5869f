#include "mainwnd/listrowdrag.h"

#include "controls/programmessagebox.h"
#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/windowtr.h"
#include "session/renamesession.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

CListRowDrag::CListRowDrag(CShellListCtrl& list, CRenameSession& session, MessageBox messageBox,
                           std::function<bool()> refuseWhileBusy, std::function<void()> requestRecompute,
                           QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_session(session)
    , m_messageBox(std::move(messageBox))
    , m_refuseWhileBusy(std::move(refuseWhileBusy))
    , m_requestRecompute(std::move(requestRecompute))
{
    m_list.viewport()->installEventFilter(this);
}

void CListRowDrag::MoveRow(int from, int to)
{
    CFileListModel& rows = m_session.Rows();
    const int count = rows.rowCount();
    if (from < 0 || from >= count || to < 0 || to > count || to == from)
        return;
    if (!rows.InsertItemCopy(from, to))
        return;
    // The copy went in before the old place: the old row moved down by one.
    const int old = to < from ? from + 1 : from;
    rows.DeleteItem(old);
    const int moved = to < from ? to : to - 1;
    m_list.selectionModel()->select(rows.index(moved, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list.selectionModel()->setCurrentIndex(rows.index(moved, 0), QItemSelectionModel::NoUpdate);
    m_requestRecompute();
}

bool CListRowDrag::eventFilter(QObject* watched, QEvent* event)
{
    // One row is dragged to another place in the list: the press picks it, a move beyond the drag
    // distance starts the drag, and the release over a row puts it there (below the last row: at
    // the end). A release outside the list moves nothing.
    QWidget* viewport = m_list.viewport();
    if (watched != viewport)
        return false;
    CFileListModel& rows = m_session.Rows();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_dragRow = -1;
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && !m_session.IsBusy()) {
            m_dragStart = mouse->position().toPoint();
            m_dragRow = m_list.indexAt(m_dragStart).row();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        if (!m_dragging) {
            if (m_dragRow < 0 || !(mouse->buttons() & Qt::LeftButton) ||
                (point - m_dragStart).manhattanLength() < QApplication::startDragDistance())
                return false;
            if (m_session.SelectedRows().size() > 1) {
                m_dragRow = -1;
                m_messageBox(MainWindow::Tr("您只能拖放单个项目。"), MessageBoxFlags::kOk);
                return true;
            }
            m_dragging = true;
            QApplication::setOverrideCursor(Qt::DragMoveCursor);
            return true;
        }
        // At the first or the last row shown, the list scrolls by one row per move.
        const int hit = m_list.indexAt(point).row();
        // A line shows where the row goes: before the row under the pointer, else after the last.
        if (!m_dropMark)
            m_dropMark = new QRubberBand(QRubberBand::Line, viewport);
        const int lastRow = rows.rowCount() - 1;
        const int markY = hit >= 0 ? m_list.visualRect(rows.index(hit, 0)).top()
                                   : (lastRow >= 0 ? m_list.visualRect(rows.index(lastRow, 0)).bottom() + 1 : 0);
        m_dropMark->setGeometry(0, std::max(0, markY - 1), viewport->width(), 2);
        m_dropMark->setVisible(viewport->rect().contains(point));
        const int top = m_list.rowAt(0);
        const int bottom = m_list.rowAt(viewport->height() - 1);
        if (hit >= 0 && hit == top && top > 0)
            m_list.scrollTo(rows.index(hit - 1, 0));
        else if (hit >= 0 && hit == bottom && hit + 1 < rows.rowCount())
            m_list.scrollTo(rows.index(hit + 1, 0));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging) {
            m_dragRow = -1;
            return false;
        }
        m_dragging = false;
        QApplication::restoreOverrideCursor();
        if (m_dropMark)
            m_dropMark->hide();
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int from = m_dragRow;
        m_dragRow = -1;
        // A run or a list-wide operation that began during the drag holds the rows.
        if (viewport->rect().contains(point) && !m_refuseWhileBusy()) {
            int to = m_list.indexAt(point).row();
            if (to < 0)
                to = rows.rowCount();
            MoveRow(from, to);
        }
        return true;
    }
    default:
        return false;
    }
}
