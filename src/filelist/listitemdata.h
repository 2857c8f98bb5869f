#pragma once

#include "engine/rowstatustext.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

class CNewNameStore;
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
    QString statusText;                          ///< the Status cell's own text (see ListItemData::StatusText)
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

/// The name and the new name of a row. The name lies in one block of UTF-16 text; the new name is
/// kept only while it differs from the name, and then only as what it does not share with it: the
/// name's first and last units it keeps and the text between them (a rule that adds a prefix keeps
/// just the prefix). That text lies in the block's room after the name, or, for a block in an
/// arena (which cannot grow), in a CNewNameStore slot or alone on the heap. One pointer in the
/// row; an empty name and no new name of its own hold no block at all.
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
    QString NewName() const;
    /// The new name in one piece: a view of the name or of the stored text where it is that
    /// already, else put together in `buffer` (valid until `buffer` or the names change).
    QStringView NewNameView(QString& buffer) const;
    /// Appends the new name to `text`.
    void AppendNewName(QString& text) const;
    qsizetype NewNameLength() const;
    /// Whether the new name differs from the name.
    bool HasOwnNewName() const { return m_block && m_block->newNameLength != kNoNewName; }
    /// Whether the new name is `text`, compared where it lies (nothing put together).
    bool NewNameIs(QStringView text) const;
    /// Changes the name; the new name keeps its text (it is kept apart when it now differs).
    void SetName(QStringView name);
    /// Changes the new name; a text equal to the name drops the one of its own. The text a block
    /// in an arena has no room for goes to `store` when one is given (it must be the store that
    /// holds this row's earlier text, if any), else to the heap.
    void SetNewName(QStringView newName, CNewNameStore* store = nullptr);
    /// The name and a new name equal to it; with `arena`, the block is made there (a block in an
    /// arena is never freed on its own).
    void SetNames(QStringView name, CRowArena* arena = nullptr);
    /// Where the name lies, to fetch ahead without reading it (null without a block).
    const void* Address() const { return m_block; }
    /// Makes the block again in `arena`, both texts kept (the old block is given back); a new
    /// name's text that does not fit there goes to `store` as with SetNewName.
    void MoveInto(CRowArena& arena, CNewNameStore* store);
    /// Moves a new name's text that lies in a store into `store` (the old store is then dropped
    /// whole by its owner).
    void MoveStoredText(CNewNameStore& store);

private:
    static constexpr quint32 kNoNewName = 0xFFFFFFFFu;
    /// The block: this header, then the name's code units, then room for the new name's own text.
    struct Header
    {
        quint32 nameLength = 0;
        quint32 newNameLength = kNoNewName;
        quint16 keepFront = 0;   ///< the new name begins with this many units of the name
        quint16 keepBack = 0;    ///< and ends with this many, the new name's own text between
        quint32 room : 30 = 0;   ///< code units of room after the name
        quint32 inStore : 1 = 0; ///< the text outside the block lies in a CNewNameStore
        quint32 inArena : 1 = 0; ///< the block lies in a CRowArena: never freed or resized
    };
    // A block in an arena has a pointer after its header: a new name's text longer than its room
    // lies there, so that the name stays where the listing put it.
    static size_t HeaderBytes(const Header* block)
    {
        return block->inArena ? sizeof(Header) + sizeof(char16_t*) : sizeof(Header);
    }
    /// The text outside a block in an arena (null: none, or a block on the heap).
    static char16_t* Outside(const Header* block)
    {
        if (!block->inArena)
            return nullptr;
        // Arena blocks are only four-byte aligned: the pointer is read as bytes.
        char16_t* outside = nullptr;
        std::memcpy(&outside, reinterpret_cast<const char*>(block) + sizeof(Header), sizeof(outside));
        return outside;
    }
    static void SetOutside(Header* block, char16_t* outside);
    /// Frees a block on the heap, or the heap text of one in an arena.
    static void Release(Header* block);
    const char16_t* Units() const
    {
        return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(m_block) + HeaderBytes(m_block));
    }
    char16_t* Units() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(m_block) + HeaderBytes(m_block)); }
    /// The new name's own text (between the kept units of the name).
    QStringView Middle() const
    {
        const qsizetype length = qsizetype(m_block->newNameLength) - m_block->keepFront - m_block->keepBack;
        if (const char16_t* outside = Outside(m_block))
            return QStringView(outside, length);
        return QStringView(Units() + m_block->nameLength, length);
    }
    /// Gives back what holds the new name's own text outside the block.
    void DropOutside(CNewNameStore* store);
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
    quint16 status = 0; ///< rename-run result bits (1 success, 2 failure); only ever added to
    /// Which text the Status cell shows: a fixed one, or (Own) the one in the cells block.
    RowStatusText statusKind = RowStatusText::Own;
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
    /// Whether the record lies in an arena (made by Create with one).
    bool InArena() const { return m_place.inArena; }

    // ---- name and new name ----
    QString Name() const { return m_names.Name().toString(); }
    QStringView NameView() const { return m_names.Name(); }
    /// The new name; equal to the name after listing.
    QString NewName() const { return m_names.NewName(); }
    /// The new name in one piece, put together in `buffer` where it is not (see CListItemNames).
    QStringView NewNameView(QString& buffer) const { return m_names.NewNameView(buffer); }
    void AppendNewName(QString& text) const { m_names.AppendNewName(text); }
    qsizetype NewNameLength() const { return m_names.NewNameLength(); }
    /// Whether the new name differs from the name.
    bool HasOwnNewName() const { return m_names.HasOwnNewName(); }
    /// Whether the new name is `text`.
    bool NewNameIs(QStringView text) const { return m_names.NewNameIs(text); }
    /// Changes the name; the new name keeps its text.
    void SetName(QStringView name) { m_names.SetName(name); }
    /// Changes the new name; see CListItemNames::SetNewName for `store`.
    void SetNewName(QStringView newName, CNewNameStore* store = nullptr) { m_names.SetNewName(newName, store); }
    /// Moves the new name's text that lies in a store into `store`.
    void MoveStoredNewName(CNewNameStore& store) { m_names.MoveStoredText(store); }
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
    /// Whether the row is to move to another folder (NewLocation is not empty).
    bool HasNewLocation() const { return m_extra && !m_extra->newLocation.isEmpty(); }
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
    /// The text of the Status cell.
    QString StatusText() const;
    /// Shows the fixed text `kind` in the Status cell, or with RowStatusText::Own the text `text`:
    /// only a text of the row's own takes room in the extra block.
    void SetStatusText(RowStatusText kind, const QString& text = QString());
    /// Gives the extra block back when nothing in it is worth keeping.
    void TrimExtra()
    {
        if (m_extra && m_extra->IsEmpty())
            m_extra.reset();
    }
    /// Whether the row holds an extra block (see ListItemExtra).
    bool HasExtra() const { return m_extra != nullptr; }

    /// The text the Time Taken cell of a picture shows while EXIF data is not read.
    static const QString& ExifHintText();

private:
    friend std::unique_ptr<ListItemData> CopyListItem(const ListItemData& source);
    friend std::unique_ptr<ListItemData> MoveListItem(ListItemData& source, CRowArena& arena, CNewNameStore* store);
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

/// The record of `source` made again in `arena`, its name and new name there too (the new name's
/// text that does not fit in `store`, as with SetNewName), every value taken from `source` (left
/// empty). A pass over records made so in their order reads memory in
/// order.
std::unique_ptr<ListItemData> MoveListItem(ListItemData& source, CRowArena& arena, CNewNameStore* store);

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
