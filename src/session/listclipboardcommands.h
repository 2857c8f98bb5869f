#pragma once

#include <QList>
#include <QString>

class CRenameSession;
class ISessionScreen;

/// The file list's clipboard commands: the nine formats of the copy menu over the selected rows,
/// and the selection of the rows the clipboard names, over the session's rows and selection; the
/// clipboard is the screen's. UI thread only.
class CListClipboardCommands
{
public:
    CListClipboardCommands(const CRenameSession& session, ISessionScreen& screen);

    /// The text one format of the copy menu gives for the selected rows, in row order, lines
    /// separated by CR LF: 1 full path without the name's extension, 2 full path, 3 name without
    /// extension, 4 name, 5 new name without extension, 6 new name, 7 and 8 name and new name
    /// (without and with extensions) separated by a tab, 9 every column after a header line (and
    /// the Custom column when it has a content). One line per row, empty or not. "" with no row
    /// selected or for another format.
    QString CopyText(int format) const;
    /// Puts CopyText(format) on the clipboard; with no row selected the clipboard keeps what it
    /// holds and the result is false, as it is when the clipboard could not be written.
    bool Copy(int format);
    /// Selects every row whose name starts with one of the clipboard's lines (any case) and shows
    /// the first; nothing while a listing runs or when the clipboard holds no text. Returns the rows
    /// selected.
    QList<int> SelectFromClipboard();

private:
    QString RowText(int row, int format) const;
    /// The rows any part of the selection touches, ascending, without repeats.
    QList<int> SelectedRows() const;
    /// Selects exactly `rows` (ascending; none clears the selection) and shows the first of them.
    void SelectOnly(const QList<int>& rows);

    const CRenameSession& m_session;
    ISessionScreen& m_screen;
};
