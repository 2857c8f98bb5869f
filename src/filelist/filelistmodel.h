#pragma once

#include "engine/filelistcolumns.h"
#include "filelist/folderlistworker.h"
#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class MyersDiff;

/// How the rows are ordered.
struct SortState
{
    int sortColumn = -1; ///< -1 until a column is chosen, else 0-15
    bool sortAscending = false;
    bool logicalSort = false; ///< numbers inside texts compare by value
    bool randomOrder = false; ///< the next sorts shuffle; cleared by SetSortColumn
    bool changedFirst = false;
    bool filesFoldersTogether = false;
};

/// The rows of the file list and everything headless about them: the records (one ListItemData per
/// row, owned here), the listing on a worker thread, sorting, and the row accessors through which the
/// renaming engine and the main window read and write rows by index (0-based, in display order).
///
/// Lives on the UI thread; every public function must be called there. The listing worker never
/// touches the rows: its records arrive in queued batches tagged with a request id.
class CFileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// Custom column text of a row: (row, read item-date property, read EXIF) -> text.
    using CustomColumnProvider = std::function<QString(int row, bool readWindowsProperties, bool readExif)>;

    explicit CFileListModel(QObject* parent = nullptr);
    ~CFileListModel() override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // ---- listing parameters ----
    /// Stores the Filters panel and the listing options; the four length limits are texts read like
    /// the C library reads an integer ("12abc" is 12, no digits 0); the condition is trimmed. Does not
    /// start a listing.
    bool SetFilterParams(const QString& mask, bool caseSensitive, bool useRegex, bool listFiles, bool listFolders,
                         bool includeSubFolders, int subFolderDepth, bool includeHidden, const QString& minNameLength,
                         const QString& minPathLength, const QString& maxNameLength, const QString& maxPathLength,
                         const QString& condition, bool showIcons, bool readExif, bool readId3,
                         bool readWindowsProperties, bool includeSugarJs, bool includeDateJs);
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
    /// Asks a running listing to stop and waits for it with the event loop running, so the window stays
    /// responsive and the rows already listed arrive (they are sorted and ScanFinished is emitted as
    /// after a full listing). False when a stop is already under way, else true.
    bool StopFillThread();
    /// Lists `folder` (or, with `itemPath`, that one item of it) at once on the calling thread, adding
    /// to the list unless `clearFirst`. A threaded listing that still runs is stopped first (as
    /// StopFillThread does, ScanFinished included). No sort and no ScanFinished of its own: the caller
    /// decides what follows.
    bool FillListNow(const QString& folder, bool clearFirst, const QString& itemPath = {});
    bool IsListingRunning() const { return m_listingRunning; }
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
    int GetSizeMode() const { return m_sizeMode; }
    void SetHighlightNameChanges(bool on) { m_highlightNameChanges = on; }
    bool GetHighlightNameChanges() const { return m_highlightNameChanges; }
    void SetShowChangesInNewNameOnly(bool on) { m_showChangesInNewNameOnly = on; }
    bool GetShowChangesInNewNameOnly() const { return m_showChangesInNewNameOnly; }
    void SetAllowFolderCreation(bool on) { m_allowFolderCreation = on; }
    bool GetAllowFolderCreation() const { return m_allowFolderCreation; }
    void SetCustomColumnContent(const QString& content);
    QString GetCustomColumnContent() const { return m_customColumnContent; }
    /// Drops every cached Custom cell, so that each is computed again when shown.
    void ResetCustomColumnTexts();

    /// The Size column text of a size under the current size mode.
    QString FormatSizeText(quint64 size) const;

    // ---- row accessors: setters (an invalid row emits InvalidItemWarning, changes nothing, false) ----
    bool SetItemNewName(int row, const QString& text);
    bool ResetItemChanges(int row);
    bool SetItemNewCreated(int row, qint64 time);
    bool SetItemNewModified(int row, qint64 time);
    bool SetItemNewAccessed(int row, qint64 time);
    bool SetItemNewAttributes(int row, quint32 attributes);
    bool SetItemTimeTakenSource(int row, int source, qint64 time);
    bool SetItemNewLocation(int row, const QString& folder);
    bool SetItemName(int row, const QString& text);
    bool SetItemStatus(int row, quint32 bits, const QString& text);
    bool SetItemCreated(int row, qint64 time);
    bool SetItemModified(int row, qint64 time);
    bool SetItemAccessed(int row, qint64 time);
    bool SetItemAttributes(int row, quint32 attributes);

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
    /// The diff of a row's name and new name for drawing: built once while name highlighting is on and
    /// the name changed, dropped otherwise (null then).
    std::shared_ptr<const MyersDiff> GetItemDiff(int row);
    /// Loads the item date of a record once (when the item-date property is to be read).
    bool LoadItemDateProperty(ListItemData& item);

    /// The warning text for an invalid row index.
    static QString InvalidItemText(int row);
    /// Whether a new name is invalid and whether it asks for sub-folders; see SetItemNewName.
    static void CheckNewName(const QString& name, bool allowFolderCreation, bool& invalid, bool& hasSeparator);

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
    void OnRowsListed(quint64 requestId, const ListItemBatch& batch);
    void OnListingProgress(quint64 requestId, const QString& folder, int rowCount);
    void OnListingFinished(quint64 requestId, bool cancelled);
    void AppendRows(std::vector<std::unique_ptr<ListItemData>>& rows);
    /// Cancels a running listing and waits, with the event loop running, until it has finished.
    void WaitForListingEnd();

    ListItemData* ValidRow(int row) const;
    ListItemData* RowForSetter(int row);
    void RowChanged(int row, int firstColumn, int lastColumn);
    QString CellText(const ListItemData& item, int row, int column) const;
    QString ItemDateCellText(const ListItemData& item) const;
    QString CustomCellText(const ListItemData& item, int row) const;
    template <typename Less>
    void ReorderRows(Less less);
    /// Sorts the rows from `first` to the end; with `runs` (starts of sorted runs, the first at
    /// `first`) it merges those runs instead.
    void SortRows(size_t first, const std::vector<size_t>* runs);
    void InvalidateSortedRuns();
    static bool CanSortInRuns(const SortState& sort);
    static bool SameSort(const SortState& a, const SortState& b);

    std::vector<std::unique_ptr<ListItemData>> m_rows;
    FillParams m_fillParams;
    SortState m_sort;
    int m_sizeMode = 5;
    bool m_highlightNameChanges = true;
    bool m_showChangesInNewNameOnly = false;
    bool m_allowFolderCreation = false;
    QString m_customColumnContent;
    CustomColumnProvider m_customColumnProvider;
    std::shared_ptr<const CListingMetadataSource> m_metadata;
    std::shared_ptr<const CListingConditionFactory> m_conditionFactory;
    std::mt19937 m_random;
    std::vector<size_t> m_sortedRuns; ///< starts of the sorted runs of a running listing
    SortState m_runsSort;             ///< the order those runs are sorted in

    QThread m_thread;
    CFolderListWorker* m_worker = nullptr;
    quint64 m_requestId = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_listingRunning = false;
    bool m_stopping = false;
    bool m_filledDirectly = false;
    QString m_currentFolder;
};
