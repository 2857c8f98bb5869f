#include "filelist/filelistmodel.h"

#include "engine/engineinterfaces.h"
#include "filelist/folderenumerator.h"
#include "filelist/myersdiff.h"
#include "filelist/sortrowentries.h"

#include "toolkit/duplicatetags.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/timeutilities.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

/// A folder as the listing keeps it: absolute and clean ("/" for the root).
QString CleanFolderPath(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

/// The calendar time of an OLE automation date (days since 1899-12-30, the fraction the time of day
/// running forward also for negative dates), read as local time; invalid when out of range.
QDateTime AutomationDateToLocal(double date)
{
    if (!std::isfinite(date) || date < -657434.0 || date > 2958466.0)
        return {};
    const double whole = date >= 0 ? std::floor(date) : std::ceil(date);
    const double fraction = std::fabs(date - whole);
    qint64 seconds = std::llround(fraction * 86400.0);
    qint64 days = static_cast<qint64>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate day = QDate(1899, 12, 30).addDays(days);
    return QDateTime(day, QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

/// Frees the records of a list. A long list's memory goes back to the system at once: its many small
/// blocks would otherwise wait in the allocator's free lists until the next listing's thread has to
/// gather them up on its own time.
void ReleaseRows(std::vector<std::unique_ptr<ListItemData>>& rows)
{
    const size_t count = rows.size();
    std::vector<std::unique_ptr<ListItemData>>().swap(rows);
#if defined(__GLIBC__)
    if (count >= 10000)
        malloc_trim(0);
#else
    (void)count;
#endif
}

} // namespace

CFileListModel::CFileListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_cellTexts(m_fillParams, m_metadata)
    , m_random(std::random_device{}())
{
    connect(&m_lister, &CFolderListController::RowsListed, this, &CFileListModel::OnRowsListed);
    connect(&m_lister, &CFolderListController::Progress, this, &CFileListModel::OnListingProgress);
    connect(&m_lister, &CFolderListController::Finished, this, &CFileListModel::OnListingFinished);
    connect(&m_lister, &CFolderListController::ConditionFailed, this, &CFileListModel::ConditionError);
    connect(&m_lister, &CFolderListController::MaskFailed, this, &CFileListModel::MaskError);
    connect(&m_lister, &CFolderListController::StartFolderFailed, this, &CFileListModel::ListingError);
}

CFileListModel::~CFileListModel()
{
    ReleaseRows(m_rows);
}

int CFileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFileListColumnCount;
}

QVariant CFileListModel::data(const QModelIndex& index, int role) const
{
    const ListItemData* item = index.isValid() ? ValidRow(index.row()) : nullptr;
    if (!item)
        return {};
    if (role == Qt::DisplayRole)
        return m_cellTexts.CellText(*item, index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int column = index.column();
        const bool right = column == kColumnSize || column == kColumnNewLength || column == kColumnTrack;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return {};
}

QVariant CFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kFileListColumnCount)
        return {};
    static const char16_t* const titles[kFileListColumnCount] = {
        u"名称",   u"新名称", u"子目录",         u"类型",     u"大小", u"已创建", u"修改",
        u"访问",   u"长度",   u"拍摄(原始时间)", u"项目日期", u"属性", u"轨道",   u"复制/移动到位置 (13)",
        u"自定义", u"状态"};
    return QString::fromUtf16(titles[section]);
}

// ---- listing parameters --------------------------------------------------------------------------

void CFileListModel::SetFillParams(const FillParams& params)
{
    // The folder and the positions belong to the listing that runs with these parameters.
    const QString startFolder = m_fillParams.startFolder;
    const qsizetype startPathLength = m_fillParams.startPathLength;
    const int rowIndex = m_fillParams.rowIndex;
    m_fillParams = params;
    m_fillParams.startFolder = startFolder;
    m_fillParams.startPathLength = startPathLength;
    m_fillParams.rowIndex = rowIndex;
    m_fillParams.singleItemMode = false;
    m_fillParams.singleItemPath.clear();
    m_fillParams.condition = params.condition.trimmed();
    m_fillParams.hasCondition = !m_fillParams.condition.isEmpty();
    m_fillParams.conditionError.clear();
}

void CFileListModel::SetMetadataSource(std::shared_ptr<const CListingMetadataSource> source)
{
    m_metadata = std::move(source);
}

void CFileListModel::SetConditionFactory(std::shared_ptr<const CListingConditionFactory> factory)
{
    m_conditionFactory = std::move(factory);
}

void CFileListModel::SetCustomColumnProvider(CustomColumnProvider provider)
{
    m_cellTexts.SetCustomColumnProvider(std::move(provider));
    ResetCustomColumnTexts();
}

// ---- listing ---------------------------------------------------------------------------------------

bool CFileListModel::StartFillList(const QString& folder)
{
    if (m_listingRunning)
        return false;
    m_fillParams.rowIndex = 0;
    DeleteAllItems();
    m_fillParams.startFolder = CleanFolderPath(folder);
    m_fillParams.startPathLength = m_fillParams.startFolder.size();
    m_currentFolder = m_fillParams.startFolder;

    m_listingRunning = true;
    // While the worker walks the folder the UI thread sorts every batch as it comes, so that the
    // end of the listing only merges sorted runs.
    m_sortedRuns.clear();
    m_runsSort = m_sort;
    m_lister.Start(m_fillParams, m_metadata, m_conditionFactory);
    return true;
}

