#pragma once

#include "filelist/listitemdata.h"
#include "filelist/orderentries.h"
#include "filelist/sortstate.h"

#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

/// The fast sort of the file list's text columns (Name, New Name, Sub-folder, Type, Location) when
/// every text is ASCII: each row's text becomes a byte key that orders as the comparison does
/// (natural order, or without regard to case), and the sort compares keys with memcmp.
///
/// While a listing runs, the keys of the batches it has sorted are kept (the stash), so that the
/// merge of the sorted runs at its end reads no record again. Lives in its model, on the UI thread.
class CRowKeySorter
{
public:
    /// Sorts rows[first..] by `current` (a sort column is chosen and first < rows.size()); with `runs`
    /// (starts of sorted runs, the first at `first`) it merges those runs instead. The new order
    /// goes to `reorder`. False, and nothing changed, for a column it does not sort or a text outside
    /// ASCII: the caller then sorts by SortRowEntries. `listingRunning` keeps the keys for the merges
    /// to come.
    bool Sort(const std::vector<std::unique_ptr<ListItemData>>& rows, size_t first, const std::vector<size_t>* runs,
              const SortState& current, bool listingRunning, const RowOrderSink& reorder);
    /// Forgets the kept keys (the rows changed or the listing ended) and gives their memory back.
    void DropStash();

private:
    /// A row in the natural-order sort of a text column: its place in the byte keys, which order as
    /// the natural comparison does.
    struct SortKeyEntry
    {
        /// The key's first sixteen bytes, big-endian, zero-padded: most comparisons end here.
        quint64 prefix = 0;
        quint64 prefix2 = 0;
        quint32 keyOffset = 0;
        quint32 keyLength = 0;
        quint32 row = 0;
        quint8 changeGroup = 1;
        quint8 folderGroup = 1;
    };
    /// The sort keys of the rows a running listing has sorted so far, one per row in row order.
    std::vector<SortKeyEntry> m_keyStashEntries;
    std::string m_keyStashKeys;
    /// The memory the merges of sorted runs move entries aside into, kept from one merge to the next.
    std::vector<SortKeyEntry> m_mergeScratch;
    SortState m_keyStashSort{.sortColumn = -2};
};
