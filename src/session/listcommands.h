#pragma once

#include <QString>

class CRenameSession;

/// What the list-wide commands need of a window: the rows of its file list, their selection and
/// pending changes, its recompute, status text and message box. UI thread only.
class IListRowsView
{
public:
    virtual ~IListRowsView() = default;

    /// The rows; the count may change while the commands let events through.
    virtual int RowCount() const = 0;
    virtual bool IsRowSelected(int row) const = 0;
    virtual bool HasSelection() const = 0;
    /// Whether the criteria change the row (a new name, times, attributes or location).
    virtual bool RowHasChanges(int row) const = 0;
    virtual void DeleteRow(int row) = 0;
    /// Empties the list and its selection.
    virtual void DeleteAllRows() = 0;
    /// Selects every row (the window's Select All).
    virtual void SelectAll() = 0;
    /// Puts the rows in a random order.
    virtual void ShuffleRows() = 0;
    /// Computes the new names now, on the caller's stack.
    virtual void RecomputeNow() = 0;
    /// Status pane 2; `flash` shows it in the alert colour.
    virtual void SetStatusText(const QString& text, bool flash) = 0;
    /// The window's message box: (text, MessageBoxFlags) -> the button pressed.
    virtual int ShowMessage(const QString& text, unsigned flags) = 0;
    /// The number of rows changed (the status bar's counts follow).
    virtual void RowCountChanged() = 0;
};

/// The commands on the whole file list: clear it, keep only the selected rows, keep only the rows
/// the criteria change, put the rows in a random order. Refused while the session is busy; the
/// removals hold the session's Recomputing state while they run, so that nothing else works on
/// the rows meanwhile. UI thread only.
class CListCommands
{
public:
    CListCommands(CRenameSession& session, IListRowsView& view);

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

    CRenameSession& m_session;
    IListRowsView& m_view;
    /// ShowOnlyAffected selected everything and computes: a call made meanwhile (the computation
    /// lets events through) does not select everything again.
    bool m_selectingAll = false;
};