void CFileListModel::CancelListing()
{
    if (m_listingRunning)
        m_lister.Cancel();
}

bool CFileListModel::FillListNow(const QString& folder, bool clearFirst, const QString& itemPath)
{
    // The listing's later rows would land among these (even in a list they were meant to replace).
    if (m_listingRunning)
        return false;
    InvalidateSortedRuns();
    if (clearFirst) {
        m_fillParams.rowIndex = 0;
        DeleteAllItems();
    }
    m_fillParams.startFolder = CleanFolderPath(folder);
    m_fillParams.startPathLength = m_fillParams.startFolder.size();
    m_filledDirectly = true;
    m_fillParams.listFiles = true;
    m_fillParams.includeSubFolders = false;

    FillParams params = m_fillParams;
    // The rows are added after those the list has: the condition is told the index each row gets.
    params.rowIndex = rowCount();
    if (!itemPath.isEmpty()) {
        params.singleItemMode = true;
        params.singleItemPath = QDir::cleanPath(QFileInfo(itemPath).absoluteFilePath());
    }

    class CDirectSink final : public CFolderEnumerator::Sink
    {
    public:
        explicit CDirectSink(CFileListModel& model)
            : m_model(model)
        {}
        void FolderEntered(const QString& folderPath) override { m_model.m_currentFolder = folderPath; }
        void RowListed(std::unique_ptr<ListItemData> row) override { rows.push_back(std::move(row)); }
        void ConditionFailed(const QString& message) override { emit m_model.ConditionError(message); }
        std::vector<std::unique_ptr<ListItemData>> rows;

    private:
        CFileListModel& m_model;
    };

    // A listing of its own: a stop of an earlier threaded listing does not reach it.
    const std::atomic<bool> notCancelled{false};
    CDirectSink sink(*this);
    CFolderEnumerator enumerator(params, notCancelled, sink, m_metadata, m_conditionFactory);
    if (!enumerator.Masks().Error().isEmpty())
        emit MaskError(enumerator.Masks().Error());
    if (!enumerator.Run())
        emit ListingError(enumerator.StartError());
    AppendRows(sink.rows);
    return true;
}

void CFileListModel::OnRowsListed(const ListItemBatch& batch)
{
    if (!batch.rows)
        return;
    const size_t first = m_rows.size();
    const bool runsHold =
        CanSortInRuns(m_sort) && SameSort(m_sort, m_runsSort) && (m_sortedRuns.empty() ? first == 0 : true);
    if (batch.arena && (m_arenas.empty() || m_arenas.back() != batch.arena))
        m_arenas.push_back(batch.arena);
    AppendRows(*batch.rows);
    if (!runsHold) {
        m_sortedRuns.clear();
        m_runsSort.sortColumn = -2; // no runs until the next full sort
        return;
    }
    // The rows after the sorted runs stay in the order they came until they are a quarter as many
    // as the sorted ones: every sort moves rows, and each move is a layout change that a view
    // answers with work over the whole list. So a million rows take some twenty sorts, not one per
    // batch, and the top of the list shows the first rows in order all along.
    const size_t sortedEnd = m_sortedRuns.empty() ? 0 : m_sortedEnd;
    if ((m_rows.size() - sortedEnd) * 4 >= sortedEnd)
        SortTail();
}

void CFileListModel::SortTail()
{
    const size_t first = m_sortedRuns.empty() ? 0 : m_sortedEnd;
    if (first >= m_rows.size())
        return;
    SortRows(first, nullptr);
    m_sortedRuns.push_back(first);
    m_sortedEnd = m_rows.size();
    // The last two runs are merged while the last is at least as long as the one before: the
    // runs stay few and their lengths fall geometrically, so most of the merging is done while
    // the worker still lists, and the end of the listing merges a handful of runs.
    while (m_sortedRuns.size() >= 2) {
        const size_t previous = m_sortedRuns[m_sortedRuns.size() - 2];
        const size_t last = m_sortedRuns.back();
        if (m_rows.size() - last < last - previous)
            break;
        const std::vector<size_t> pair{previous, last};
        SortRows(previous, &pair);
        m_sortedRuns.pop_back();
    }
}

void CFileListModel::OnListingProgress(const QString& folder)
{
    m_currentFolder = folder;
    emit ScanProgress();
}

void CFileListModel::OnListingFinished()
{
    if (!m_listingRunning)
        return;
    if (!m_sortedRuns.empty() && SameSort(m_sort, m_runsSort) && CanSortInRuns(m_sort)) {
        SortTail();
        const std::vector<size_t> runs = std::move(m_sortedRuns);
        m_sortedRuns.clear();
        // One run left is the whole list in order already.
        if (runs.size() > 1)
            SortRows(0, &runs);
    } else {
        SortItems();
    }
    m_sortedRuns.clear();
    m_keySorter.DropStash();
    m_listingRunning = false;
    StartPackingRows();
    FinishPackingRows();
    emit ScanFinished();
}

