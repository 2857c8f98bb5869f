#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <new>

class CRowArena;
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
    bool itemDateIsFileTime = false; ///< the Item Date is only the last-write time, no date taken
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

/// Texts that many rows share: the folder that holds them and their type text. A listing hands one
/// block to every row of a folder with the same type; the block is never changed once shared (a
/// row that changes one of its texts gets a block of its own).
struct ListItemSharedTexts : QSharedData
{
    QString folderPath; ///< absolute path of the folder that holds the item
    QString folderName; ///< last component of folderPath
    QString subFolder;  ///< folderPath below the listed start folder ("" in the start folder)
    QString typeName;   ///< the type text shown in the Type column
};

/// The name and the new name of a row in one block of UTF-16 text: the new name is stored only
/// while it differs from the name, and its room is given back when it becomes equal again. One
/// pointer in the row; an empty name and no new name of its own hold no block at all.
///
/// Views handed out are valid until the next change of either text.
class CListItemNames
{
public:
    CListItemNames() = default;
    ~CListItemNames();
    CListItemNames(const CListItemNames& other);
    CListItemNames& operator=(const CListItemNames& other);
    CListItemNames(CListItemNames&& other) noexcept;
    CListItemNames& operator=(CListItemNames&& other) noexcept;

    QStringView Name() const;
    /// The new name: the name itself while there is no other.
    QStringView NewName() const;
    /// Whether the new name differs from the name.
    bool HasOwnNewName() const { return m_block && m_block->newNameLength != kNoNewName; }
    /// Changes the name; the new name keeps its text (it is kept apart when it now differs).
    void SetName(QStringView name);
    /// Changes the new name; a text equal to the name drops the one of its own.
    void SetNewName(QStringView newName);
    /// The name and a new name equal to it; with `arena`, the block is made there (a block in an
    /// arena is never freed on its own; a new name longer than the room it has goes to the heap).
    void SetNames(QStringView name, CRowArena* arena = nullptr);
    /// Where both texts lie, to fetch ahead without reading them (null without a block).
    const void* Address() const { return m_block; }

private:
    static constexpr quint32 kNoNewName = 0xFFFFFFFFu;
    /// The block: this header, then the name's code units, then room for the new name's.
    struct Header
    {
        quint32 nameLength = 0;
        quint32 newNameLength = kNoNewName;
        quint32 newNameRoom : 31 = 0; ///< code units of room after the name
        quint32 inArena : 1 = 0;      ///< the block lies in a CRowArena: never freed or resized
    };
    // A block in an arena has a pointer after its header: a new name longer than its room lies
    // on the heap there, alone, so that the name stays where the listing put it.
    static size_t HeaderBytes(const Header* block)
    {
        return block->inArena ? sizeof(Header) + sizeof(char16_t*) : sizeof(Header);
    }
    /// The heap text of the new name of a block in an arena (null: none, or a block on the heap).
    static char16_t* Outside(const Header* block);
    static void SetOutside(Header* block, char16_t* outside);
    /// Frees a block on the heap, or the heap text of one in an arena.
    static void Release(Header* block);
    const char16_t* Units() const
    {
        return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(m_block) + HeaderBytes(m_block));
    }
    char16_t* Units() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(m_block) + HeaderBytes(m_block)); }
    void Assign(QStringView name, QStringView newName);
    bool Holds(QStringView text) const;

    Header* m_block = nullptr;
};

/// What a row holds beyond the values every row has: computed new times and copy/move target,
/// the picture's time taken and its cell text, the metadata read, the rarely filled cells and the
/// name diff drawn for shown rows. Allocated on first use, given back when all is empty again.
struct ListItemExtra
{
    std::unique_ptr<ListItemMetadata> metadata; ///< null when nothing was read
    qint64 newCreated = 0;
    qint64 newModified = 0;
    qint64 newAccessed = 0;
    qint64 timeTaken = 0;
    QString newLocation;   ///< copy/move target folder; "" = none
    QString timeTakenText; ///< text of the Time Taken cell (unless the EXIF hint shows)
    std::shared_ptr<const MyersDiff> diffCache;
    ListItemCells cells;

    /// Nothing left worth keeping.
    bool IsEmpty() const;
};

/// The record behind one row of the file list: where the item lies, what it is now, and what the
/// renaming engine computed for it. Times are seconds since 1970-01-01 UTC (0 = none / unchanged).
///
/// Rows keep absolute paths: the item is `FolderPath()` + "/" + `Name()`. The record is owned by the
/// file list model; the engine and the window reach it only through the model's row accessors by index.
///
/// A million rows must fit in memory at a few hundred bytes each: the values every row has are
/// fields; texts that rows share sit in one shared block; the name and new name in one block of
/// their own; all that most rows never have lies in an extra block made on first use.
struct ListItemData
{
    ListItemData() = default;
    ~ListItemData();
    ListItemData(const ListItemData&) = delete;
    ListItemData& operator=(const ListItemData&) = delete;
    ListItemData(ListItemData&&) noexcept = default;
    ListItemData& operator=(ListItemData&&) noexcept = default;

