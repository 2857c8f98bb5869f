#include "session/renamecommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renamerun.h"

CRenameCommands::CRenameCommands(CRenameSession& session, IRenameCommandsView& view, RenameRunOptions& options)
    : m_session(session)
    , m_view(view)
    , m_options(options)
{}

bool CRenameCommands::Run(RenameRunKind command)
{
    if (!m_session.RunRenameCommand(command, m_options)) {
        m_view.ShowMessage(CRenameSession::BusyText(), MessageBoxFlags::kOk);
        return false;
    }
    m_view.RunEnded();
    // The run's dialogs may have switched their own questions off.
    m_options.TakeAnswers(m_session.Run().options);
    m_view.SetUndoEnabled(m_session.Run().history.Count() > 0);
    return true;
}