void CFileListModel::StartPackingRows()
{
    // The records lie in the order they were listed, which after the sort is no order at all: a
    // pass over the rows (every recompute, the check for duplicate paths) would wait for memory
    // once or twice a row. Made again in row order, such a pass reads memory in order. A short
    // list fits in the processor's caches either way. The end of a listing lays them out at once;
    // after a sort by the user the layout waits for the next pass over the rows (or a move of
    // rows), so that sorts in a row pay for one layout.
    constexpr size_t kMinRows = 4096;
    // A layout still to come goes on: nothing moved since it was asked for.
    if (m_rows.size() < kMinRows || m_packArena)
        return;
    m_packArena = std::make_shared<CRowArena>();
    // Records made there are owned with the others from the first one on.
    m_arenas.push_back(m_packArena);
}

void CFileListModel::FinishPackingRows()
{
    if (!m_packArena)
        return;
    // A record made elsewhere on the heap (a copied row) stays where it is: the heap would hand
    // its address to the next record made, and a view may still know the old record by it.
    constexpr size_t kAhead = 8;
    const size_t size = m_rows.size();
    for (size_t i = 0; i < size; ++i) {
        if (i + 2 * kAhead < size)
            __builtin_prefetch(m_rows[i + 2 * kAhead].get());
        if (i + kAhead < size)
            __builtin_prefetch(m_rows[i + kAhead]->NamesAddress());
        if (m_rows[i]->InArena())
            m_rows[i] = MoveListItem(*m_rows[i], *m_packArena, m_newNames.get());
    }
    m_packArena->Trim();
    // Every record of the earlier arenas was made again: they go.
    m_arenas.clear();
    m_arenas.push_back(std::move(m_packArena));
    m_packArena.reset();
    // The vector grew by doubling while the batches came: what it will not need goes back.
    if (m_rows.capacity() - m_rows.size() > m_rows.size() / 16)
        m_rows.shrink_to_fit();
}

void CFileListModel::CompactNewNames()
{
    if (!m_newNames->WantsCompaction())
        return;
    auto fresh = std::make_unique<CNewNameStore>();
    for (const auto& row : m_rows)
        row->MoveStoredNewName(*fresh);
    m_newNames = std::move(fresh);
}

void CFileListModel::AppendRows(std::vector<std::unique_ptr<ListItemData>>& rows)
{
    if (rows.empty())
        return;
    FinishPackingRows();
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    // insert, not reserve + push_back: a reserve of exactly size + batch for every batch would defeat
    // the vector's doubling and copy the whole list once per batch.
    // Freshly listed rows change nothing, but rows made elsewhere may come with new names.
    for (const auto& row : rows)
        TallyRow(*row, 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
    rows.clear();
}

// ---- sorting -----------------------------------------------------------------------------------------

void CFileListModel::SetSortColumn(int column, bool ascending, bool toggle, bool sortNow)
{
    if (column < 0 || column >= kFileListColumnCount)
        column = 0;
    if (m_sort.sortColumn == -1) {
        m_sort.sortColumn = column;
        m_sort.sortAscending = ascending;
    } else {
        const bool same = column == m_sort.sortColumn;
        m_sort.sortColumn = column;
        m_sort.sortAscending = (same && toggle) ? !m_sort.sortAscending : ascending;
    }
    m_sort.randomOrder = false;
    emit headerDataChanged(Qt::Horizontal, 0, kFileListColumnCount - 1);
    if (sortNow)
        SortItems();
}

void CFileListModel::ReorderRows(size_t first, const std::vector<quint32>& order)
{
    FinishPackingRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();

    std::vector<std::unique_ptr<ListItemData>> moved;
    moved.reserve(order.size());
    for (const quint32 row : order)
        moved.push_back(std::move(m_rows[row]));
    std::move(moved.begin(), moved.end(), m_rows.begin() + static_cast<std::ptrdiff_t>(first));

    // Only the span moved: an index outside it keeps its row, and one inside finds its record's new
    // row in the inverse of the order. While a listing sorts every batch, a view's current index is
    // held all along, and a look-up over the whole list per batch would make the listing quadratic.
    const size_t end = first + order.size();
    const auto inSpan = [first, end](const QModelIndex& index) {
        return static_cast<size_t>(index.row()) >= first && static_cast<size_t>(index.row()) < end;
    };
    if (std::any_of(before.begin(), before.end(), inSpan)) {
        std::vector<quint32> newRowOf(order.size());
        for (size_t k = 0; k < order.size(); ++k)
            newRowOf[order[k] - first] = static_cast<quint32>(first + k);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before) {
            const int row =
                inSpan(old) ? static_cast<int>(newRowOf[static_cast<size_t>(old.row()) - first]) : old.row();
            after << index(row, old.column());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool CFileListModel::CanSortInRuns(const SortState& sort)
{
    // Item dates and Custom cells are looked up for the whole list at once, and a shuffle has no runs.
    const int column = sort.sortColumn < 0 ? 0 : sort.sortColumn;
    return !sort.randomOrder && column != kColumnItemDate && column != kColumnCustom;
}

void CFileListModel::SortItems()
{
    if (m_sort.randomOrder) {
        // A shuffle, not a sort with a random comparison: that is no order at all and lets the sort
        // read outside the array.
        std::vector<quint32> order(m_rows.size());
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), m_random);
        ReorderRows(0, order);
        m_sortedRuns.clear();
        m_keySorter.DropStash();
        if (!m_listingRunning)
            StartPackingRows();
        return;
    }
    const int column = m_sort.sortColumn < 0 ? 0 : m_sort.sortColumn;
    // Values that are looked up or computed once per row, not once per comparison.
    if (column == kColumnItemDate)
        for (auto& row : m_rows)
            LoadItemDateProperty(*row);
    if (column == kColumnCustom)
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_cellTexts.CustomCellText(*m_rows[i], static_cast<int>(i));
    SortRows(0, nullptr);
    // The whole list is one sorted run now; rows that still arrive are sorted onto it.
    m_sortedRuns.clear();
    if (m_listingRunning && CanSortInRuns(m_sort)) {
        m_sortedRuns.push_back(0);
        m_sortedEnd = m_rows.size();
        m_runsSort = m_sort;
    }
    // A sort leaves the records in no order, as a listing does: they are laid out again in the
    // new order (a running listing does that at its end).
    if (!m_listingRunning)
        StartPackingRows();
}

void CFileListModel::SortRows(size_t first, const std::vector<size_t>* runs)
{
    // Until a column is chosen every row compares equal: the rows keep the order they were listed in.
    if (m_sort.sortColumn < 0 || first >= m_rows.size())
        return;
    const RowOrderSink reorder = [this](size_t from, const std::vector<quint32>& order) { ReorderRows(from, order); };
    if (m_keySorter.Sort(m_rows, first, runs, m_sort, m_listingRunning, reorder))
        return;
    SortRowEntries(m_rows, first, runs, m_sort, reorder);
}

// ---- list options ------------------------------------------------------------------------------------

void CFileListModel::SetSizeMode(int mode)
{
    m_cellTexts.SetSizeMode(mode);
    if (!m_rows.empty())
        emit dataChanged(index(0, kColumnSize), index(rowCount() - 1, kColumnSize));
}

void CFileListModel::SetCustomColumnContent(const QString& content)
{
    m_cellTexts.SetCustomColumnContent(content);
    ResetCustomColumnTexts();
}

void CFileListModel::ResetCustomColumnTexts()
{
    for (auto& row : m_rows) {
        const ListItemCells& cells = row->CellsOrEmpty();
        if (!cells.customTextLoaded && cells.customText.isEmpty())
            continue;
        row->Cells().customTextLoaded = false;
        row->Cells().customText.clear();
        row->TrimExtra();
    }
    if (!m_rows.empty())
        emit dataChanged(index(0, kColumnCustom), index(rowCount() - 1, kColumnCustom));
}

// ---- row access ----------------------------------------------------------------------------------------

ListItemData* CFileListModel::ValidRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(row)].get();
}

