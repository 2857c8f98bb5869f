#include "filelist/renamerows.h"

#include "filelist/filelistmodel.h"
#include "filelist/filepropertyreader.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

#include <algorithm>

CFileListRenameRows::CFileListRenameRows(CFileListModel& model, QItemSelectionModel* selection)
    : m_model(model)
    , m_engineRows(model, selection)
    , m_selection(selection)
{}

int CFileListRenameRows::GetNextSelectedItem(int after) const
{
    if (!m_selection || m_selection->model() != &m_model)
        return -1;
    if (after < 0) {
        // A walk begins: the selection's ranges once, instead of a question about every column of
        // every row.
        m_selectedRows.clear();
        const int lastColumn = m_model.columnCount() - 1;
        for (const QItemSelectionRange& range : m_selection->selection()) {
            if (range.parent().isValid())
                continue;
            m_selectedRows.push_back({range.top(), range.bottom(), range.left() <= 0 && range.right() >= lastColumn});
        }
        std::sort(m_selectedRows.begin(), m_selectedRows.end(),
                  [](const SelectedRows& a, const SelectedRows& b) { return a.top < b.top; });
        m_firstRange = 0;
    }
    // A walk goes forward: ranges that end before `after` are passed for good.
    if (after < m_walkedTo)
        m_firstRange = 0;
    m_walkedTo = after;
    while (m_firstRange < m_selectedRows.size() && m_selectedRows[m_firstRange].bottom <= after)
        ++m_firstRange;
    const int rowCount = m_model.rowCount();
    int best = -1;
    for (size_t i = m_firstRange; i < m_selectedRows.size(); ++i) {
        const SelectedRows& rows = m_selectedRows[i];
        if (best >= 0 && rows.top > best)
            break;
        for (int row = std::max(after + 1, rows.top); row <= std::min(rows.bottom, rowCount - 1); ++row) {
            if (best >= 0 && row >= best)
                break;
            if (rows.whole || m_selection->isRowSelected(row)) {
                best = row;
                break;
            }
        }
    }
    return best;
}

bool CFileListRenameRows::GetRenameRow(int row, RenameRowInfo& info)
{
    const ListItemData* item = m_model.ItemData(row);
    if (!item)
        return false;
    info.name = item->Name();
    info.newName = item->NewName();
    info.folderPath = item->FolderPath();
    info.newLocation = item->NewLocation();
    info.isFolder = item->isFolder;
    info.newNameInvalid = item->newNameInvalid;
    info.newNameHasBackslash = item->newNameHasBackslash;
    info.nameChanged = item->nameChanged;
    info.createdChanged = item->createdChanged;
    info.modifiedChanged = item->modifiedChanged;
    info.accessedChanged = item->accessedChanged;
    info.attributesChanged = item->attributesChanged;
    info.timeTakenSource = item->timeTakenSource;
    info.created = item->created;
    info.modified = item->modified;
    info.accessed = item->accessed;
    info.attributes = item->attributes;
    info.dateTaken = m_model.GetItemDateTaken(row);
    return true;
}

bool CFileListRenameRows::GetNewNameChecks(int row, bool& invalid, bool& hasSeparator) const
{
    const ListItemData* item = m_model.ItemData(row);
    if (!item)
        return false;
    invalid = item->newNameInvalid;
    hasSeparator = item->newNameHasBackslash;
    return true;
}

// Each setter is one row update; an invalid row is reported by the model itself.
void CFileListRenameRows::SetItemName(int row, const QString& name)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.name = name});
}

void CFileListRenameRows::SetItemNewName(int row, const QString& name)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.newName = name});
}

void CFileListRenameRows::SetItemStatus(int row, quint32 bits, const QString& text)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.status = ItemUpdate::Status{bits, text}});
}

void CFileListRenameRows::SetItemRenamed(int row, const QString& name, const QString& text)
{
    // One update of the row for both: the model's bookkeeping per update costs as much as either change.
    (void)m_model.UpdateItem(row, ItemUpdate{.name = name, .status = ItemUpdate::Status{1, text}});
}

void CFileListRenameRows::SetItemCreated(int row, qint64 time)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.created = time});
}

void CFileListRenameRows::SetItemModified(int row, qint64 time)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.modified = time});
}

void CFileListRenameRows::SetItemAccessed(int row, qint64 time)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.accessed = time});
}

void CFileListRenameRows::SetItemAttributes(int row, quint32 attributes)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.attributes = attributes});
}

void CFileListRenameRows::SetItemTimeTakenSource(int row, int source, qint64 time)
{
    (void)m_model.UpdateItem(row, ItemUpdate{.timeTakenSource = ItemUpdate::TimeTakenSource{source, time}});
}

DateTakenWriter CFileListRenameRows::PhotoDateTakenWriter()
{
    return [](const QString& path, qint64 seconds, QString& reason) {
        switch (SetPhotoDateTaken(path, seconds)) {
        case PhotoDateResult::Written:
            return true;
        case PhotoDateResult::InvalidArgument:
            reason = QCoreApplication::translate("CKorvaneDlg", "the date is out of range.");
            break;
        case PhotoDateResult::OpenFailed:
            reason = QCoreApplication::translate("CKorvaneDlg", "the file cannot be opened for writing.");
            break;
        case PhotoDateResult::NotWritable:
            reason = QCoreApplication::translate("CKorvaneDlg", "文件中没有可替换的拍摄日期。");
            break;
        case PhotoDateResult::WriteFailed:
            reason = QCoreApplication::translate("CKorvaneDlg", "writing to the file failed.");
            break;
        }
        return false;
    };
}

void CFileListRenameRows::HoldRowUpdates(bool hold)
{
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold)
        m_model.BeginItemUpdates();
    else
        m_model.EndItemUpdates();
}

void CFileListRenameRows::ShowRowUpdates()
{
    if (!m_holding)
        return;
    m_model.EndItemUpdates();
    m_model.BeginItemUpdates();
}

bool CFileListRenameRows::IsFilledDirectly() const
{
    return m_model.IsFilledDirectly();
}
