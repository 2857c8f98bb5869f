/*
 * Connects the engine's row interface to the file list model and to the selection of its view.
 * Reads and writes by row go straight to the model, while the selection decides which rows the
 * engine is offered. A run can fetch the selected rows, fill one EngineRowValues per row, ask for
 * dates or tags where needed, and store results between BeginRowUpdates and EndRowUpdates. No row
 * data is kept here, so the answers follow the model's current state.
 */
#include "filelist/enginerows.h"

#include "filelist/filelistmodel.h"

#include "engine/textreuse.h"

#include <QItemSelectionModel>

#include <algorithm>

// The selection is held in a QPointer: once that selection model is destroyed it reads as null,
// and no row counts as selected.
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
    // Row numbers from a selection over another model would point at unrelated rows here, so such
    // a selection counts as none.
    if (!m_selection || m_selection->model() != &m_model)
        return -1;
    // Pass -1 to start at row 0, then the row last returned: after 4 the search begins at 5. Lower
    // values are clamped to the start.
    for (int row = std::max(after + 1, 0); row < m_model.rowCount(); ++row)
        if (m_selection->isRowSelected(row))
            return row;
    return -1;
}

QString CFileListEngineRows::GetItemPath(int row) const
{
    return m_model.GetItemPath(row);
}

QString CFileListEngineRows::GetItemSizeText(int row) const
{
    return m_model.GetItemSizeText(row);
}

// Writes only the fields whose bits are set in `which`; the others keep what the caller had in
// them.
void CFileListEngineRows::GetItemDates(int row, quint32 which, EngineRowDates& dates) const
{
    if ((which & EngineRowDate::kDateTaken) != 0)
        dates.dateTaken = m_model.GetItemDateTaken(row);
    if ((which & EngineRowDate::kExifOriginal) != 0)
        dates.exifOriginal = m_model.GetItemExifDateOriginal(row);
    if ((which & EngineRowDate::kExifDigitized) != 0)
        dates.exifDigitized = m_model.GetItemExifDateDigitized(row);
    if ((which & EngineRowDate::kExifDateTime) != 0)
        dates.exifDateTime = m_model.GetItemExifDateTime(row);
    if ((which & EngineRowDate::kItemDate) != 0) {
        // The date and its invalid mark come from a single call, so they describe the same value.
        const CFileListModel::ItemDateValue value = m_model.GetItemDateValue(row);
        dates.itemDate = value.date;
        dates.itemDateInvalid = value.invalid ? 1 : 0;
    }
}

ItemTagFields CFileListEngineRows::GetItemTagFields(int row) const
{
    ItemTagFields fields;
    const ListItemData* item = m_model.ItemData(row);
    // A row without a record gives default fields instead of an error.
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

// Hands out the model's own pointer, not a copy, and it can be null, the case GetItemTagFields
// tests for.
const ListItemData* CFileListEngineRows::GetItemRecord(int row) const
{
    return m_model.ItemData(row);
}

bool CFileListEngineRows::GetReadExif() const
{
    return m_model.GetFillParams().readExif;
}

std::vector<int> CFileListEngineRows::GetSelectedItems() const
{
    std::vector<int> rows;
    if (!m_selection || m_selection->model() != &m_model)
        return rows;
    // A row counts when all its cells are selected (isRowSelected). The selection is a list of
    // ranges: ranges as wide as the list give their rows at once; rows of narrower ranges are asked
    // about one by one.
    const int lastColumn = m_model.columnCount() - 1;
    std::vector<std::pair<int, int>> spans;
    std::vector<int> partial;
    for (const QItemSelectionRange& range : m_selection->selection()) {
        // Ranges below a parent index are skipped, since their row numbers do not count rows of
        // the top-level list.
        if (!range.isValid() || range.parent().isValid())
            continue;
        if (range.left() == 0 && range.right() == lastColumn) {
            spans.emplace_back(range.top(), range.bottom());
        } else {
            // Two ranges side by side can cover a row together, so the whole row is asked about.
            // It is then found once per range, and the merge below drops the repeat.
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (m_selection->isRowSelected(row))
                    partial.push_back(row);
        }
    }
    for (const int row : partial)
        spans.emplace_back(row, row);
    // Ranges come in no promised row order; sorting lets one forward pass give ascending rows.
    std::sort(spans.begin(), spans.end());
    int next = 0;
    for (const auto& [top, bottom] : spans) {
        // `next` is the first row not yet passed. For the spans 2-5 and 4-8 it is 6 after the
        // first, so the second adds 6 to 8 and the result is 2 to 8 without repeats.
        for (int row = std::max(top, next); row <= bottom; ++row)
            rows.push_back(row);
        // The maximum matters when a span lies inside an earlier one: after 1-9, the span 3-4 must
        // not move `next` back from 10 to 5.
        next = std::max(next, bottom + 1);
    }
    return rows;
}

// Meant to be called with the same `values` for row after row, so that its texts can be reused.
void CFileListEngineRows::GetItemValues(int row, EngineRowValues& values) const
{
    // The engine reads the selected rows in ascending order.
    const ListItemData* item = m_model.ItemDataInOrder(row);
    if (!item) {
        // Clears what the previous row left behind, which would otherwise pass for this row's
        // values.
        values = EngineRowValues();
        return;
    }
    // The name into the text the values hold already when nothing else holds it: no allocation.
    const QStringView name = item->NameView();
    // A text that is shared, or still null, is not detached and takes the other branch, which
    // assigns a new string and leaves other holders' text alone.
    if (values.name.isDetached()) {
        SetTextLength(values.name, name.size());
        std::copy(name.begin(), name.end(), values.name.begin());
    } else {
        values.name = name.toString();
    }
    // Rows of one folder share its texts: a copy only when the folder is another one than before.
    const ListItemSharedTexts& shared = item->SharedTextsPointer() ? *item->SharedTextsPointer() : item->SharedTexts();
    AssignUnlessSame(values.folderPath, shared.folderPath);
    AssignUnlessSame(values.subFolder, shared.subFolder);
    values.isFolder = item->isFolder;
    values.attributes = item->attributes;
    values.created = item->created;
    values.modified = item->modified;
    values.accessed = item->accessed;
    values.timeTaken = item->TimeTaken();
}

// The return value is the model's own answer for the row.
bool CFileListEngineRows::SetItemResults(int row, const EngineRowResults& results)
{
    return m_model.SetComputedResults(row, results);
}

// Opens the model's update bracket, which EndRowUpdates closes; SetItemResults writes to the same
// model in between.
void CFileListEngineRows::BeginRowUpdates()
{
    m_model.BeginItemUpdates();
}

void CFileListEngineRows::EndRowUpdates()
{
    m_model.EndItemUpdates();
}