const ListItemData* CFileListModel::ItemData(int row) const
{
    return ValidRow(row);
}

QString CFileListModel::InvalidItemText(int row)
{
    return QStringLiteral("WARNING: Invalid Item in List, Item #") + QString::number(row);
}

void CFileListModel::RowChanged(int row, int firstColumn, int lastColumn)
{
    // A row that changes while a listing runs may no longer stand where the sort of its batch put it;
    // the end of the listing then sorts the whole list instead of merging the batches.
    if (m_listingRunning)
        InvalidateSortedRuns();
    if (m_updateDepth > 0) {
        m_updatedFirst = m_updatedFirst < 0 ? row : std::min(m_updatedFirst, row);
        m_updatedLast = std::max(m_updatedLast, row);
        return;
    }
    emit dataChanged(index(row, firstColumn), index(row, lastColumn), {Qt::DisplayRole});
}

void CFileListModel::BeginItemUpdates()
{
    // A run of updates (a recompute, a rename run) goes over the rows in order: the layout is
    // finished first, and the new names it writes need not be moved after it.
    if (m_updateDepth == 0)
        FinishPackingRows();
    ++m_updateDepth;
}

void CFileListModel::EndItemUpdates()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    CompactNewNames();
    const int first = m_updatedFirst;
    const int last = std::min(m_updatedLast, rowCount() - 1);
    m_updatedFirst = m_updatedLast = -1;
    if (first >= 0 && first <= last)
        emit dataChanged(index(first, 0), index(last, kFileListColumnCount - 1), {Qt::DisplayRole});
}

namespace
{
/// Whether `name` holds one of \\ / : * ? " < > |, eight characters at a time where the processor
/// allows: this runs for every changed row of a recompute.
bool HasSpecialNameCharacter(QStringView name)
{
    const char16_t* units = name.utf16();
    const qsizetype size = name.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const auto& kSpecial = kRefusedNameChars;
    const auto set = [](char16_t c) { return _mm_set1_epi16(static_cast<short>(c)); };
    const __m128i s0 = set(kSpecial[0]), s1 = set(kSpecial[1]), s2 = set(kSpecial[2]), s3 = set(kSpecial[3]),
                  s4 = set(kSpecial[4]), s5 = set(kSpecial[5]), s6 = set(kSpecial[6]), s7 = set(kSpecial[7]),
                  s8 = set(kSpecial[8]);
    // Nine independent comparisons joined in a tree, so they run side by side.
    const auto blockHasSpecial = [&](const char16_t* at) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i a01 = _mm_or_si128(_mm_cmpeq_epi16(b, s0), _mm_cmpeq_epi16(b, s1));
        const __m128i a23 = _mm_or_si128(_mm_cmpeq_epi16(b, s2), _mm_cmpeq_epi16(b, s3));
        const __m128i a45 = _mm_or_si128(_mm_cmpeq_epi16(b, s4), _mm_cmpeq_epi16(b, s5));
        const __m128i a67 = _mm_or_si128(_mm_cmpeq_epi16(b, s6), _mm_cmpeq_epi16(b, s7));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(a01, a23), _mm_or_si128(_mm_or_si128(a45, a67), _mm_cmpeq_epi16(b, s8)));
        return _mm_movemask_epi8(found) != 0;
    };
    if (size >= 8) {
        for (; i + 8 <= size; i += 8)
            if (blockHasSpecial(units + i))
                return true;
        // The last characters in a block of eight that overlaps the one before.
        return i < size && blockHasSpecial(units + size - 8);
    }
