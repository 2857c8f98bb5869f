#pragma once

#include "app/filehelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CRenameSession;

/// What the item commands need of a window: the rows of its file list and their selection, its
/// messages and its wait cursor. UI thread only.
class IItemRowsView
{
public:
    virtual ~IItemRowsView() = default;

    /// The selected rows, ascending.
    virtual QList<int> SelectedRows() const = 0;
    virtual int RowCount() const = 0;
    virtual QString RowPath(int row) const = 0;
    virtual bool IsRowFolder(int row) const = 0;
    /// Swaps two rows; false when they could not be swapped.
    virtual bool SwapRows(int from, int to) = 0;
    /// Scrolls row `row` into view.
    virtual void ShowRow(int row) = 0;
    /// Removes `rows` (ascending) from the list.
    virtual void DeleteRows(const QList<int>& rows) = 0;
    /// The window's message box, modal: (text, MessageBoxFlags) -> the button pressed.
    virtual int ShowMessage(const QString& text, unsigned flags) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    /// The number of rows changed (the status bar's counts follow).
    virtual void RowCountChanged() = 0;
};

/// The commands that move and remove rows of the file list: move the one selected row up, down, to
/// the top or bottom, swap two selected rows, and remove the selected rows from the list or, to the
/// trash, from the disk as well. Refused while the session is busy. UI thread only.
class CItemCommands
{
public:
    /// Moves the given items to the trash (DeleteToRecycleBin unless tests put another in).
    using Trash = std::function<RecycleResult(const QStringList& paths)>;

    CItemCommands(CRenameSession& session, IItemRowsView& view);

    void SetTrash(Trash trash) { m_trash = std::move(trash); }

    /// Swaps rows `from` and `to` and shows `to`; 0 when nothing moved (the same row, a busy
    /// session, or rows the list could not swap).
    int MoveItem(int from, int to);
    void MoveUp();
    void MoveDown();
    void MoveToTop();
    void MoveToBottom();
    /// Swaps the two selected rows (nothing with another number selected).
    void SwapSelected();

    /// Removes the selected rows from the list after asking once per run (Cancel removes nothing,
    /// and asks again next time). `alsoFromDisk` moves their files to the trash first: folders are
    /// never trashed, a row leaves the list only when its file went, and what stayed is reported
    /// with counts. Returns the number of rows removed.
    int RemoveSelected(bool alsoFromDisk);
    /// Each removal question is asked again.
    static void ResetRemovalQuestions();

private:
    /// True (after telling the user) while the session is busy.
    bool RefuseWhileBusy();
    int SingleSelectedRow() const;

    CRenameSession& m_session;
    IItemRowsView& m_view;
    Trash m_trash;
};
