/*
 * Connects the rename run to the file list's model: reads fill a RenameRowInfo from a row's
 * record, and each setter becomes an UpdateItem call. The exception is SetItemRenamed, whose rows
 * queue in m_renamed while updates are held. The other row reads and writes empty that queue
 * before they touch the model, so changes land in the order they were made. HoldRowUpdates opens
 * and closes the model's update bracket, and ShowRowUpdates closes and reopens it midway. The
 * selection walk runs on a snapshot and leaves the queue alone.
 */
#include "filelist/renamerows.h"

#include "filelist/filelistmodel.h"
#include "filelist/filepropertyreader.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

#include <algorithm>

CFileListRenameRows::CFileListRenameRows(CFileListModel& model, QItemSelectionModel* selection)
    : m_model(model)
    , m_engineRows(model, selection)
{}

// With rows 2, 5 and 9 selected, -1 gives 2, then 2 gives 5 without a search, because the entry
// before m_next is the row passed in. Passing 6 next does not match, so the binary search finds 9.
int CFileListRenameRows::GetNextSelectedItem(int after) const
{
    // A walk begins: the selected rows once, from the selection's ranges, instead of a question
    // about every column of every row.
    if (after < 0) {
        m_selectedRows = m_engineRows.GetSelectedItems();
        m_next = 0;
    }
    // A walk goes forward row by row; a step from anywhere else looks its place up.
    if (after >= 0 && (m_next == 0 || m_selectedRows[m_next - 1] != after))
        m_next = static_cast<size_t>(std::upper_bound(m_selectedRows.begin(), m_selectedRows.end(), after) -
                                     m_selectedRows.begin());
    // At the end m_next stays at the size, so asking again after the last row gives -1 again; an
    // empty selection gives -1 at once.
    return m_next < m_selectedRows.size() ? m_selectedRows[m_next++] : -1;
}

bool CFileListRenameRows::GetRenameRow(int row, RenameRowInfo& info)
{
    // Must come before the record is read, or a row renamed during a hold would still show its old
    // name.
    WriteRenamedRows();
    const ListItemData* item = m_model.ItemData(row);
    if (!item)
        return false;
    info.name = item->Name();
    info.newName = item->NewName();
    FillRowInfo(row, *item, info);
    return true;
}

bool CFileListRenameRows::GetWorkListRow(int row, RenameRowInfo& info, CNameBlocks& names)
{
    WriteRenamedRows();
    const ListItemData* item = m_model.ItemData(row);
    if (!item)
        return false;
    info.name = names.Add(item->NameView());
    // A row without a new name of its own shares the text just added, so the blocks take one text
    // for it instead of two. The buffer is reused from row to row, so a view into it is good only
    // until the next call.
    info.newName = item->HasOwnNewName() ? names.Add(item->NewNameView(m_newNameBuffer)) : info.name;
    FillRowInfo(row, *item, info);
    return true;
}

// Leaves both names to the callers, which store them differently.
void CFileListRenameRows::FillRowInfo(int row, const ListItemData& item, RenameRowInfo& info)
{
    info.folderPath = item.FolderPath();
    info.newLocation = item.NewLocation();
    info.isFolder = item.isFolder;
    info.newNameInvalid = item.newNameInvalid;
    info.newNameHasBackslash = item.newNameHasBackslash;
    info.nameChanged = item.nameChanged;
    info.createdChanged = item.createdChanged;
    info.modifiedChanged = item.modifiedChanged;
    info.accessedChanged = item.accessedChanged;
    info.attributesChanged = item.attributesChanged;
    info.timeTakenSource = item.timeTakenSource;
    info.created = item.created;
    info.modified = item.modified;
    info.accessed = item.accessed;
    info.attributes = item.attributes;
    // Asked of the model by row number, not taken from the record; this is why the row is passed
    // along.
    info.dateTaken = m_model.GetItemDateTaken(row);
}

// On false both outputs keep the values the caller gave them.
bool CFileListRenameRows::GetNewNameChecks(int row, bool& invalid, bool& hasSeparator) const
{
    WriteRenamedRows();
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
    // A rename still waiting for this row would otherwise be written later and replace this newer
    // name with the older one.
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.name = name});
}