#endif
    for (; i < size; ++i)
        if (IsRefusedNameChar(units[i]))
            return true;
    return false;
}
} // namespace

void CFileListModel::CheckNewName(QStringView name, bool allowFolderCreation, bool& invalid, bool& hasSeparator)
{
    // The nine characters a portable name may not hold. With folder creation allowed, "/" and "\"
    // both ask for sub-folders and only the other seven are refused.
    // A new name must also keep the item in its folder (or below it): "..", "." and empty path
    // pieces (a leading, doubled or trailing separator) would move it elsewhere, e.g. from a
    // rename-pairs file. One pass over the name checks both.
    invalid = false;
    hasSeparator = false;
    // Most names hold none of the ten characters that need a closer look: a quick pass tells.
    if (!HasSpecialNameCharacter(name)) {
        invalid = name == QLatin1String(".") || name == QLatin1String("..");
        return;
    }
    bool separator = false;
    bool leavesFolder = false;
    qsizetype pieceStart = 0;
    const qsizetype size = name.size();
    const QChar* text = name.constData();
    const auto pieceEnds = [&](qsizetype end) {
        const qsizetype length = end - pieceStart;
        if (length == 0 || (length == 1 && text[pieceStart] == u'.') ||
            (length == 2 && text[pieceStart] == u'.' && text[pieceStart + 1] == u'.'))
            leavesFolder = true;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if ((c == u'/' || c == u'\\') && allowFolderCreation) {
            separator = true;
            pieceEnds(i);
            pieceStart = i + 1;
        } else if (IsRefusedNameChar(c)) {
            invalid = true;
            return;
        }
    }
    pieceEnds(size);
    if (leavesFolder) {
        invalid = !name.isEmpty();
        return;
    }
    hasSeparator = separator;
}

namespace
{
/// The attribute bits that show as a letter in the Attributes column; other bits are no visible change.
quint32 LetteredAttributes(quint32 attributes)
{
    if (attributes == kAttributesNone)
        return 0;
    return attributes & (kAttributeReadOnly | kAttributeArchive | kAttributeSystem | kAttributeHidden);
}

/// A copy/move target as it is stored: one trailing "/", runs of separators made one.
QString CleanLocation(const QString& folder)
{
    QString location = folder;
    if (!location.isEmpty() && !location.endsWith(u'/'))
        location += u'/';
    qsizetype out = 0;
    for (qsizetype i = 0; i < location.size(); ++i) {
        if (location[i] == u'/' && out > 0 && location[out - 1] == u'/')
            continue;
        location[out++] = location[i];
    }
    location.truncate(out);
    return location;
}
} // namespace

void CFileListModel::ApplyNewName(ListItemData& item, const QString& text) const
{
    // An empty text is the current name; a new name equal to the name is kept as the name itself.
    // With folder creation, "\" asks for sub-folders as "/" does: the row holds "/", which every
    // later step (conflicts, the run, undo) takes for the separator. The current name is never
    // changed that way, even where it holds a "\".
    QString separated;
    QStringView newName = text;
    if (m_allowFolderCreation && text.contains(u'\\') && text != item.NameView()) {
        separated = text;
        separated.replace(u'\\', u'/');
        newName = separated;
    } else if (text.isEmpty()) {
        newName = item.NameView();
    }
    // Whether another row ends at the same path is known only over the whole list, after a recompute.
    item.newNameDuplicate = false;
    // The new name the row has already: its checks were made on this very text under this
    // folder-creation setting (SetAllowFolderCreation makes them again), and the diff still holds.
    // Not so when the name changed under it (a rename run): the row is then checked again.
    if (item.nameChanged == item.HasOwnNewName() && item.NewNameIs(newName))
        return;
    item.SetNewName(newName, m_newNames.get());
    item.nameChanged = item.HasOwnNewName();
    CheckItemNewName(item, newName);
    item.SetDiffCache(nullptr);
}

void CFileListModel::CheckItemNewName(ListItemData& item, QStringView newName) const
{
    bool invalid = false;
    bool hasSeparator = false;
    // The name the item already has is never refused, even where it holds a character that a new
    // name may not (names with ":" are common here). The checks read the text as given: the row
    // keeps only what its new name does not share with its name.
    if (item.nameChanged)
        CheckNewName(newName, m_allowFolderCreation, invalid, hasSeparator);
    item.newNameInvalid = invalid;
    item.newNameHasBackslash = hasSeparator;
    item.newNameTooLong = item.nameChanged && IsNewNameTooLong(newName, m_allowFolderCreation);
}

void CFileListModel::SetAllowFolderCreation(bool on)
{
    if (on == m_allowFolderCreation)
        return;
    m_allowFolderCreation = on;
    int first = -1;
    int last = -1;
    QString buffer;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        ListItemData& item = *m_rows[i];
        if (!item.nameChanged)
            continue;
        TallyRow(item, -1);
        CheckItemNewName(item, item.NewNameView(buffer));
        TallyRow(item, 1);
        first = first < 0 ? int(i) : first;
        last = int(i);
    }
    if (first >= 0)
        emit dataChanged(index(first, kColumnNewName), index(last, kColumnNewName));
}

