#include "filelist/enginerows.h"

#include "filelist/filelistmodel.h"

#include <QItemSelectionModel>

CFileListEngineRows::CFileListEngineRows(CFileListModel& model, QItemSelectionModel* selection)
    : m_model(model)
    , m_selection(selection)
{}

int CFileListEngineRows::GetItemCount() const
{
    return m_model.rowCount();
}

int CFileListEngineRows::GetNextSelectedItem(int after) const
{
    if (!m_selection || m_selection->model() != &m_model)
        return -1;
    for (int row = std::max(after + 1, 0); row < m_model.rowCount(); ++row)
        if (m_selection->isRowSelected(row))
            return row;
    return -1;
}

QString CFileListEngineRows::GetItemName(int row) const
{
    return m_model.GetItemName(row);
}

QString CFileListEngineRows::GetItemFolderPath(int row) const
{
    return m_model.GetItemFolderPath(row);
}

QString CFileListEngineRows::GetItemSubFolder(int row) const
{
    return m_model.GetItemSubFolder(row);
}

QString CFileListEngineRows::GetItemPath(int row) const
{
    return m_model.GetItemPath(row);
}

QString CFileListEngineRows::GetItemSizeText(int row) const
{
    return m_model.GetItemSizeText(row);
}

bool CFileListEngineRows::IsItemFolder(int row) const
{
    return m_model.IsItemFolder(row);
}

quint32 CFileListEngineRows::GetItemAttributes(int row) const
{
    return m_model.GetItemAttributes(row);
}

qint64 CFileListEngineRows::GetItemCreated(int row) const
{
    return m_model.GetItemCreated(row);
}

qint64 CFileListEngineRows::GetItemModified(int row) const
{
    return m_model.GetItemModified(row);
}

qint64 CFileListEngineRows::GetItemAccessed(int row) const
{
    return m_model.GetItemAccessed(row);
}

qint64 CFileListEngineRows::GetItemExifDateOriginal(int row) const
{
    return m_model.GetItemExifDateOriginal(row);
}

qint64 CFileListEngineRows::GetItemExifDateDigitized(int row) const
{
    return m_model.GetItemExifDateDigitized(row);
}

qint64 CFileListEngineRows::GetItemExifDateTime(int row) const
{
    return m_model.GetItemExifDateTime(row);
}

qint64 CFileListEngineRows::GetItemTimeTaken(int row) const
{
    return m_model.GetItemTimeTaken(row);
}

qint64 CFileListEngineRows::GetItemDateTaken(int row) const
{
    return m_model.GetItemDateTaken(row);
}

void CFileListEngineRows::GetItemDateValue(int row, double& date, int& invalid) const
{
    const CFileListModel::ItemDateValue value = m_model.GetItemDateValue(row);
    date = value.date;
    invalid = value.invalid ? 1 : 0;
}

bool CFileListEngineRows::HasItemChanges(int row) const
{
    return m_model.HasItemChanges(row);
}

ItemTagFields CFileListEngineRows::GetItemTagFields(int row) const
{
    ItemTagFields fields;
    const ListItemData* item = m_model.ItemData(row);
    if (!item)
        return fields;
    const ListItemMetadata& m = item->MetadataOrEmpty();
    fields.exifAperture = m.exifAperture;
    fields.exifUserComment = m.exifUserComment;
    fields.exifShutterSpeed = m.exifShutterSpeed;
    fields.exifFocalLength = m.exifFocalLength;
    fields.exifExposureBias = m.exifExposureBias;
    fields.exifMake = m.exifMake;
    fields.exifModel = m.exifModel;
    fields.id3Artist = m.id3Artist;
    fields.id3Album = m.id3Album;
    fields.id3Title = m.id3Title;
    fields.id3Track = m.id3Track;
    return fields;
}

const ListItemData* CFileListEngineRows::GetItemRecord(int row) const
{
    return m_model.ItemData(row);
}

bool CFileListEngineRows::GetReadExif() const
{
    return m_model.GetFillParams().readExif;
}

void CFileListEngineRows::SetItemNewName(int row, const QString& newName)
{
    m_model.SetItemNewName(row, newName);
}

void CFileListEngineRows::SetItemNewAttributes(int row, quint32 attributes)
{
    m_model.SetItemNewAttributes(row, attributes);
}

void CFileListEngineRows::SetItemNewCreated(int row, qint64 time)
{
    m_model.SetItemNewCreated(row, time);
}

void CFileListEngineRows::SetItemNewModified(int row, qint64 time)
{
    m_model.SetItemNewModified(row, time);
}

void CFileListEngineRows::SetItemNewAccessed(int row, qint64 time)
{
    m_model.SetItemNewAccessed(row, time);
}

void CFileListEngineRows::SetItemTimeTakenSource(int row, int source, qint64 time)
{
    m_model.SetItemTimeTakenSource(row, source, time);
}

void CFileListEngineRows::SetItemNewLocation(int row, const QString& location)
{
    m_model.SetItemNewLocation(row, location);
}
