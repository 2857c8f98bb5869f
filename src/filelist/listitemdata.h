#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class MyersDiff;

/// Values read from a picture's EXIF/TIFF block or an MP3's ID3v1 tag, and the "item date" property.
/// Kept apart from the row so that rows of plain files (the vast majority) do not carry eleven empty
/// texts; a row without any of these values holds no block at all.
struct ListItemMetadata
{
    qint64 exifDateTimeOriginal = 0;
    qint64 exifDateTimeDigitized = 0;
    qint64 exifDateTime = 0;
    QString exifAperture;
    QString exifShutterSpeed;
    QString exifExposureBias;
    QString exifFocalLength;
    QString exifUserComment;
    QString exifMake;
    QString exifModel;
    QString id3Artist;
    QString id3Album;
    QString id3Title;
    qint32 id3Track = 0;
    /// The item date as an OLE automation date (days since 1899-12-30); 0 when absent, -1.0 when
    /// converting its text failed for a reason other than a type mismatch.
    double itemDate = 0.0;
    bool itemDateInvalid = false;
    QString itemDateText;
};

/// Cells that only some rows ever fill: the Custom cell once it was shown, the Status cell after a
/// rename, the Time Taken text saved while that cell shows another time. Kept apart from the row for
/// the same reason as the metadata.
struct ListItemCells
{
    QString customText;                          ///< cached Custom cell (valid with customTextLoaded)
    QString statusText;                          ///< text of the Status cell
    std::shared_ptr<QString> savedTimeTakenText; ///< Time Taken text saved on the first switch of source
    bool customTextLoaded = false;
};

/// The record behind one row of the file list: where the item lies, what it is now, and what the
/// renaming engine computed for it. Times are seconds since 1970-01-01 UTC (0 = none / unchanged).
///
/// Rows keep absolute paths: the item is `folderPath` + "/" + `name`. The record is owned by the file
/// list model; the engine and the window reach it only through the model's row accessors by index.
struct ListItemData
{
    QString name;       ///< current name, with extension
    QString typeName;   ///< the type text shown in the Type column
    quint64 size = 0;   ///< bytes; 0 for folders
    QString folderName; ///< last component of folderPath
    QString folderPath; ///< absolute path of the folder that holds the item
    QString subFolder;  ///< folderPath below the listed start folder ("" in the start folder)
    QString newName;    ///< equal to name after listing
    qint32 newNameLength = 0;
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
    qint64 newCreated = 0;
    qint64 newModified = 0;
    qint64 newAccessed = 0;
    QString newLocation; ///< copy/move target folder; "" = none
    bool isFolder = false;
    bool newNameInvalid = false;
    bool newNameHasBackslash = false; ///< a sub-folder separator asks for folder creation
    bool hasExifDates = false;
    bool itemDateLoaded = false;
    bool nameChanged = false;
    bool createdChanged = false;
    bool modifiedChanged = false;
    bool accessedChanged = false;
    bool attributesChanged = false;
    qint64 timeTaken = 0;
    quint32 attributes = 0; ///< attribute word: 0x1 read-only, 0x2 hidden, 0x10 folder
    quint32 newAttributes = 0;
    /// What the Time Taken cell shows: 0 or less the picture's time, 1 the (new) creation time,
    /// 2 the (new) modification time.
    qint32 timeTakenSource = 0;
    quint32 status = 0;                         ///< rename-run result bits (1 success, 2 failure); only ever added to
    QString timeTakenText;                      ///< text of the Time Taken cell
    std::shared_ptr<const MyersDiff> diffCache; ///< diff of name and newName; dropped when either changes
    std::unique_ptr<ListItemMetadata> metadata; ///< null when nothing was read
    std::unique_ptr<ListItemCells> cells;       ///< null until one of its cells is filled

    /// The metadata block, created on first write.
    ListItemMetadata& Metadata();
    /// The metadata block for reading; a shared empty block when none was read.
    const ListItemMetadata& MetadataOrEmpty() const;
    /// The block of rarely filled cells, created on first write.
    ListItemCells& Cells();
    /// The block of rarely filled cells for reading; a shared empty block when none was filled.
    const ListItemCells& CellsOrEmpty() const;
};

/// A copy of a row's record for a copied row: every value, the diff shared with the source; the
/// Custom cell (computed again on demand), the saved Time Taken text and the status bits are not copied.
std::unique_ptr<ListItemData> CopyListItem(const ListItemData& source);

/// The listing parameters: the folder, the Filters panel and the metadata options.
struct FillParams
{
    QString startFolder{}; ///< absolute path of the folder to list
    int rowIndex = 0;      ///< rows listed so far by this level
    bool caseSensitive = false;
    bool useRegex = false; ///< the mask is one regular expression
    bool listFiles = false;
    bool listFolders = false;
    bool includeSubFolders = false;
    int subFolderDepth = 0; ///< 0 or less: no limit
    bool includeHidden = false;
    bool showIcons = false;
    QString mask{};
    int minNameLength = 0;
    int minPathLength = 0;
    int maxNameLength = 0; ///< below 1: no maximum
    int maxPathLength = 0; ///< below 1: no maximum
    QString condition{};   ///< the script condition, trimmed
    bool hasCondition = false;
    QString conditionError{};
    bool readExif = false;
    bool readId3 = false;
    bool readWindowsProperties = false;
    qsizetype startPathLength = 0;
    bool includeSugarJs = false;
    bool includeDateJs = false;
    bool singleItemMode = false;
    QString singleItemPath{};
};

/// Reads a length limit typed by the user the way the C library reads an integer: leading blanks, an
/// optional sign, then digits up to the first other character; no digits give 0 ("12abc" is 12).
int ParseLengthText(const QString& text);
