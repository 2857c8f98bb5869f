#include "session/listclipboardcommands.h"

#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/timeutilities.h"

#include <QRegularExpression>
#include <QStringList>

CListClipboardCommands::CListClipboardCommands(const CRenameSession& session, const CFileListModel& model,
                                               IListClipboardView& view)
    : m_session(session)
    , m_model(model)
    , m_view(view)
{}

QString CListClipboardCommands::RowText(int row, int format) const
{
    const QString name = m_model.GetItemName(row);
    const QString newName = m_model.GetItemNewName(row);
    const QString path = m_model.GetItemPath(row);
    switch (format) {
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
        const auto cell = [this, row](int column) { return m_model.index(row, column).data().toString(); };
        const ListItemData* item = m_model.ItemData(row);
        QStringList fields{name,
                           item ? item->FolderName() : QString(),
                           path,
                           item ? item->TypeName() : QString(),
                           m_model.GetItemSizeText(row),
                           CTimeUtilities::FormatFileTime(item ? item->created : 0),
                           CTimeUtilities::FormatFileTime(item ? item->modified : 0),
                           CTimeUtilities::FormatFileTime(item ? item->accessed : 0)};
        for (const int column : {kColumnNewLength, kColumnTimeTaken, kColumnItemDate, kColumnAttributes, kColumnTrack,
                                 kColumnStatus, kColumnNewName})
            fields << cell(column);
        if (!m_model.GetCustomColumnContent().isEmpty())
            fields << cell(kColumnCustom);
        return fields.join(u'\t');
    }
    default:
        return {};
    }
}

QString CListClipboardCommands::CopyText(int format) const
{
    const QList<int> rows = m_view.SelectedRows();
    if (rows.isEmpty() || format < 1 || format > 9)
        return {};
    QStringList lines;
    if (format == 9) {
        // The header names stay English whatever the interface's language: other programs read them.
        QString header =
            QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\t"
                           "Accessed\tLength\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\tNew Name");
        if (!m_model.GetCustomColumnContent().isEmpty())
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
    if (m_view.SelectedRows().isEmpty())
        return false;
    return m_view.SetClipboardText(CopyText(format));
}

QList<int> CListClipboardCommands::SelectFromClipboard()
{
    if (m_session.IsListing())
        return {};
    const QString text = m_view.ClipboardText();
    if (text.isEmpty())
        return {};
    // One name per line; every row whose name starts with one of them is selected, in any case.
    const QStringList names = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    const QList<int> rows = m_model.FindItemsByName(names, true, true);
    m_view.SelectOnly(rows);
    return rows;
}
