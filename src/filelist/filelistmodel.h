#pragma once

#include "engine/filelistcolumns.h"
#include "filelist/filelistcelltexts.h"
#include "filelist/folderlistcontroller.h"
#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"
#include "filelist/newnamestore.h"
#include "filelist/rowkeysorter.h"
#include "filelist/sortstate.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <optional>
#include <random>
#include <vector>

class MyersDiff;
struct EngineRowResults;

/// One change to a row of the file list (CFileListModel::UpdateItem). Fields left unset stay as
/// they are; the set ones are applied in the order they are declared here.
struct ItemUpdate
{
    /// Puts every computed value back to "no change" first: the new name to the name, no new times,
    /// no time-taken source, the new attributes to the attributes, no new location.
    bool resetChanges = false;
    /// The item's current name (after a rename): drops the cached diff.
    std::optional<QString> name{};
    /// Current times and attribute word (after a rename run changed them); each also drops the
    /// computed new value of its kind.
    std::optional<qint64> created{};
    std::optional<qint64> modified{};
    std::optional<qint64> accessed{};
    std::optional<quint32> attributes{};
    /// The new name; an empty text means the current name. A new name other than the current one
    /// is checked: invalid when it holds a character a portable name may not hold (with folder
    /// creation allowed, "/" asks for sub-folders instead), or when it would leave the folder.
    std::optional<QString> newName{};
    /// New file times; 0 is "unchanged".
    std::optional<qint64> newCreated{};
    std::optional<qint64> newModified{};
    std::optional<qint64> newAccessed{};
    std::optional<quint32> newAttributes{};
    /// What the Time Taken cell shows: 0 or less the picture's time, 1 the (new) creation time, 2 the
    /// (new) modification time; `time` is shown when it goes back to the picture's time (0: the
    /// saved text). Nothing changes for an item without a time taken.
    struct TimeTakenSource
    {
        int source = 0;
        qint64 time = 0;
    };
    std::optional<TimeTakenSource> timeTakenSource{};
    /// The copy/move target folder, stored with one trailing "/" and single separators.
    std::optional<QString> newLocation{};
    /// Status bits to add (they are only ever added) and the Status cell's text: one of the fixed
    /// texts, or (Own) `text`.
    struct Status
    {
        quint32 bits = 0;
        QString text{};
        RowStatusText fixed = RowStatusText::Own;
    };
    std::optional<Status> status{};
};

