#pragma once

// The rows a rename run reads, as a plain vector: every row selected, names written back.

#include "engine/renameinterfaces.h"

#include <vector>

/// The rows of one folder, all selected, each to get its new name.
class CBenchRenameRows : public IRenameRows
{
public:
    std::vector<RenameRowInfo> rows;

    int GetNextSelectedItem(int after) const override
    {
        return after + 1 < static_cast<int>(rows.size()) ? after + 1 : -1;
    }
    bool GetRenameRow(int row, RenameRowInfo& info) override
    {
        info = rows[static_cast<size_t>(row)];
        return true;
    }
    bool GetNewNameChecks(int row, bool& invalid, bool& hasSeparator) const override
    {
        invalid = rows[static_cast<size_t>(row)].newNameInvalid;
        hasSeparator = rows[static_cast<size_t>(row)].newNameHasBackslash;
        return true;
    }
    void SetItemName(int row, const QString& name) override { rows[static_cast<size_t>(row)].name = name; }
    void SetItemNewName(int row, const QString& name) override { rows[static_cast<size_t>(row)].newName = name; }
    void SetItemStatus(int, quint32, const QString&) override {}
    void SetItemCreated(int, qint64) override {}
    void SetItemModified(int, qint64) override {}
    void SetItemAccessed(int, qint64) override {}
    void SetItemAttributes(int, quint32) override {}
    void SetItemTimeTakenSource(int, int, qint64) override {}
    bool IsFilledDirectly() const override { return false; }
};
