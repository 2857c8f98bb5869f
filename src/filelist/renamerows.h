#pragma once

#include "engine/fileoperation.h"
#include "engine/renameinterfaces.h"
#include "filelist/enginerows.h"

#include <vector>

class CFileListModel;
struct ListItemData;
class QItemSelectionModel;

/// The file list's rows as the rename run reads and writes them: the model's row accessors, and the
/// selection of the list's view for "the selected rows" (none without a selection model). UI thread
/// only; the model must outlive this object.
class CFileListRenameRows final : public IRenameRows
{
public:
    explicit CFileListRenameRows(CFileListModel& model, QItemSelectionModel* selection = nullptr);
    void SetSelectionModel(QItemSelectionModel* selection) { m_engineRows.SetSelectionModel(selection); }

    /// The next selected row after `after`, by the selection as it stood when the walk began (at
    /// `after` -1): asking the selection model row by row asks the model about every column.
    int GetNextSelectedItem(int after) const override;
    bool GetRenameRow(int row, RenameRowInfo& info) override;
    bool GetWorkListRow(int row, RenameRowInfo& info, CNameBlocks& names) override;
    bool GetNewNameChecks(int row, bool& invalid, bool& hasSeparator) const override;
    void SetItemName(int row, const QString& name) override;
    void SetItemNewName(int row, const QString& name) override;
    void SetItemStatus(int row, quint32 bits, const QString& text) override;
    void SetItemFixedStatus(int row, quint32 bits, RowStatusText status) override;
    void SetItemRenamed(int row, const QString& name) override;
    void SetItemCreated(int row, qint64 time) override;
    void SetItemModified(int row, qint64 time) override;
    void SetItemAccessed(int row, qint64 time) override;
    void SetItemAttributes(int row, quint32 attributes) override;
    void SetItemTimeTakenSource(int row, int source, qint64 time) override;
    bool IsFilledDirectly() const override;
    void HoldRowUpdates(bool hold) override;
    void ShowRowUpdates() override;

    /// The writer of a picture's date taken for the rename run (CRenameRun::SetDateTakenWriter).
    static DateTakenWriter PhotoDateTakenWriter();

private:
    /// The values of `info` besides the names.
    void FillRowInfo(int row, const ListItemData& item, RenameRowInfo& info);
    void WriteRenamedRow(int row, const QString& name) const;
    /// Writes the renamed rows that wait (see SetItemRenamed) into the model.
    void WriteRenamedRows() const;

    struct RenamedRow
    {
        int row = -1;
        QString name;
    };

    CFileListModel& m_model;
    CFileListEngineRows m_engineRows;        // the selection walk the recompute uses too
    mutable std::vector<int> m_selectedRows; // ascending, taken at the start of a walk
    mutable size_t m_next = 0;               // the place in m_selectedRows after the row last given
    bool m_holding = false;                  // the model's item updates are bracketed
    QString m_newNameBuffer;                 // a new name put together to be copied
    // Rows renamed while the updates are held, not yet written; every other read or write of the
    // rows writes them first, so no one sees the rows without them.
    mutable std::vector<RenamedRow> m_renamed;
    static constexpr size_t kMostRenamedWaiting = 4096;
};
