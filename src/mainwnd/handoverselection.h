#pragma once

#include <QString>
#include <QStringList>

class CFileListModel;
class QItemSelectionModel;

/// The names "/here:" paths hand over to be selected, with the folder whose listing selects them:
/// from the program's own command line or from a later start. UI thread only.
class CHandOverSelection
{
public:
    /// Takes the "/here:" paths out of `arguments` (several paths may come as separate
    /// arguments). Without them the names are forgotten and `folder` kept; with them the names
    /// wait for the listing of the folder to show, which `folder` becomes: one folder is shown
    /// itself (nothing to select), otherwise the folder of the first path.
    void Parse(const QStringList& arguments, QString& folder);
    void Clear();
    /// A listing of `folder` starts: names waiting for another folder are given up.
    void OnListingStarts(const QString& folder);
    /// The listing of `listedFolder` finished: when it was their folder's, the waiting names select
    /// their rows of `rows` in `selection` and are forgotten; true then.
    bool SelectItems(const QString& listedFolder, const CFileListModel& rows, QItemSelectionModel& selection);

    /// The names that wait to be selected, and the folder whose listing selects them.
    const QStringList& Names() const { return m_names; }
    const QString& Folder() const { return m_folder; }

private:
    QStringList m_names;
    QString m_folder;
};