bool CFileListModel::IsNewNameTooLong(QStringView name, bool allowFolderCreation)
{
    // A UTF-16 unit is at most three bytes in UTF-8 (a surrogate pair makes four from two), so
    // nearly every name is decided by its length alone.
    if (name.size() * 3 <= kMaxNameBytes)
        return false;
    const auto tooLong = [](QStringView component) {
        return component.size() * 3 > kMaxNameBytes && component.toUtf8().size() > kMaxNameBytes;
    };
    if (!allowFolderCreation)
        return tooLong(name);
    for (const QStringView component : name.tokenize(u'/'))
        if (tooLong(component))
            return true;
    return false;
}

void CFileListModel::SetDuplicateNewNames(const std::vector<int>& rows)
{
    int first = -1;
    int last = -1;
    const auto mark = [&](int row, bool on) {
        ListItemData* item = ValidRow(row);
        if (item == nullptr || item->newNameDuplicate == on)
            return;
        item->newNameDuplicate = on;
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    };
    // Nearly always no row is marked before or after: then no row is visited.
    if (m_duplicatesMarked) {
        size_t next = 0;
        for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
            while (next < rows.size() && rows[next] < row)
                ++next;
            if (!(next < rows.size() && rows[next] == row))
                mark(row, false);
        }
    }
    for (const int row : rows)
        mark(row, true);
    m_duplicatesMarked = !rows.empty();
    if (first >= 0)
        emit dataChanged(index(first, kColumnNewName), index(last, kColumnNewName));
}

void CFileListModel::ApplyTimeTakenSource(ListItemData& item, const ItemUpdate::TimeTakenSource& change)
{
    if (item.TimeTaken() == 0)
        return;
    // Kept in a byte: only the sign and the values 1 and 2 mean anything.
    const int source = std::clamp(change.source, -128, 127);
    if (item.timeTakenSource == 0 && source > 0) {
        item.timeTakenSource = static_cast<qint8>(source);
        item.Cells().savedTimeTakenText = std::make_shared<QString>(item.TimeTakenText());
    } else {
        item.timeTakenSource = static_cast<qint8>(source);
        if (source <= 0) {
            if (change.time > 0)
                item.SetTimeTakenText(CTimeUtilities::FormatFileTime(change.time));
            else if (item.CellsOrEmpty().savedTimeTakenText)
                item.SetTimeTakenText(*item.CellsOrEmpty().savedTimeTakenText);
            if (item.CellsOrEmpty().savedTimeTakenText)
                item.Cells().savedTimeTakenText.reset();
            return;
        }
    }
    const qint64 shown = source == 1 ? (item.createdChanged ? item.NewCreated() : item.created)
                                     : (item.modifiedChanged ? item.NewModified() : item.modified);
    item.SetTimeTakenText(CTimeUtilities::FormatFileTime(shown));
}

bool CFileListModel::UpdateItem(int row, ItemUpdate&& update)
{
    ListItemData* item = ValidRow(row);
    if (!item) {
        emit InvalidItemWarning(InvalidItemText(row));
        return false;
    }
    int firstColumn = kFileListColumnCount;
    int lastColumn = -1;
    const auto touch = [&](int first, int last) {
        firstColumn = std::min(firstColumn, first);
        lastColumn = std::max(lastColumn, last);
    };
    if (update.resetChanges) {
        ItemUpdate reset;
        reset.newName = item->Name();
        reset.newCreated = reset.newModified = reset.newAccessed = 0;
        reset.timeTakenSource = ItemUpdate::TimeTakenSource{};
        reset.newAttributes = item->attributes;
        reset.newLocation = QString();
        UpdateItem(row, std::move(reset));
    }
    // The tallies follow the row through whatever this update changes (the reset above kept its own).
    TallyRow(*item, -1);
    if (update.name) {
        item->SetName(*update.name);
        item->SetDiffCache(nullptr);
        touch(kColumnName, kColumnName);
    }
    if (update.created) {
        item->created = *update.created;
        item->SetNewCreated(0);
        item->createdChanged = false;
        touch(kColumnCreated, kColumnCreated);
    }
    if (update.modified) {
        item->modified = *update.modified;
        item->SetNewModified(0);
        item->modifiedChanged = false;
        touch(kColumnModified, kColumnModified);
    }
    if (update.accessed) {
        item->accessed = *update.accessed;
        item->SetNewAccessed(0);
        item->accessedChanged = false;
        touch(kColumnAccessed, kColumnAccessed);
    }
    if (update.attributes) {
        item->attributes = *update.attributes;
        item->newAttributes = *update.attributes;
        item->attributesChanged = false;
        touch(kColumnAttributes, kColumnAttributes);
    }
    if (update.newName) {
        ApplyNewName(*item, *update.newName);
        touch(kColumnName, kColumnNewLength);
    }
    if (update.newCreated) {
        item->SetNewCreated(*update.newCreated);
        item->createdChanged = *update.newCreated != 0;
        touch(kColumnCreated, kColumnCreated);
    }
    if (update.newModified) {
        item->SetNewModified(*update.newModified);
        item->modifiedChanged = *update.newModified != 0;
        touch(kColumnModified, kColumnModified);
    }
    if (update.newAccessed) {
        item->SetNewAccessed(*update.newAccessed);
        item->accessedChanged = *update.newAccessed != 0;
        touch(kColumnAccessed, kColumnAccessed);
    }
    if (update.newAttributes) {
        item->newAttributes = *update.newAttributes;
        item->attributesChanged = LetteredAttributes(item->attributes) != LetteredAttributes(*update.newAttributes);
        touch(kColumnAttributes, kColumnAttributes);
    }
    if (update.timeTakenSource && item->TimeTaken() != 0) {
        ApplyTimeTakenSource(*item, *update.timeTakenSource);
        touch(kColumnTimeTaken, kColumnTimeTaken);
    }
    if (update.newLocation) {
        ApplyNewLocation(*item, *update.newLocation);
        touch(kColumnLocation, kColumnLocation);
    }
    if (update.status) {
        item->status |= static_cast<quint16>(update.status->bits);
        item->SetStatusText(update.status->fixed, update.status->text);
        touch(kColumnStatus, kColumnStatus);
    }
    item->TrimExtra();
    TallyRow(*item, 1);
    if (m_updateDepth == 0)
        CompactNewNames();
    if (lastColumn >= 0)
        RowChanged(row, firstColumn, lastColumn);
    return true;
}

