#pragma once

#include "session/renamesession.h"

class ISessionScreen;
struct RenameRunOptions;

/// What the rename commands need of a window besides its screen: what it shows after a run.
/// UI thread only.
class IRenameCommandsView
{
public:
    virtual ~IRenameCommandsView() = default;

    /// A run has ended, however it ended: the window drops the run's popup and shows its counts.
    virtual void RunEnded() = 0;
    /// Undo is possible exactly while the run's history holds a change.
    virtual void SetUndoEnabled(bool enabled) = 0;
};

/// The rename commands of a window — Rename, Preview, Undo, the undo script and the in-place rename
/// of one row — run through the session with the window's options: the run gets them as they
/// stand and hands back the answers its questions switched ("show again", "confirm each").
/// Refused while the session is busy. UI thread only.
class CRenameCommands
{
public:
    /// `options` are the window's; borrowed, they outlive the commands.
    CRenameCommands(CRenameSession& session, ISessionScreen& screen, IRenameCommandsView& view,
                    RenameRunOptions& options);

    /// Runs `command`; no result when it was refused because the session is busy.
    std::optional<RenameRunResult> Run(RenameRunKind command);

private:
    CRenameSession& m_session;
    ISessionScreen& m_screen;
    IRenameCommandsView& m_view;
    RenameRunOptions& m_options;
};