    quint64 size = 0; ///< bytes; 0 for folders
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
    quint32 attributes = 0; ///< attribute word: 0x1 read-only, 0x2 hidden, 0x10 folder
    quint32 newAttributes = 0;
    quint32 status = 0; ///< rename-run result bits (1 success, 2 failure); only ever added to
    /// What the Time Taken cell shows: 0 or less the picture's time, 1 the (new) creation time,
    /// 2 the (new) modification time.
    qint8 timeTakenSource = 0;
    bool isFolder : 1 = false;
    bool newNameInvalid : 1 = false;
    bool newNameHasBackslash : 1 = false; ///< a sub-folder separator asks for folder creation
    bool newNameTooLong : 1 = false;      ///< a component of the new name is longer than a file name may be
    bool newNameDuplicate : 1 = false;    ///< another row of the list ends at the same path
    bool hasExifDates : 1 = false;
    bool itemDateLoaded : 1 = false;
    bool nameChanged : 1 = false;
    bool createdChanged : 1 = false;
    bool modifiedChanged : 1 = false;
    bool accessedChanged : 1 = false;
    bool attributesChanged : 1 = false;
    bool timeTakenHint : 1 = false; ///< the Time Taken cell shows ExifHintText()

    /// A record on the heap, or with `arena` one made there (the arena must outlive it). Either is
    /// destroyed by delete (a unique_ptr), which gives back heap memory only.
    static std::unique_ptr<ListItemData> Create(CRowArena* arena = nullptr);
    /// Destroys a record and frees it unless it lies in an arena.
    static void operator delete(ListItemData* item, std::destroying_delete_t);

    // ---- name and new name ----
    QString Name() const { return m_names.Name().toString(); }
    QStringView NameView() const { return m_names.Name(); }
    /// The new name; equal to the name after listing.
    QString NewName() const { return m_names.NewName().toString(); }
    QStringView NewNameView() const { return m_names.NewName(); }
    qsizetype NewNameLength() const { return m_names.NewName().size(); }
    /// Whether the new name differs from the name.
    bool HasOwnNewName() const { return m_names.HasOwnNewName(); }
    /// Changes the name; the new name keeps its text.
    void SetName(QStringView name) { m_names.SetName(name); }
    void SetNewName(QStringView newName) { m_names.SetNewName(newName); }
    /// The name and a new name equal to it, in `arena` when one is given (see CListItemNames::SetNames).
    void SetNames(QStringView name, CRowArena* arena = nullptr);
    /// The item's path: the folder, "/" and the name.
    QString Path() const;
    /// Where the name and new name lie, to fetch ahead without reading them.
    const void* NamesAddress() const { return m_names.Address(); }

    // ---- shared texts ----
    const QString& FolderPath() const { return SharedTexts().folderPath; }
    const QString& FolderName() const { return SharedTexts().folderName; }
    const QString& SubFolder() const { return SharedTexts().subFolder; }
    const QString& TypeName() const { return SharedTexts().typeName; }
    const ListItemSharedTexts& SharedTexts() const;
    /// Shares a block of texts with other rows.
    void SetSharedTexts(QExplicitlySharedDataPointer<ListItemSharedTexts> texts);
    const QExplicitlySharedDataPointer<ListItemSharedTexts>& SharedTextsPointer() const { return m_shared; }
    /// Changes one text of this row alone.
    void SetFolderPath(const QString& path);
    void SetFolderName(const QString& name);
    void SetSubFolder(const QString& subFolder);
    void SetTypeName(const QString& typeName);

    // ---- values most rows do not have (0 or "" when there are none) ----
    qint64 NewCreated() const { return m_extra ? m_extra->newCreated : 0; }
    qint64 NewModified() const { return m_extra ? m_extra->newModified : 0; }
    qint64 NewAccessed() const { return m_extra ? m_extra->newAccessed : 0; }
    qint64 TimeTaken() const { return m_extra ? m_extra->timeTaken : 0; }
    const QString& NewLocation() const;
    /// The text of the Time Taken cell.
    QString TimeTakenText() const;
    void SetNewCreated(qint64 time);
    void SetNewModified(qint64 time);
    void SetNewAccessed(qint64 time);
    void SetTimeTaken(qint64 time);
    void SetNewLocation(const QString& location);
    /// Sets the Time Taken cell's text (and ends the hint).
    void SetTimeTakenText(const QString& text);
    const std::shared_ptr<const MyersDiff>& DiffCache() const;
    void SetDiffCache(std::shared_ptr<const MyersDiff> diff);

    /// Whether any metadata was read.
    bool HasMetadata() const { return m_extra && m_extra->metadata; }
    /// The metadata block, created on first write.
    ListItemMetadata& Metadata();
    /// The metadata block for reading; a shared empty block when none was read.
    const ListItemMetadata& MetadataOrEmpty() const;
    /// The block of rarely filled cells, created on first write.
    ListItemCells& Cells();
    /// The block of rarely filled cells for reading; a shared empty block when none was filled.
    const ListItemCells& CellsOrEmpty() const;
    /// Gives the extra block back when nothing in it is worth keeping.
    void TrimExtra();
    /// Whether the row holds an extra block (see ListItemExtra).
    bool HasExtra() const { return m_extra != nullptr; }

    /// The text the Time Taken cell of a picture shows while EXIF data is not read.
    static const QString& ExifHintText();

private:
    friend std::unique_ptr<ListItemData> CopyListItem(const ListItemData& source);
    ListItemExtra& Extra();
    void SetExtraTime(qint64 ListItemExtra::*field, qint64 time);
    ListItemSharedTexts& OwnSharedTexts();

    /// Whether the record lies in an arena. Belongs to the memory, not to the values: a record moved
    /// from another keeps its own.
    struct ArenaPlace
    {
        bool inArena = false;
        ArenaPlace() = default;
        ArenaPlace(const ArenaPlace&) noexcept {}
        ArenaPlace& operator=(const ArenaPlace&) noexcept { return *this; }
    };
    ArenaPlace m_place;
    CListItemNames m_names;
    QExplicitlySharedDataPointer<ListItemSharedTexts> m_shared;
    std::unique_ptr<ListItemExtra> m_extra;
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
