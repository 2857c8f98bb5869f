/*
 * Hands one command to the session together with the window's options, then brings the window up
 * to date from the finished run: what it shows, the answers switched meanwhile, and the Undo
 * state.
 */
#include "session/renamecommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renamerun.h"
#include "session/sessionscreen.h"

CRenameCommands::CRenameCommands(CRenameSession& session, ISessionScreen& screen, IRenameCommandsView& view,
                                 RenameRunOptions& options)
    : m_session(session)
    , m_screen(screen)
    , m_view(view)
    , m_options(options)
{}

std::optional<RenameRunResult> CRenameCommands::Run(RenameRunKind command)
{
    std::optional<RenameRunResult> result = m_session.RunRenameCommand(command, m_options);
    // Refused before the run was given the options, so neither they nor the Undo state need
    // updating.
    if (!result) {
        m_screen.ShowMessage(CRenameSession::BusyText(), MessageBoxFlags::kOk);
        return result;
    }
    m_view.RunEnded();
    // The run's dialogs may have switched their own questions off.
    m_options.TakeAnswers(m_session.Run().Options());
    m_view.SetUndoEnabled(m_session.Run().History().Count() > 0);
    return result;
}
