/*
 * Builds list rows in memory from plain names, so that the list tests can fill a model without
 * putting files on disk.
 */
#pragma once

#include "filelist/filelistmodel.h"

#include "controls/grabpicture.h"
#include "support/memorylayoutstore.h"

#include <memory>

/// A row of the list: `name` in `folder`, its new name the same.
inline std::unique_ptr<ListItemData> MakeListRow(const QString& name, const QString& folder = QStringLiteral("/data"),
                                                 bool isFolder = false)
{
    auto row = std::make_unique<ListItemData>();
    row->SetNames(name);
    row->SetFolderPath(folder);
    row->isFolder = isFolder;
    row->attributes = isFolder ? 0x10u : 0u;
    // Both attribute values start out equal, so a fresh row holds no attribute change until a test
    // makes one.
    row->newAttributes = row->attributes;
    return row;
}

inline void AddListRows(CFileListModel& model, const QStringList& names)
{
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (const QString& name : names)
        rows.push_back(MakeListRow(name));
    model.AddRows(rows);
}
