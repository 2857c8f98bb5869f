#include "filelist/listitemdata.h"

#include "app/textfunctions.h"

#include "filelist/myersdiff.h"

#include <limits>

ListItemMetadata& ListItemData::Metadata()
{
    if (!metadata)
        metadata = std::make_unique<ListItemMetadata>();
    return *metadata;
}

const ListItemMetadata& ListItemData::MetadataOrEmpty() const
{
    static const ListItemMetadata empty;
    return metadata ? *metadata : empty;
}

ListItemCells& ListItemData::Cells()
{
    if (!cells)
        cells = std::make_unique<ListItemCells>();
    return *cells;
}

const ListItemCells& ListItemData::CellsOrEmpty() const
{
    static const ListItemCells empty;
    return cells ? *cells : empty;
}

std::unique_ptr<ListItemData> CopyListItem(const ListItemData& source)
{
    auto copy = std::make_unique<ListItemData>();
    ListItemData& c = *copy;
    c.name = source.name;
    c.typeName = source.typeName;
    c.size = source.size;
    c.folderName = source.folderName;
    c.folderPath = source.folderPath;
    c.subFolder = source.subFolder;
    c.newName = source.newName;
    c.newNameLength = source.newNameLength;
    c.created = source.created;
    c.modified = source.modified;
    c.accessed = source.accessed;
    c.newCreated = source.newCreated;
    c.newModified = source.newModified;
    c.newAccessed = source.newAccessed;
    c.newLocation = source.newLocation;
    c.isFolder = source.isFolder;
    c.newNameInvalid = source.newNameInvalid;
    c.newNameHasBackslash = source.newNameHasBackslash;
    c.hasExifDates = source.hasExifDates;
    c.itemDateLoaded = source.itemDateLoaded;
    c.nameChanged = source.nameChanged;
    c.createdChanged = source.createdChanged;
    c.modifiedChanged = source.modifiedChanged;
    c.accessedChanged = source.accessedChanged;
    c.attributesChanged = source.attributesChanged;
    c.timeTaken = source.timeTaken;
    c.attributes = source.attributes;
    c.newAttributes = source.newAttributes;
    c.timeTakenSource = source.timeTakenSource;
    // The visible cells travel with the copy, the status bits do not: the copy has not been renamed.
    c.timeTakenText = source.timeTakenText;
    if (!source.CellsOrEmpty().statusText.isEmpty())
        c.Cells().statusText = source.cells->statusText;
    c.diffCache = source.diffCache;
    if (source.metadata)
        c.metadata = std::make_unique<ListItemMetadata>(*source.metadata);
    return copy;
}

int ParseLengthText(const QString& text)
{
    // A limit beyond the int range means "no practical limit": saturate instead of wrapping.
    return int(
        std::clamp<qint64>(ReadLeadingInteger(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
