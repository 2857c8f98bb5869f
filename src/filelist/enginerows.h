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
    QString GetItemName(int row) const override;
    QString GetItemFolderPath(int row) const override;
    QString GetItemSubFolder(int row) const override;
    QString GetItemPath(int row) const override;
    QString GetItemSizeText(int row) const override;
    bool IsItemFolder(int row) const override;
    quint32 GetItemAttributes(int row) const override;
    qint64 GetItemCreated(int row) const override;
    qint64 GetItemModified(int row) const override;
    qint64 GetItemAccessed(int row) const override;
    qint64 GetItemExifDateOriginal(int row) const override;
    qint64 GetItemExifDateDigitized(int row) const override;
    qint64 GetItemExifDateTime(int row) const override;
    qint64 GetItemTimeTaken(int row) const override;
    qint64 GetItemDateTaken(int row) const override;
    void GetItemDateValue(int row, double& date, int& invalid) const override;
    bool HasItemChanges(int row) const override;
    ItemTagFields GetItemTagFields(int row) const override;
    const ListItemData* GetItemRecord(int row) const override;
    bool GetReadExif() const override;

    void SetItemNewName(int row, const QString& newName) override;
    void SetItemNewAttributes(int row, quint32 attributes) override;
    void SetItemNewCreated(int row, qint64 time) override;
    void SetItemNewModified(int row, qint64 time) override;
    void SetItemNewAccessed(int row, qint64 time) override;
    /// `time` is the time shown when the cell goes back to the picture's own time (0: the saved text).
    void SetItemTimeTakenSource(int row, int source, qint64 time) override;
    void SetItemNewLocation(int row, const QString& location) override;

    /// The selected rows, read from the selection's ranges (not row by row).
    std::vector<int> GetSelectedItems() const override;
    void GetItemValues(int row, EngineRowValues& values) const override;
    bool SetItemResults(int row, const EngineRowResults& results) override;
    void BeginRowUpdates() override;
    void EndRowUpdates() override;

private:
    CFileListModel& m_model;
    QPointer<QItemSelectionModel> m_selection;
    ItemUpdate m_resultsUpdate; ///< reused by SetItemResults
};
