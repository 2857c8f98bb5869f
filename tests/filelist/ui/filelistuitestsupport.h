#pragma once

#include "filelist/filelistmodel.h"
#include "filelist/ui/columnlayoutstore.h"

#include "controls/grabpicture.h"

#include <QHash>

#include <memory>

/// A column layout store in memory, shared with the test that made it.
class CMemoryLayoutStore final : public IColumnLayoutStore
{
public:
    explicit CMemoryLayoutStore(std::shared_ptr<QHash<QString, int>> values)
        : m_values(std::move(values))
    {}
    int ReadInt(const QString& name, int defaultValue) const override { return m_values->value(name, defaultValue); }
    void WriteInt(const QString& name, int value) override { m_values->insert(name, value); }

private:
    std::shared_ptr<QHash<QString, int>> m_values;
};

/// A row of the list: `name` in `folder`, its new name the same.
inline std::unique_ptr<ListItemData> MakeListRow(const QString& name, const QString& folder = QStringLiteral("/data"),
                                                 bool isFolder = false)
{
    auto row = std::make_unique<ListItemData>();
    row->SetNames(name);
    row->SetFolderPath(folder);
    row->isFolder = isFolder;
    row->attributes = isFolder ? 0x10u : 0u;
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
