#include "mainwnd/handoverselection.h"

#include "filelist/filelistmodel.h"
#include "toolkit/pathfunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>

namespace
{

/// Whether two texts name one folder (links and "." or ".." parts resolved where the folder exists).
bool SameFolder(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    const QString a = QFileInfo(first).canonicalFilePath();
    const QString b = QFileInfo(second).canonicalFilePath();
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return QDir::cleanPath(first) == QDir::cleanPath(second);
}

} // namespace

void CHandOverSelection::Parse(const QStringList& arguments, QString& folder)
{
    Clear();
    const QStringList paths = ParseHereArguments(arguments);
    if (paths.isEmpty())
        return;
    const QFileInfo first(paths.first());
    // One folder is shown itself; its own name is no item of it, so nothing waits to be selected.
    if (paths.size() == 1 && first.isDir()) {
        folder = first.absoluteFilePath();
        return;
    }
    folder = first.absolutePath();
    m_folder = folder;
    for (const QString& path : paths)
        m_names << QFileInfo(path).fileName();
}

void CHandOverSelection::Clear()
{
    m_names.clear();
    m_folder.clear();
}

void CHandOverSelection::OnListingStarts(const QString& folder)
{
    if (!m_names.isEmpty() && !SameFolder(folder, m_folder))
        Clear();
}

bool CHandOverSelection::SelectItems(const QString& listedFolder, const CFileListModel& rows,
                                     QItemSelectionModel& selection)
{
    // A listing of another folder that ends (one stopped for the hand-over's own) leaves the names
    // waiting for their folder.
    if (m_names.isEmpty() || !SameFolder(listedFolder, m_folder))
        return false;
    const QList<int> found = rows.FindItemsByName(m_names, false, false);
    Clear();
    QItemSelection items;
    for (const int row : found)
        items.select(rows.index(row, 0), rows.index(row, rows.columnCount() - 1));
    selection.select(items, QItemSelectionModel::Select);
    return true;
}