void CFileListModel::ApplyNewLocation(ListItemData& item, const QString& location)
{
    // Nearly every row has none, and most of the others share the panel's one path.
    if (location.isEmpty())
        item.SetNewLocation(QString());
    else if (location.endsWith(u'/') && !location.contains(QLatin1String("//")))
        item.SetNewLocation(location);
    else
        item.SetNewLocation(CleanLocation(location));
}

bool CFileListModel::SetComputedResults(int row, const EngineRowResults& results)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        emit InvalidItemWarning(InvalidItemText(row));
        return false;
    }
    ListItemData* const item = m_rows[static_cast<size_t>(row)].get();
    // The same steps as UpdateItem in the same order, with what a row without an extra block
    // (nearly every row of a rename by name) does not need left out: this runs for every row of
    // every recompute. The tallies take the row's change as TallyRow would, without the calls.
    const int tooLongBefore = int(item->newNameTooLong);
    const int movesBefore = int(RowMoves(*item));
    ApplyNewName(*item, results.newName);
    int lastColumn = kColumnNewLength;
    if (!results.nameOnly) {
        item->newAttributes = results.newAttributes;
        item->attributesChanged = LetteredAttributes(item->attributes) != LetteredAttributes(results.newAttributes);
        if (item->HasExtra() || results.newCreated != 0 || results.newModified != 0 || results.newAccessed != 0) {
            item->SetNewCreated(results.newCreated);
            item->SetNewModified(results.newModified);
            item->SetNewAccessed(results.newAccessed);
        }
        item->createdChanged = results.newCreated != 0;
        item->modifiedChanged = results.newModified != 0;
        item->accessedChanged = results.newAccessed != 0;
        if (item->TimeTaken() != 0)
            ApplyTimeTakenSource(*item, ItemUpdate::TimeTakenSource{results.timeTakenSource, 0});
        if (item->HasExtra() || !results.newLocation.isEmpty())
            ApplyNewLocation(*item, results.newLocation);
        item->TrimExtra();
        lastColumn = kColumnLocation;
    }
    m_tooLongRows += int(item->newNameTooLong) - tooLongBefore;
    m_movingRows += int(RowMoves(*item)) - movesBefore;
    if (m_updateDepth > 0 && !m_listingRunning) {
        // Within a run of updates, as RowChanged notes the row: the views hear of it at the end.
        m_updatedFirst = m_updatedFirst < 0 ? row : std::min(m_updatedFirst, row);
        m_updatedLast = std::max(m_updatedLast, row);
    } else {
        if (m_updateDepth == 0)
            CompactNewNames();
        RowChanged(row, kColumnName, lastColumn);
    }
    return ItemHasChanges(*item);
}

void CFileListModel::TallyRow(const ListItemData& item, int sign)
{
    m_tooLongRows += sign * int(item.newNameTooLong);
    m_movingRows += sign * int(RowMoves(item));
}

QString CFileListModel::GetItemName(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->Name() : QString();
}

QString CFileListModel::GetItemNewName(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->NewName() : QString();
}

QString CFileListModel::GetItemNewLocation(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->NewLocation() : QString();
}

QString CFileListModel::GetItemFolderPath(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->FolderPath() : QString();
}

QString CFileListModel::GetItemSubFolder(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->SubFolder() : QString();
}

QString CFileListModel::GetItemSizeText(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? FormatSizeText(item->size) : QString();
}

QString CFileListModel::GetItemPath(int row) const
{
    const ListItemData* item = ValidRow(row);
    if (!item || item->FolderPath().isEmpty())
        return {};
    return item->Path();
}

quint32 CFileListModel::GetItemAttributes(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->attributes : 0;
}

bool CFileListModel::IsItemFolder(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item && item->isFolder;
}

qint64 CFileListModel::GetItemCreated(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->created : 0;
}

qint64 CFileListModel::GetItemModified(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->modified : 0;
}

qint64 CFileListModel::GetItemAccessed(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->accessed : 0;
}

