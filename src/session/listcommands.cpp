#include "session/listcommands.h"

#include "engine/engineinterfaces.h"
#include "session/renamesession.h"

#include <QCoreApplication>

namespace
{

// The window's translation context: the texts are the main window's own.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}

} // namespace

CListCommands::CListCommands(CRenameSession& session, IListRowsView& view)
    : m_session(session)
    , m_view(view)
{}

bool CListCommands::RefuseWhileBusy()
{
    if (!m_session.IsBusy())
        return false;
    m_view.ShowMessage(CRenameSession::BusyText(), MessageBoxFlags::kOk);
    return true;
}

void CListCommands::Clear()
{
    if (RefuseWhileBusy())
        return;
    m_view.DeleteAllRows();
    m_view.RowCountChanged();
    m_view.SetStatusText(QString(), false);
}

void CListCommands::ClearUnselected()
{
    if (RefuseWhileBusy())
        return;
    {
        const CRenameSession::BusyScope busy(m_session, SessionBusy::Recomputing);
        // From the end, so that a deleted row does not move the rows still to be visited.
        for (int row = m_view.RowCount() - 1; row >= 0; --row)
            if (!m_view.IsRowSelected(row))
                m_view.DeleteRow(row);
    }
    m_view.SetStatusText(Tr("完成。"), false);
    m_view.RowCountChanged();
}

void CListCommands::ShowOnlyAffected()
{
    if (RefuseWhileBusy())
        return;
    if (!m_selectingAll && !m_view.HasSelection()) {
        // Nothing selected: select everything, compute, and keep the rows the criteria change.
        m_selectingAll = true;
        m_view.SelectAll();
        m_view.RecomputeNow();
    }
    m_selectingAll = false;
    {
        const CRenameSession::BusyScope busy(m_session, SessionBusy::Recomputing);
        for (int row = m_view.RowCount() - 1; row >= 0; --row)
            if (!m_view.RowHasChanges(row))
                m_view.DeleteRow(row);
    }
    m_view.SetStatusText(Tr("完成。"), false);
    m_view.RowCountChanged();
}

void CListCommands::RandomOrder()
{
    if (RefuseWhileBusy())
        return;
    m_view.ShuffleRows();
}
