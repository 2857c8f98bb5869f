#include "session/listcommands.h"

#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "session/sessionscreen.h"
#include "session/sessiontr.h"

#include <QItemSelectionModel>

using Session::Tr;

namespace
{

// ShowOnlyAffected selected everything and computes: a call made meanwhile (the computation lets
// events through) does not select everything again. The commands are made per call, so the flag
// outlives them.
bool g_selectingAll = false;

} // namespace

CListCommands::CListCommands(CRenameSession& session, ISessionScreen& screen)
    : m_session(session)
    , m_screen(screen)
{}

bool CListCommands::RefuseWhileBusy()
{
    if (!m_session.IsBusy())
        return false;
    m_screen.ShowMessage(CRenameSession::BusyText(), MessageBoxFlags::kOk);
    return true;
}

void CListCommands::Clear()
{
    if (RefuseWhileBusy())
        return;
    m_session.Selection().clearSelection();
    m_session.Rows().DeleteAllItems();
    m_screen.RowCountChanged();
    m_screen.SetStatusText(QString(), false);
}

void CListCommands::ClearUnselected()
{
    if (RefuseWhileBusy())
        return;
    {
        const CRenameSession::BusyScope busy(m_session, SessionBusy::Recomputing);
        // From the end, so that a deleted row does not move the rows still to be visited.
        for (int row = m_session.Rows().rowCount() - 1; row >= 0; --row)
            if (!m_session.Selection().isRowSelected(row, {}))
                m_session.Rows().DeleteItem(row);
    }
    m_screen.SetStatusText(Tr("完成。"), false);
    m_screen.RowCountChanged();
}

void CListCommands::ShowOnlyAffected()
{
    if (RefuseWhileBusy())
        return;
    if (!g_selectingAll && !m_session.Selection().hasSelection()) {
        // Nothing selected: select everything, compute, and keep the rows the criteria change.
        g_selectingAll = true;
        SelectAll();
        m_screen.RecomputeNow();
    }
    g_selectingAll = false;
    {
        const CRenameSession::BusyScope busy(m_session, SessionBusy::Recomputing);
        for (int row = m_session.Rows().rowCount() - 1; row >= 0; --row)
            if (!m_session.Rows().HasItemChanges(row))
                m_session.Rows().DeleteItem(row);
    }
    m_screen.SetStatusText(Tr("完成。"), false);
    m_screen.RowCountChanged();
}

void CListCommands::RandomOrder()
{
    if (RefuseWhileBusy())
        return;
    CFileListModel& rows = m_session.Rows();
    rows.SetRandomOrder(true);
    rows.SortItems();
    rows.SetRandomOrder(false);
}

void CListCommands::SelectAll()
{
    const CFileListModel& rows = m_session.Rows();
    if (rows.rowCount() > 0)
        m_session.Selection().select(
            QItemSelection(rows.index(0, 0), rows.index(rows.rowCount() - 1, rows.columnCount() - 1)),
            QItemSelectionModel::Select);
    m_screen.RowCountChanged();
    m_screen.SetStatusText(QString(), false);
}