/// The rows of the file list and everything headless about them: the records (one ListItemData per
/// row, owned here), the listing that fills them, sorting (by CRowKeySorter or SortRowEntries), the
/// cell texts (CFileListCellTexts), and the row accessors through which the renaming engine and the main
/// window read and write rows by index (0-based, in display order). Rows change through UpdateItem
/// only; a run of updates bracketed by BeginItemUpdates/EndItemUpdates tells the views once.
///
/// Lives on the UI thread; every public function must be called there. Listing runs on the worker
/// thread of a CFolderListController, which never touches the rows: its records arrive in queued
/// batches, those of a superseded listing dropped.
class CFileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// Custom column text of a row: (row, read item-date property, read EXIF) -> text.
    using CustomColumnProvider = CFileListCellTexts::CustomColumnProvider;

    explicit CFileListModel(QObject* parent = nullptr);
    ~CFileListModel() override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // ---- listing parameters ----
    /// Stores the Filters panel and the listing options for the next listing (the folder, row index
    /// and one-item fields are the listing's own and are ignored). The condition is trimmed. Does
    /// not start a listing.
    void SetFillParams(const FillParams& params);
    FillParams GetFillParams() const { return m_fillParams; }

    /// Where metadata comes from (thread-safe; shared with the listing thread). Null reads nothing.
    void SetMetadataSource(std::shared_ptr<const CListingMetadataSource> source);
    /// Compiles the listing's script condition. Null: conditions are not evaluated.
    void SetConditionFactory(std::shared_ptr<const CListingConditionFactory> factory);
    void SetCustomColumnProvider(CustomColumnProvider provider);

    // ---- listing ----
    /// Empties the list and lists `folder` on the worker thread; returns at once. False (and nothing
    /// happens) while a listing runs.
    bool StartFillList(const QString& folder);
    /// Asks a running listing to stop and returns at once; ScanFinished follows once it has
    /// stopped (the rows already listed are kept and sorted).
    void CancelListing();
    /// Lists `folder` (or, with `itemPath`, that one item of it) at once on the calling thread, adding
    /// to the list unless `clearFirst`. False, and nothing changes, while a threaded listing runs.
    /// No sort and no ScanFinished of its own: the caller decides what follows.
    bool FillListNow(const QString& folder, bool clearFirst, const QString& itemPath = {});
    bool IsListingRunning() const { return m_listingRunning; }
    /// Whether the records of a long list wait to be laid out in row order (after a sort, until the
    /// next run of row updates or move of rows; nothing a caller sees depends on it).
    bool IsLayingOutRows() const { return m_packArena != nullptr; }
    /// The list was last filled by FillListNow (cleared by ClearFilledDirectly).
    bool IsFilledDirectly() const { return m_filledDirectly; }
    void ClearFilledDirectly() { m_filledDirectly = false; }
    /// The folder the listing is in (or was last in).
    QString CurrentFolder() const { return m_currentFolder; }

    // ---- sorting ----
    /// Chooses the sort column (outside 0-15: 0) and direction; on the sorted column with `toggle`
    /// the direction flips. Ends a random order. Sorts when `sortNow`.
    void SetSortColumn(int column, bool ascending, bool toggle, bool sortNow);
    /// Sorts every row by the current state (a shuffle when the random order is on).
    void SortItems();
    const SortState& GetSortState() const { return m_sort; }
    int GetSortColumn() const { return m_sort.sortColumn; }
    bool IsSortAscending() const { return m_sort.sortAscending; }
    void SetLogicalSort(bool on) { m_sort.logicalSort = on; }
    bool GetLogicalSort() const { return m_sort.logicalSort; }
    void SetChangedFirst(bool on) { m_sort.changedFirst = on; }
    bool GetChangedFirst() const { return m_sort.changedFirst; }
    void SetFilesFoldersTogether(bool on) { m_sort.filesFoldersTogether = on; }
    bool GetFilesFoldersTogether() const { return m_sort.filesFoldersTogether; }
    void SetRandomOrder(bool on) { m_sort.randomOrder = on; }
    /// Seeds the shuffle of the random order (tests).
    void SeedRandomOrder(quint32 seed) { m_random.seed(seed); }

    // ---- list options ----
    void SetSizeMode(int mode);
    int GetSizeMode() const { return m_cellTexts.SizeMode(); }
    void SetHighlightNameChanges(bool on) { m_highlightNameChanges = on; }
    bool GetHighlightNameChanges() const { return m_highlightNameChanges; }
    void SetShowChangesInNewNameOnly(bool on) { m_showChangesInNewNameOnly = on; }
    bool GetShowChangesInNewNameOnly() const { return m_showChangesInNewNameOnly; }
    /// With folder creation allowed, "/" and "\\" in a new name ask for sub-folders; the checks of
    /// the rows' new names are made again when the setting changes.
    void SetAllowFolderCreation(bool on);
    bool GetAllowFolderCreation() const { return m_allowFolderCreation; }
    void SetCustomColumnContent(const QString& content);
    QString GetCustomColumnContent() const { return m_cellTexts.CustomColumnContent(); }
    /// Drops every cached Custom cell, so that each is computed again when shown.
    void ResetCustomColumnTexts();

    /// The Size column text of a size under the current size mode.
    QString FormatSizeText(quint64 size) const { return m_cellTexts.FormatSizeText(size); }

    // ---- row updates ----
    /// Applies every field of `update` that is set to row `row` and tells the views once. An invalid
    /// row emits InvalidItemWarning, changes nothing and gives false. See ItemUpdate for each field.
    bool UpdateItem(int row, ItemUpdate&& update);
    bool UpdateItem(int row, const ItemUpdate& update) { return UpdateItem(row, ItemUpdate(update)); }
    /// Writes what a recompute computed for a row: as UpdateItem with the new name, the new times
    /// and attributes, the time-taken source (time 0) and the copy/move target set, or with
    /// `nameOnly` the new name alone. Gives whether the row then has changes (HasItemChanges); an
    /// invalid row warns as UpdateItem does. A new name the row has already keeps its checks and
    /// its diff: a recompute mostly writes the names of the last one again.
    bool SetComputedResults(int row, const EngineRowResults& results);
    /// Brackets a run of updates: while open, the views hear nothing, and the closing call tells
    /// them once about the rows updated meanwhile (one dataChanged over their span). Calls nest.
    void BeginItemUpdates();
    void EndItemUpdates();

    // ---- row accessors: getters (an invalid row gives "", 0 or false) ----
    QString GetItemName(int row) const;
    QString GetItemNewName(int row) const;
    QString GetItemNewLocation(int row) const;
    QString GetItemFolderPath(int row) const;
    QString GetItemSubFolder(int row) const;
    QString GetItemSizeText(int row) const;
    QString GetItemPath(int row) const;
    quint32 GetItemAttributes(int row) const;
    bool IsItemFolder(int row) const;
    qint64 GetItemCreated(int row) const;
    qint64 GetItemModified(int row) const;
    qint64 GetItemAccessed(int row) const;
    qint64 GetItemExifDateOriginal(int row) const;
    qint64 GetItemExifDateDigitized(int row) const;
    qint64 GetItemExifDateTime(int row) const;
    qint64 GetItemTimeTaken(int row) const;
    struct ItemDateValue
    {
        double date = 0.0;
        bool invalid = false;
    };
    ItemDateValue GetItemDateValue(int row);
    qint64 GetItemDateTaken(int row);
    bool HasItemChanges(int row) const;
    bool HasItemTimeChanges(int row) const;

    // ---- row operations ----
    /// Inserts at `target` a copy of row `source` (source counted before the insertion).
    bool InsertItemCopy(int source, int target);
    /// Rows whose name equals one of `names` (ignoring case) or, with `prefix`, begins with it; the
    /// first row per name only unless `allMatches`. Ascending, without repeats.
    QList<int> FindItemsByName(const QStringList& names, bool prefix, bool allMatches) const;
    /// Exchanges two rows completely, their selection and focus included (both follow the records);
    /// false (nothing changes) for an index outside the list.
    bool SwapItems(int first, int second);
    bool DeleteItem(int row);
    /// Appends records made elsewhere (the model takes them; the vector is left empty).
    void AddRows(std::vector<std::unique_ptr<ListItemData>>& rows)
    {
        InvalidateSortedRuns();
        AppendRows(rows);
    }
    /// Removes every row.
    void DeleteAllItems();

    /// The record of a row for drawing; null for an invalid row.
    const ListItemData* ItemData(int row) const;
    /// The record of a row, for a loop that reads the rows in ascending order: also asks the
    /// processor for the records of the rows a little after it and, with `names`, nearer, for their
    /// names too. After a sort the records lie anywhere in memory, and a pass over a million rows
    /// would otherwise wait for memory once or twice a row. Null for an invalid row.
    const ListItemData* ItemDataInOrder(int row, bool names = true) const
    {
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
            return nullptr;
        // Kept in the function that returns the record: a call that only fetches ahead has no
        // result, and the compiler may drop it whole.
        constexpr size_t kAhead = 16;
        const size_t near = static_cast<size_t>(row) + kAhead;
        if (near + kAhead < m_rows.size()) {
            const auto* far = reinterpret_cast<const char*>(m_rows[near + kAhead].get());
            __builtin_prefetch(far);
            __builtin_prefetch(far + sizeof(ListItemData) - 1);
        }
        if (names && near < m_rows.size())
            if (const ListItemData* item = m_rows[near].get())
                __builtin_prefetch(item->NamesAddress());
        return m_rows[static_cast<size_t>(row)].get();
    }
    /// The diff of a row's name and new name for drawing: built once while name highlighting is on and
    /// the name changed, dropped otherwise (null then).
    std::shared_ptr<const MyersDiff> GetItemDiff(int row);
    /// Loads the item date of a record once (when the item-date property is to be read).
    bool LoadItemDateProperty(ListItemData& item) { return m_cellTexts.LoadItemDateProperty(item); }

    /// The warning text for an invalid row index.
    static QString InvalidItemText(int row);
    /// Whether a new name is invalid and whether it asks for sub-folders; see SetItemNewName.
    static void CheckNewName(QStringView name, bool allowFolderCreation, bool& invalid, bool& hasSeparator);
    /// The most bytes a file name may have on the file systems here (NAME_MAX), in UTF-8.
    static constexpr int kMaxNameBytes = 255;
    /// Whether the new name (each of its '/' components with folder creation allowed) is longer than
    /// kMaxNameBytes in UTF-8: the file system would refuse it.
    static bool IsNewNameTooLong(QStringView name, bool allowFolderCreation);
    /// Marks the rows whose new path another row has too (`rows`, ascending) and clears the mark of
    /// every other row; the New Name cells whose mark changed are repainted. Any later new name of a
    /// row clears its mark.
    void SetDuplicateNewNames(const std::vector<int>& rows);
    /// How many rows have a new name longer than a file name may be (newNameTooLong), and how many
    /// are renamed or moved (a new name of their own or a copy/move target): kept as rows change,
    /// so that a look at the whole list can be skipped when nothing would move.
    int TooLongNewNameCount() const { return m_tooLongRows; }
    int MovingRowCount() const { return m_movingRows; }
    /// Whether a row is renamed or moved: a new name of its own or a copy/move target.
    static bool RowMoves(const ListItemData& item) { return item.nameChanged || item.HasNewLocation(); }

