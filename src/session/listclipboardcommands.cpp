/*
 * Turns the selected rows into clipboard text and clipboard text into a selection. Copying first
 * reduces the selection to sorted, distinct row numbers, then builds one line for each row in the
 * chosen format and hands the joined text to the screen. Selecting goes the other way: the
 * clipboard is split into names, the model finds the matching rows, and these replace the old
 * selection. The session is held as const, yet its selection model is changed through it.
 */
#include "session/listclipboardcommands.h"

#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "session/sessionscreen.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/timeutilities.h"

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

CListClipboardCommands::CListClipboardCommands(const CRenameSession& session, ISessionScreen& screen)
    : m_session(session)
    , m_screen(screen)
{}

QList<int> CListClipboardCommands::SelectedRows() const
{
    QList<int> rows;
    // A row can appear in several ranges, for example when separate cells of it are selected.
    // Ranges 2 to 4 and 4 to 6 give 2, 3, 4, 4, 5, 6, and row 4 must be copied once.
    for (const QItemSelectionRange& range : m_session.Selection().selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    // Sorting must come first, because std::unique drops only repeats that stand next to each
    // other.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CListClipboardCommands::SelectOnly(const QList<int>& rows)
{
    const CFileListModel& model = m_session.Rows();
    QItemSelectionModel& selection = m_session.Selection();
    selection.clearSelection();
    QItemSelection chosen;
    // The rows are gathered into one selection and applied in a single call, each from its first
    // to its last column.
    for (const int row : rows)
        chosen.select(model.index(row, 0), model.index(row, model.columnCount() - 1));
    selection.select(chosen, QItemSelectionModel::Select);
    if (!rows.isEmpty()) {
        const QModelIndex first = model.index(rows.first(), 0);
        // NoUpdate moves the current item without touching the selection just made.
        selection.setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_screen.ShowRow(rows.first());
    }
}

QString CListClipboardCommands::RowText(int row, int format) const
{
    const QString name = m_session.Rows().GetItemName(row);
    const QString newName = m_session.Rows().GetItemNewName(row);
    const QString path = m_session.Rows().GetItemPath(row);
    switch (format) {
    // Relies on the path ending with the name: "/data/v1.2/a.txt" has 16 characters and "a.txt"
    // has 5, so the first 11, "/data/v1.2/", are kept and "a" is added.
    case 1:
        // Only the name loses its extension: a dot in a folder of the path stays ("/data/v1.2/README").
        return path.left(path.size() - name.size()) + StripExtension(name);
    case 2:
        return path;
    case 3:
        return StripExtension(name);
    case 4:
        return name;
    case 5:
        return StripExtension(newName);
    case 6:
        return newName;
    case 7:
        return StripExtension(name) + u'\t' + StripExtension(newName);
    case 8:
        return name + u'\t' + newName;
    case 9: {
        const auto cell = [this, row](int column) { return m_session.Rows().index(row, column).data().toString(); };
        // The item may be null; folder and type are then empty and the three times are formatted
        // from 0, so the row keeps its number of fields.
        const ListItemData* item = m_session.Rows().ItemData(row);
        // The order must match the header in CopyText: these eight fields, then the seven cells
        // below, make the 15 named columns.
        QStringList fields{name,
                           item ? item->FolderName() : QString(),
                           path,
                           item ? item->TypeName() : QString(),
                           m_session.Rows().GetItemSizeText(row),
                           CTimeUtilities::FormatFileTime(item ? item->created : 0),
                           CTimeUtilities::FormatFileTime(item ? item->modified : 0),
                           CTimeUtilities::FormatFileTime(item ? item->accessed : 0)};
        for (const int column : {kColumnNewLength, kColumnTimeTaken, kColumnItemDate, kColumnAttributes, kColumnTrack,
                                 kColumnStatus, kColumnNewName})
            fields << cell(column);
        // The same test adds the Custom heading in CopyText; if the two differed, rows and header
        // would have different column counts.
        if (!m_session.Rows().GetCustomColumnContent().isEmpty())
            fields << cell(kColumnCustom);
        return fields.join(u'\t');
    }
    default:
        return {};
    }
}

QString CListClipboardCommands::CopyText(int format) const
{
    const QList<int> rows = SelectedRows();
    // A format outside 1 to 9 is refused here, before RowText could give an empty line for each
    // row.
    if (rows.isEmpty() || format < 1 || format > 9)
        return {};
    QStringList lines;
    if (format == 9) {
        // The header names stay English whatever the interface's language: other programs read them.
        QString header =
            QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\t"
                           "Accessed\tLength\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\tNew Name");
        if (!m_session.Rows().GetCustomColumnContent().isEmpty())
            header += QStringLiteral("\tCustom");
        lines << header;
    }
    // One line per row, an empty one included (".profile" without its extension), so that the
    // lines pasted elsewhere stay beside the rows they came from.
    for (const int row : rows)
        lines << RowText(row, format);
    return lines.join(QStringLiteral("\r\n"));
}

bool CListClipboardCommands::Copy(int format)
{
    // Tested before CopyText, whose empty result would otherwise replace what the clipboard holds.
    if (SelectedRows().isEmpty())
        return false;
    return m_screen.SetClipboardText(CopyText(format));
}

QList<int> CListClipboardCommands::SelectFromClipboard()
{
    if (m_session.IsListing())
        return {};
    const QString text = m_screen.ClipboardText();
    if (text.isEmpty())
        return {};
    // One name per line; every row whose name starts with one of them is selected, in any case.
    const QStringList names = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    // Runs of line breaks count as one separator and empty parts are dropped, so "a", a blank line
    // and "b" give two names. An empty name must not get through, as it is the start of every
    // name.
    const QList<int> rows = m_session.Rows().FindItemsByName(names, true, true);
    // When no row matches, this still clears the old selection, and no row is scrolled to.
    SelectOnly(rows);
    return rows;
}