void CFileListRenameRows::SetItemNewName(int row, const QString& name)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.newName = name});
}

void CFileListRenameRows::SetItemStatus(int row, quint32 bits, const QString& text)
{
    // A waiting rename also sets the status to Done, so written after this call it would hide the
    // status given here.
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.status = ItemUpdate::Status{bits, text}});
}

void CFileListRenameRows::SetItemFixedStatus(int row, quint32 bits, RowStatusText status)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.status = ItemUpdate::Status{bits, {}, status}});
}

void CFileListRenameRows::SetItemRenamed(int row, const QString& name)
{
    if (!m_holding) {
        WriteRenamedRow(row, name);
        return;
    }
    // While the updates are held the views hear of them only when they are shown: the renamed rows
    // are written then (or before anything else reads or writes a row through here), one after the
    // other, instead of one between each two renames, where every row's record has left the cache.
    m_renamed.push_back({row, name});
    // Keeps the queue bounded in a long hold: the 4096th row writes the whole batch and empties
    // it.
    if (m_renamed.size() >= kMostRenamedWaiting)
        WriteRenamedRows();
}

void CFileListRenameRows::WriteRenamedRow(int row, const QString& name) const
{
    // One update of the row for both: the model's bookkeeping per update costs as much as either change.
    (void)m_model.UpdateItem(row, ItemUpdate{.name = name, .status = ItemUpdate::Status{1, {}, RowStatusText::Done}});
}

void CFileListRenameRows::WriteRenamedRows() const
{
    if (m_renamed.empty())
        return;
    for (const RenamedRow& renamed : m_renamed)
        WriteRenamedRow(renamed.row, renamed.name);
    // The vector keeps its capacity, so the next batch fills the same memory.
    m_renamed.clear();
}

void CFileListRenameRows::SetItemCreated(int row, qint64 time)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.created = time});
}

void CFileListRenameRows::SetItemModified(int row, qint64 time)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.modified = time});
}

void CFileListRenameRows::SetItemAccessed(int row, qint64 time)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.accessed = time});
}

void CFileListRenameRows::SetItemAttributes(int row, quint32 attributes)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.attributes = attributes});
}

void CFileListRenameRows::SetItemTimeTakenSource(int row, int source, qint64 time)
{
    WriteRenamedRows();
    (void)m_model.UpdateItem(row, ItemUpdate{.timeTakenSource = ItemUpdate::TimeTakenSource{source, time}});
}

DateTakenWriter CFileListRenameRows::PhotoDateTakenWriter()
{
    // Captures nothing, so the writer does not depend on any object of this class staying alive.
    // The reason is set only on failure; after a successful write it keeps what the caller had in
    // it.
    return [](const QString& path, qint64 seconds, QString& reason) {
        switch (SetPhotoDateTaken(path, seconds)) {
        case PhotoDateResult::Written:
            return true;
        case PhotoDateResult::InvalidArgument:
            reason = QCoreApplication::translate("CKorvaneDlg", "日期超出范围。");
            break;
        case PhotoDateResult::OpenFailed:
            reason = QCoreApplication::translate("CKorvaneDlg", "无法打开文件进行写入。");
            break;
        case PhotoDateResult::NotWritable:
            reason = QCoreApplication::translate("CKorvaneDlg", "文件中没有可替换的拍摄日期。");
            break;
        case PhotoDateResult::WriteFailed:
            reason = QCoreApplication::translate("CKorvaneDlg", "写入文件失败。");
            break;
        }
        return false;
    };
}

void CFileListRenameRows::HoldRowUpdates(bool hold)
{
    // Done while the bracket is still open, so that renames waiting at the end of a hold are part
    // of what EndItemUpdates closes.
    WriteRenamedRows();
    // Repeating the current state changes nothing in the model: two calls with true open one
    // bracket, which a single false closes.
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
    WriteRenamedRows();
    if (!m_holding)
        return;
    // Closing the bracket lets the views catch up, and reopening it at once continues the hold, so
    // m_holding stays true.
    m_model.EndItemUpdates();
    m_model.BeginItemUpdates();
}

bool CFileListRenameRows::IsFilledDirectly() const
{
    return m_model.IsFilledDirectly();
}