signals:
    /// A folder was entered or another few hundred rows were listed (CurrentFolder() says where).
    void ScanProgress();
    /// A threaded listing ended (also a stopped one) and its rows are sorted.
    void ScanFinished();
    /// The listing's script condition failed; the message names the item and the error.
    void ConditionError(const QString& message);
    /// The regular expression of the Filters panel does not compile; nothing is listed.
    void MaskError(const QString& message);
    /// The folder to list could not be read (it is gone, or not readable); the text says which and why.
    void ListingError(const QString& message);
    /// A setter was given a row that does not exist; the text is the warning to show.
    void InvalidItemWarning(const QString& message);

private:
    void OnRowsListed(const ListItemBatch& batch);
    void OnListingProgress(const QString& folder);
    void OnListingFinished();
    void AppendRows(std::vector<std::unique_ptr<ListItemData>>& rows);

    ListItemData* ValidRow(int row) const;
    void ApplyNewName(ListItemData& item, const QString& text) const;
    /// Sets the new name's checks (invalid, sub-folders, too long) from its text.
    void CheckItemNewName(ListItemData& item, QStringView newName) const;
    static void ApplyNewLocation(ListItemData& item, const QString& location);
    static bool ItemHasChanges(const ListItemData& item)
    {
        return item.nameChanged || item.createdChanged || item.modifiedChanged || item.accessedChanged ||
               item.attributesChanged || item.timeTakenSource > 0 || item.HasNewLocation();
    }
    static void ApplyTimeTakenSource(ListItemData& item, const ItemUpdate::TimeTakenSource& change);
    void RowChanged(int row, int firstColumn, int lastColumn);
    /// Adds (`sign` 1) or takes away (-1) a row's part of the counts of long and moving rows.
    void TallyRow(const ListItemData& item, int sign);
    /// Moves the rows from `first` on: row first + k takes the record that was at row order[k] (every
    /// row of the span named once). Persistent indexes follow their records.
    void ReorderRows(size_t first, const std::vector<quint32>& order);
    /// Sorts the rows from `first` to the end; with `runs` (starts of sorted runs, the first at
    /// `first`) it merges those runs instead. Text columns whose texts are all ASCII go by byte keys
    /// (CRowKeySorter), every other sort by compact entries (SortRowEntries).
    void SortRows(size_t first, const std::vector<size_t>* runs);
    void InvalidateSortedRuns();
    /// Sorts the rows after the sorted runs of a running listing into a run of their own and
    /// merges the runs that have grown as long as the one before.
    void SortTail();
    static bool CanSortInRuns(const SortState& sort);
    /// Asks for every record to be made again in one arena of its own, in the order of the rows,
    /// and the earlier arenas then to go (a long list only); FinishPackingRows does it.
    void StartPackingRows();
    /// Lays out every row still to come: before a pass over the rows, and before rows move, are
    /// added or go (a row left behind would still need the arena it lies in).
    void FinishPackingRows();
    /// Moves the new names' texts into a fresh store once the old one holds more left-behind
    /// slots than live ones.
    void CompactNewNames();

    /// The arenas that records of the rows lie in; declared before the rows, so that they outlive them.
    std::vector<std::shared_ptr<CRowArena>> m_arenas;
    /// The new names' texts that do not fit beside the names of records in an arena; declared
    /// before the rows for the same reason.
    std::unique_ptr<CNewNameStore> m_newNames = std::make_unique<CNewNameStore>();
    std::vector<std::unique_ptr<ListItemData>> m_rows;
    FillParams m_fillParams;
    SortState m_sort;
    bool m_highlightNameChanges = true;
    bool m_showChangesInNewNameOnly = false;
    bool m_allowFolderCreation = false;
    bool m_duplicatesMarked = false; ///< some row may carry the duplicate mark
    std::shared_ptr<const CListingMetadataSource> m_metadata;
    std::shared_ptr<const CListingConditionFactory> m_conditionFactory;
    /// Reads m_fillParams and m_metadata, so it is declared after them.
    CFileListCellTexts m_cellTexts;
    std::mt19937 m_random;
    std::vector<size_t> m_sortedRuns; ///< starts of the sorted runs of a running listing
    size_t m_sortedEnd = 0;           ///< where the last run ends; the rows after it are unsorted
    SortState m_runsSort;             ///< the order those runs are sorted in
    CRowKeySorter m_keySorter;        ///< with the sort keys of a running listing's batches
    /// The arena the records are to be laid out in (null when no layout is asked for).
    std::shared_ptr<CRowArena> m_packArena;

    CFolderListController m_lister;
    bool m_listingRunning = false;
    bool m_filledDirectly = false;
    QString m_currentFolder;
    int m_tooLongRows = 0;   ///< see TooLongNewNameCount
    int m_movingRows = 0;    ///< see MovingRowCount
    int m_updateDepth = 0;   ///< open BeginItemUpdates calls
    int m_updatedFirst = -1; ///< span of the rows updated while they are open (-1: none)
    int m_updatedLast = -1;
};
