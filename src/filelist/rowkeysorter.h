#pragma once

#include "filelist/listitemdata.h"
#include "filelist/orderentries.h"
#include "filelist/sortstate.h"

#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

/// The fast sort of the file list's text columns (Name, New Name, Sub-folder, Type, Location): each
/// row's text becomes a byte key that orders as the comparison does (natural order, or without
/// regard to case), and the sort compares keys with memcmp. Characters outside ASCII take their
/// rank among the characters the list has shown, by the comparison's own order of two characters
/// (natural order only; the plain comparison takes ASCII texts only).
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

    /// What a text becomes in the natural order's key: appended to `keys`, or why not.
    enum class KeyResult
    {
        Made,
        UnknownCharacter, ///< a character outside ASCII that the rank table does not know yet
        Refused,          ///< a digit of another script: only the comparison itself orders those
    };
    KeyResult AppendNaturalKey(QStringView text, std::string& keys) const;
    /// Appends the key of `text` for the comparison without regard to case: its bytes compare as
    /// the texts do.
    static void AppendFoldedKey(QStringView text, std::string& keys);
    /// Adds the case-folded characters outside ASCII of `text` that the rank table does not know
    /// to `found`; false for a text with a digit of another script.
    bool CollectUnknown(QStringView text, std::vector<char16_t>& found) const;
    /// Ranks the ASCII characters and those outside it the list has shown (with `added`) by the
    /// comparison's own order of two characters. Every earlier key is void then.
    void RankCharacters(const std::vector<char16_t>& added);
    /// The rank + 2 of every case-folded character the table knows, 0 for the others; empty until
    /// a text outside ASCII is sorted (ASCII texts take the toolkit's keys until then).
    std::vector<quint16> m_ranks;
    std::vector<char16_t> m_rankedOthers; ///< the case-folded characters outside ASCII ranked
    bool m_wideRanks = false;             ///< ranks take two bytes of a key
    SortState m_keyStashSort{.sortColumn = -2};
};
