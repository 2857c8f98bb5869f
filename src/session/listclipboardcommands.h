#pragma once

#include <QList>
#include <QString>

class CFileListModel;
class CRenameSession;

/// What the list's clipboard commands need of a window: its selection and the clipboard. UI thread
/// only.
class IListClipboardView
{
public:
    virtual ~IListClipboardView() = default;

    /// The selected rows, ascending, without repeats.
    virtual QList<int> SelectedRows() const = 0;
    /// The clipboard's text; "" when it holds none.
    virtual QString ClipboardText() const = 0;
    /// Puts `text` on the clipboard in place of what it holds; false when it could not be written.
    virtual bool SetClipboardText(const QString& text) = 0;
    /// Selects exactly `rows` (ascending; none clears the selection) and shows the first of them.
    virtual void SelectOnly(const QList<int>& rows) = 0;
};

/// The file list's clipboard commands: the nine formats of the copy menu over the selected rows,
/// and the selection of the rows the clipboard names. Reads the rows from the list's model (which
/// must outlive the commands). UI thread only.
class CListClipboardCommands
{
public:
    CListClipboardCommands(const CRenameSession& session, const CFileListModel& model, IListClipboardView& view);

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

    const CRenameSession& m_session;
    const CFileListModel& m_model;
    IListClipboardView& m_view;
};
