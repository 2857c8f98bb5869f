#include "filelist/rowkeysorter.h"

#include "filelist/orderentries.h"

#include "engine/filelistcolumns.h"
#include "toolkit/duplicatetags.h"

#include <QtEndian>

#include <cstring>
#include <limits>

bool CRowKeySorter::Sort(const std::vector<std::unique_ptr<ListItemData>>& rows, size_t first,
                         const std::vector<size_t>* runs, const SortState& current, bool listingRunning,
                         const RowOrderSink& reorder)
{
    const int column = current.sortColumn;
    const SortState sort = current;
    const bool grouped = column >= kColumnName && column <= kColumnType;
    if (!(grouped || column == kColumnLocation))
        return false;
    // Natural order, or the plain comparison without regard to case, whose key is the text in
    // small letters (for ASCII the case-folded comparison is the byte order of that).
    const auto appendKey = [logical = sort.logicalSort](QStringView text, std::string& keys) {
        if (logical)
            return AppendNaturalSortKey(text, keys);
        const size_t start = keys.size();
        keys.resize(start + static_cast<size_t>(text.size()));
        char* out = keys.data() + start;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                keys.resize(start);
                return false;
            }
            *out++ = static_cast<char>(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        }
        return true;
    };
    const size_t count = rows.size() - first;
    const bool ascending = sort.sortAscending;
    // Ties go by row, which makes the unstable sort give the stable order.
    const auto lessOver = [grouped, ascending](const char* base) {
        return [base, grouped, ascending](const SortKeyEntry& a, const SortKeyEntry& b) {
            int result = 0;
            if (grouped && a.changeGroup != b.changeGroup)
                result = a.changeGroup < b.changeGroup ? -1 : 1;
            else if (grouped && a.folderGroup != b.folderGroup)
                result = a.folderGroup < b.folderGroup ? -1 : 1;
            if (result == 0 && a.prefix != b.prefix)
                result = a.prefix < b.prefix ? -1 : 1;
            if (result == 0 && a.prefix2 != b.prefix2)
                result = a.prefix2 < b.prefix2 ? -1 : 1;
            if (result == 0) {
                result = std::memcmp(base + a.keyOffset, base + b.keyOffset, std::min(a.keyLength, b.keyLength));
                if (result == 0 && a.keyLength != b.keyLength)
                    result = a.keyLength < b.keyLength ? -1 : 1;
            }
            if (result != 0)
                return ascending ? result < 0 : result > 0;
            return a.row < b.row;
        };
    };
    // While a listing runs, the keys of the sorted batches are kept: the merge of sorted runs then
    // reads no record again, and is done right in the kept keys, which then stand in the new row
    // order.
    if (runs && !runs->empty() && SameSort(sort, m_keyStashSort) && m_keyStashEntries.size() == rows.size()) {
        SortKeyEntry* const span = m_keyStashEntries.data() + first;
        OrderEntries(span, count, first, runs, lessOver(m_keyStashKeys.data()), false, &m_mergeScratch);
        ApplyEntryOrder(span, count, first, reorder);
        for (size_t k = 0; k < count; ++k)
            span[k].row = static_cast<quint32>(first + k);
        return true;
    }
    std::vector<SortKeyEntry> entries(count);
    std::string keys;
    keys.reserve(count * 40);
    QString newNameBuffer;
    const auto textOf = [column, &newNameBuffer](const ListItemData& item) -> QStringView {
        return column == kColumnName        ? item.NameView()
               : column == kColumnNewName   ? item.NewNameView(newNameBuffer)
               : column == kColumnSubFolder ? QStringView(item.SubFolder())
               : column == kColumnType      ? QStringView(item.TypeName())
                                            : QStringView(item.NewLocation());
    };
    // Where a row's text lies, read from the record alone (the text itself is not touched yet).
    const auto textAddress = [column, &textOf](const ListItemData& item) -> const void* {
        return column == kColumnName || column == kColumnNewName ? item.NamesAddress() : textOf(item).utf16();
    };
    // The records lie anywhere in memory (after a shuffle, in no order at all): each is fetched
    // ahead, and its text once the record is in, so the loop does not wait for memory twice a row.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count)
            __builtin_prefetch(rows[first + i + 2 * kAhead].get());
        if (i + kAhead < count)
            __builtin_prefetch(textAddress(*rows[first + i + kAhead]));
        const ListItemData& item = *rows[first + i];
        SortKeyEntry& e = entries[i];
        e.row = static_cast<quint32>(first + i);
        if (grouped) {
            e.changeGroup = sort.changedFirst && !item.nameChanged ? 2 : 1;
            e.folderGroup = item.isFolder || sort.filesFoldersTogether ? 1 : 255;
        }
        const QStringView text = textOf(item);
        const size_t start = keys.size();
        // A text outside ASCII (or a key store beyond 32-bit offsets) takes the general sort.
        if (!appendKey(text, keys) || keys.size() > std::numeric_limits<quint32>::max()) {
            DropStash();
            return false;
        }
        e.keyOffset = static_cast<quint32>(start);
        e.keyLength = static_cast<quint32>(keys.size() - start);
        // The key's first sixteen bytes, zero-padded, as two big-endian words.
        char head[16] = {};
        std::memcpy(head, keys.data() + start, std::min<size_t>(sizeof head, e.keyLength));
        e.prefix = qFromBigEndian<quint64>(head);
        e.prefix2 = qFromBigEndian<quint64>(head + 8);
    }
    OrderEntries(entries.data(), count, first, runs, lessOver(keys.data()), false, &m_mergeScratch);
    ApplyEntryOrder(entries, first, reorder);
    if (listingRunning && !(runs && !runs->empty()) &&
        (first == 0 || (SameSort(sort, m_keyStashSort) && m_keyStashEntries.size() == first))) {
        if (first == 0)
            DropStash();
        const quint32 keyBase = static_cast<quint32>(m_keyStashKeys.size());
        if (m_keyStashKeys.size() + keys.size() <= std::numeric_limits<quint32>::max()) {
            m_keyStashSort = sort;
            m_keyStashKeys += keys;
            for (size_t k = 0; k < entries.size(); ++k) {
                SortKeyEntry e = entries[k];
                e.row = static_cast<quint32>(first + k);
                e.keyOffset += keyBase;
                m_keyStashEntries.push_back(e);
            }
            return true;
        }
    }
    DropStash();
    return true;
}

void CRowKeySorter::DropStash()
{
    // Swapped with empty ones, which gives the memory back (an assignment of {} would keep it).
    std::vector<SortKeyEntry>().swap(m_keyStashEntries);
    std::string().swap(m_keyStashKeys);
    std::vector<SortKeyEntry>().swap(m_mergeScratch);
    m_keyStashSort.sortColumn = -2;
}
