#pragma once

#include "filelist/filelistmodel.h"
#include "session/renamesession.h"

#include <QItemSelectionModel>
#include <QSignalSpy>

/// Lists `folder` with the session's real rows and waits until they are all in.
inline bool ListAndWait(CRenameSession& session, const QString& folder)
{
    QSignalSpy ended(&session, &CRenameSession::FolderListingEnded);
    if (!session.List(folder))
        return false;
    return (!ended.isEmpty() || ended.wait(20000)) && !session.IsListing();
}

/// Selects every row of the session.
inline void SelectAllRows(CRenameSession& session)
{
    const CFileListModel& rows = session.Rows();
    if (rows.rowCount() == 0)
        return;
    session.Selection().select(
        QItemSelection(rows.index(0, 0), rows.index(rows.rowCount() - 1, rows.columnCount() - 1)),
        QItemSelectionModel::Select);
}

/// Lists `folder`, selects every row and computes their names with `prefix` added: a session
/// ready to rename, as a user leaves it after typing a prefix.
inline bool PrepareRename(CRenameSession& session, const QString& folder, const QString& prefix)
{
    if (!ListAndWait(session, folder))
        return false;
    SelectAllRows(session);
    session.EditCriteria([&prefix](KorvaneCriteria& criteria) { criteria.addPrefix = prefix; });
    session.CriterionEdited();
    const std::optional<RecomputeOutcome> names = session.ComputeNames();
    return names && session.ComputedNames().anyItemChanged;
}
