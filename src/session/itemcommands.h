#pragma once

#include "app/filehelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CRenameSession;
class ISessionScreen;

/// The commands that move and remove rows of the file list: move the one selected row up, down, to
/// the top or bottom, swap two selected rows, and remove the selected rows from the list or, to the
/// trash, from the disk as well. They work on the session's rows and selection. Refused while the
/// session is busy. UI thread only.
class CItemCommands
{
public:
    /// Moves the given items to the trash (DeleteToRecycleBin unless tests put another in).
    using Trash = std::function<RecycleResult(const QStringList& paths)>;

    CItemCommands(CRenameSession& session, ISessionScreen& screen);

    void SetTrash(Trash trash) { m_trash = std::move(trash); }

    /// Swaps rows `from` and `to` and shows `to`; 0 when nothing moved (the same row, a busy
    /// session, or rows that could not be swapped).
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
    ISessionScreen& m_screen;
    Trash m_trash;
};
