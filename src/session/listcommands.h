#pragma once

#include <QString>

class CRenameSession;
class ISessionScreen;

/// The commands on the whole file list: clear it, keep only the selected rows, keep only the rows
/// the criteria change, put the rows in a random order. Refused while the session is busy; the
/// removals hold the session's Recomputing state while they run, so that nothing else works on
/// the rows meanwhile. They work on the session's rows and selection. UI thread only.
class CListCommands
{
public:
    CListCommands(CRenameSession& session, ISessionScreen& screen);

    void Clear();
    /// Removes every row that is not selected.
    void ClearUnselected();
    /// Keeps only the rows the criteria change; with nothing selected, everything is selected and
    /// computed first.
    void ShowOnlyAffected();
    void RandomOrder();

private:
    /// True (after telling the user) while the session is busy.
    bool RefuseWhileBusy();
    /// Selects every row, as the window's Select All does.
    void SelectAll();

    CRenameSession& m_session;
    ISessionScreen& m_screen;
};
