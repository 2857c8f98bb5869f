/*
 * Produces the text of each cell in the file list from a row's record and the current options.
 * CellText picks the source by column: most texts come straight from the record, while the item
 * date and the Custom text are looked up on first use and kept there. A loaded flag in the record
 * guards each of these lookups, so repainting does not repeat them. Kept Custom texts must be
 * reset when the content or the provider changes, which CFileListModel does.
 */
#include "filelist/filelistcelltexts.h"

#include "engine/filelistcolumns.h"

#include "app/localefuncs.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/timeutilities.h"

namespace
{

const QString& ItemDateHint()
{
    static const QString hint = QStringLiteral("Set menu option to extract Windows File Properties");
    return hint;
}

const QString& CustomColumnHint()
{
    static const QString hint = QStringLiteral("Set content of custom column in Display Options -> List");
    return hint;
}

} // namespace

CFileListCellTexts::CFileListCellTexts(const FillParams& fillParams,
                                       const std::shared_ptr<const CListingMetadataSource>& metadata)
    : m_fillParams(fillParams)
    , m_metadata(metadata)
{}

void CFileListCellTexts::SetCustomColumnContent(const QString& content)
{
    m_customColumnContent = content;
}

// Records that already hold a Custom text do not ask the new provider until their loaded flag is
// cleared; CFileListModel does that right after this call.
void CFileListCellTexts::SetCustomColumnProvider(CustomColumnProvider provider)
{
    m_customColumnProvider = std::move(provider);
}

QString CFileListCellTexts::FormatSizeText(quint64 size) const
{
    // Modes 1 to 4 fix the unit and cut off the fraction: 1536 bytes show as 1 KB in mode 2, and
    // 1023 bytes as 0 KB. Mode 5, the initial one, leaves the choice to FormatByteSizeText.
    switch (m_sizeMode) {
    case 1:
        return FormatNumberLocale(QString::number(size)) + QStringLiteral(" B");
    case 2:
        return FormatNumberLocale(QString::number(size / 1024)) + QStringLiteral(" KB");
    case 3:
        return FormatNumberLocale(QString::number(size / (1024 * 1024))) + QStringLiteral(" MB");
    case 4:
        return FormatNumberLocale(QString::number(size / (1024ull * 1024 * 1024))) + QStringLiteral(" GB");
    case 5:
        return FormatByteSizeText(size, true);
    default:
        return FormatNumberLocale(QStringLiteral("0"));
    }
}

// The row number matters only to the Custom column, whose provider is asked by row; it must be the
// row where the item stands.
QString CFileListCellTexts::CellText(const ListItemData& item, int row, int column) const
{
    switch (column) {
    case kColumnName:
        return item.Name();
    case kColumnNewName:
        return item.NewName();
    case kColumnSubFolder:
        return item.SubFolder();
    case kColumnType:
        return item.TypeName();
    case kColumnSize:
        return item.isFolder ? QString() : FormatSizeText(item.size);
    case kColumnCreated:
        // The three time columns show the pending new time once one is set, and the file's own
        // time otherwise.
        return CTimeUtilities::FormatFileTime(item.createdChanged ? item.NewCreated() : item.created);
    case kColumnModified:
        return CTimeUtilities::FormatFileTime(item.modifiedChanged ? item.NewModified() : item.modified);
    case kColumnAccessed:
        return CTimeUtilities::FormatFileTime(item.accessedChanged ? item.NewAccessed() : item.accessed);
    case kColumnNewLength:
        return QString::number(item.NewNameLength());
    case kColumnTimeTaken:
        return item.TimeTakenText();
    case kColumnItemDate:
        return ItemDateCellText(item);
    case kColumnAttributes:
        return FormatAttributes(item.newAttributes);
    case kColumnTrack:
        return QString::number(item.MetadataOrEmpty().id3Track);
    case kColumnLocation:
        return item.NewLocation();
    case kColumnCustom:
        return CustomCellText(item, row);
    case kColumnStatus:
        return item.StatusText();
    default:
        return {};
    }
}

QString CFileListCellTexts::ItemDateCellText(const ListItemData& item) const
{
    // Folders are tested first, so they stay blank instead of showing the hint.
    if (item.isFolder)
        return {};
    if (!m_fillParams.readWindowsProperties)
        return ItemDateHint();
    // Shown rows look their property up once; the record then holds it.
    LoadItemDateProperty(const_cast<ListItemData&>(item));
    return item.MetadataOrEmpty().itemDateText;
}

QString CFileListCellTexts::CustomCellText(const ListItemData& item, int row) const
{
    // The hint is returned without being stored, so the provider is still asked once content is
    // set.
    if (m_customColumnContent.isEmpty())
        return CustomColumnHint();
    if (!item.CellsOrEmpty().customTextLoaded) {
        // Painting passes a const record, but the text has to be kept in it; the cast is for this
        // kept value only.
        ListItemCells& cells = const_cast<ListItemData&>(item).Cells();
        cells.customText = m_customColumnProvider
                               ? m_customColumnProvider(row, m_fillParams.readWindowsProperties, m_fillParams.readExif)
                               : QString();
        // Set even without a provider or with an empty answer, so an empty text is not looked up
        // again.
        cells.customTextLoaded = true;
    }
    return item.CellsOrEmpty().customText;
}

bool CFileListCellTexts::LoadItemDateProperty(ListItemData& item) const
{
    // With the option off the flag stays unset, so switching it on later still loads the date.
    // False is also returned for a date loaded earlier; it does not mean that the record has none.
    if (!m_fillParams.readWindowsProperties || item.itemDateLoaded)
        return false;
    // Marked before the read, so a file without a date is asked once and not at every repaint or
    // sort.
    item.itemDateLoaded = true;
    const std::optional<ItemDateReadout> date = m_metadata ? m_metadata->ReadItemDate(item.Path()) : std::nullopt;
    if (date) {
        ListItemMetadata& m = item.Metadata();
        m.itemDateText = date->text;
        m.itemDate = date->date;
        m.itemDateInvalid = date->invalid;
        m.itemDateIsFileTime = date->fileTime;
        return true;
    }
    // Old date values are cleared only where the record has metadata; a row without it has nothing
    // to clear and is left as it is.
    if (item.HasMetadata()) {
        ListItemMetadata& m = item.Metadata();
        m.itemDateText.clear();
        m.itemDate = 0.0;
        m.itemDateInvalid = false;
        m.itemDateIsFileTime = false;
    }
    return false;
}