qint64 CFileListModel::GetItemExifDateOriginal(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->MetadataOrEmpty().exifDateTimeOriginal : 0;
}

qint64 CFileListModel::GetItemExifDateDigitized(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->MetadataOrEmpty().exifDateTimeDigitized : 0;
}

qint64 CFileListModel::GetItemExifDateTime(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->MetadataOrEmpty().exifDateTime : 0;
}

qint64 CFileListModel::GetItemTimeTaken(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item ? item->TimeTaken() : 0;
}

CFileListModel::ItemDateValue CFileListModel::GetItemDateValue(int row)
{
    ListItemData* item = ValidRow(row);
    if (!item)
        return {};
    LoadItemDateProperty(*item);
    return {item->MetadataOrEmpty().itemDate, item->MetadataOrEmpty().itemDateInvalid};
}

qint64 CFileListModel::GetItemDateTaken(int row)
{
    ListItemData* item = ValidRow(row);
    if (!item)
        return 0;
    if (item->MetadataOrEmpty().exifDateTimeOriginal != 0)
        return item->MetadataOrEmpty().exifDateTimeOriginal;
    LoadItemDateProperty(*item);
    const ListItemMetadata& metadata = item->MetadataOrEmpty();
    // An Item Date that is only the file's last-write time is no date taken: a picture copied today
    // was not taken today.
    if (metadata.itemDateIsFileTime)
        return 0;
    // Days before 1970-01-01 (day 25569) or from 3001-01-01 (day 402134) on give no date; most rows have none at all
    // (0.0), and those must not pay for a local-time conversion.
    if (metadata.itemDateInvalid || !(metadata.itemDate >= 25569.0 && metadata.itemDate < 402134.0))
        return 0;
    const QDateTime local = AutomationDateToLocal(metadata.itemDate);
    if (!local.isValid() || local.date().year() < 1970 || local.date().year() > 3000)
        return 0;
    return local.toSecsSinceEpoch();
}

bool CFileListModel::HasItemChanges(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item && ItemHasChanges(*item);
}

bool CFileListModel::HasItemTimeChanges(int row) const
{
    const ListItemData* item = ValidRow(row);
    return item && (item->createdChanged || item->modifiedChanged || item->accessedChanged);
}

// ---- row operations ------------------------------------------------------------------------------------

bool CFileListModel::InsertItemCopy(int source, int target)
{
    InvalidateSortedRuns();
    const ListItemData* item = ValidRow(source);
    if (!item || target < 0 || target > rowCount())
        return false;
    FinishPackingRows();
    std::unique_ptr<ListItemData> copy = CopyListItem(*item);
    TallyRow(*copy, 1);
    beginInsertRows({}, target, target);
    m_rows.insert(m_rows.begin() + target, std::move(copy));
    endInsertRows();
    return true;
}

QList<int> CFileListModel::FindItemsByName(const QStringList& names, bool prefix, bool allMatches) const
{
    QList<int> found;
    for (const QString& name : names) {
        for (int row = 0; row < rowCount(); ++row) {
            const QStringView itemName = m_rows[static_cast<size_t>(row)]->NameView();
            const bool match = prefix ? itemName.startsWith(name, Qt::CaseInsensitive)
                                      : itemName.compare(name, Qt::CaseInsensitive) == 0;
            if (!match)
                continue;
            found << row;
            if (!allMatches)
                break;
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool CFileListModel::SwapItems(int first, int second)
{
    InvalidateSortedRuns();
    if (!ValidRow(first) || !ValidRow(second))
        return false;
    if (first == second)
        return true;
    // A layout change, not a change of two rows' values: the selection and the focus go with the
    // records, so a row moved up by a swap is still the selected one for the next move.
    const int low = std::min(first, second);
    const int high = std::max(first, second);
    std::vector<quint32> order(static_cast<size_t>(high - low + 1));
    std::iota(order.begin(), order.end(), static_cast<quint32>(low));
    std::swap(order.front(), order.back());
    ReorderRows(static_cast<size_t>(low), order);
    return true;
}

bool CFileListModel::DeleteItem(int row)
{
    InvalidateSortedRuns();
    if (!ValidRow(row))
        return false;
    FinishPackingRows();
    beginRemoveRows({}, row, row);
    TallyRow(*m_rows[static_cast<size_t>(row)], -1);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void CFileListModel::DeleteAllItems()
{
    InvalidateSortedRuns();
    beginResetModel();
    // A layout still to come is dropped with the rows.
    m_packArena.reset();
    ReleaseRows(m_rows);
    m_arenas.clear();
    m_newNames = std::make_unique<CNewNameStore>();
    m_tooLongRows = 0;
    m_movingRows = 0;
    endResetModel();
}

void CFileListModel::InvalidateSortedRuns()
{
    m_sortedRuns.clear();
    m_runsSort.sortColumn = -2;
    m_keySorter.DropStash();
}

std::shared_ptr<const MyersDiff> CFileListModel::GetItemDiff(int row)
{
    ListItemData* item = ValidRow(row);
    if (!item)
        return nullptr;
    if (!m_highlightNameChanges || !item->nameChanged) {
        item->SetDiffCache(nullptr);
        item->TrimExtra();
        return nullptr;
    }
    if (!item->DiffCache())
        item->SetDiffCache(std::make_shared<const MyersDiff>(item->Name(), item->NewName()));
    return item->DiffCache();
}
