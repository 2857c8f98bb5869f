#pragma once

#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"

#include <QPointer>

class QItemSelectionModel;

/// The file list's rows as the renaming engine reads and writes them: the model's row accessors,
/// and the selection of the list's view for "the selected rows". Without a selection model no row
/// counts as selected. UI thread only; the model must outlive this object.
class CFileListEngineRows final : public IEngineRows
{
public:
    explicit CFileListEngineRows(CFileListModel& model, QItemSelectionModel* selection = nullptr);
    void SetSelectionModel(QItemSelectionModel* selection) { m_selection = selection; }

    int GetItemCount() const override;
    int GetNextSelectedItem(int after) const override;
    /// The selected rows, read from the selection's ranges (not row by row).
    std::vector<int> GetSelectedItems() const override;
    void GetItemValues(int row, EngineRowValues& values) const override;
    void GetItemDates(int row, quint32 which, EngineRowDates& dates) const override;
    bool SetItemResults(int row, const EngineRowResults& results) override;
    void BeginRowUpdates() override;
    void EndRowUpdates() override;

    QString GetItemPath(int row) const override;
    QString GetItemSizeText(int row) const override;
    ItemTagFields GetItemTagFields(int row) const override;
    const ListItemData* GetItemRecord(int row) const override;
    bool GetReadExif() const override;

private:
    CFileListModel& m_model;
    QPointer<QItemSelectionModel> m_selection;
};
