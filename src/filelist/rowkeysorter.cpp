#include "filelist/rowkeysorter.h"

#include "filelist/orderentries.h"

#include "engine/filelistcolumns.h"
#include "toolkit/duplicatetags.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

void CRowKeySorter::AppendFoldedKey(QStringView text, std::string& keys)
{
    // The comparison without regard to case compares, unit by unit, the case-folded character of
    // each unit (a low surrogate after a high one stands for the whole pair). Each such value goes
    // into the key as UTF-8 would write it: the bytes then compare in the order of the values, and
    // no value's bytes begin another's, so a text that begins another sorts before it. ASCII, the
    // most of nearly every name, is one byte a character.
    const size_t start = keys.size();
    keys.resize(start + static_cast<size_t>(text.size()));
    char* out = keys.data() + start;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    char32_t last = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            *out++ = static_cast<char>(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
            last = u;
            continue;
        }
        char32_t code = u;
        if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(char16_t(last), u);
        last = u;
        const char32_t v = QChar::toCaseFolded(code);
        char bytes[4];
        int count = 0;
        if (v < 0x80) {
            // Folded onto ASCII (the Kelvin sign onto "k").
            bytes[0] = char(v);
            count = 1;
        } else if (v < 0x800) {
            bytes[0] = char(0xC0 | (v >> 6));
            bytes[1] = char(0x80 | (v & 0x3F));
            count = 2;
        } else if (v < 0x10000) {
            bytes[0] = char(0xE0 | (v >> 12));
            bytes[1] = char(0x80 | ((v >> 6) & 0x3F));
            bytes[2] = char(0x80 | (v & 0x3F));
            count = 3;
        } else {
            bytes[0] = char(0xF0 | (v >> 18));
            bytes[1] = char(0x80 | ((v >> 12) & 0x3F));
            bytes[2] = char(0x80 | ((v >> 6) & 0x3F));
            bytes[3] = char(0x80 | (v & 0x3F));
            count = 4;
        }
        // One byte was counted for the unit: the key grows by the rest.
        const size_t at = size_t(out - keys.data());
        keys.resize(keys.size() + size_t(count - 1));
        out = keys.data() + at;
        std::memcpy(out, bytes, size_t(count));
        out += count;
    }
}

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
    const auto appendKey = [this, logical = sort.logicalSort](QStringView text, std::string& keys) {
        if (logical) {
            if (m_ranks.empty())
                return AppendNaturalSortKey(text, keys) ? KeyResult::Made : KeyResult::UnknownCharacter;
            return AppendNaturalKey(text, keys);
        }
        AppendFoldedKey(text, keys);
        return KeyResult::Made;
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
        if (i == 0)
            keys.clear();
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
        const KeyResult made = appendKey(text, keys);
        if (made == KeyResult::UnknownCharacter) {
            // Characters the ranks do not know yet: those of every text still to come are looked
            // up at once, ranked with the others, and the keys made again from the first row.
            std::vector<char16_t> found;
            bool refused = false;
            for (size_t k = i; k < count && !refused; ++k)
                refused = !CollectUnknown(textOf(*rows[first + k]), found);
            if (!refused) {
                RankCharacters(found);
                DropStash();
                i = size_t(-1); // the loop starts again
                continue;
            }
        }
        // A text the keys cannot order (or a key store beyond 32-bit offsets) takes the general sort.
        if (made != KeyResult::Made || keys.size() > std::numeric_limits<quint32>::max()) {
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

namespace
{
/// A code unit as the natural comparison folds it before it compares two characters.
char16_t FoldUnit(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    const char32_t folded = QChar::toCaseFolded(char32_t(c));
    return folded <= 0xFFFF ? char16_t(folded) : c;
}

bool IsOtherDigit(char16_t c)
{
    return c >= 0x80 && QChar::isDigit(char32_t(c));
}
} // namespace

bool CRowKeySorter::CollectUnknown(QStringView text, std::vector<char16_t>& found) const
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        if (IsOtherDigit(u))
            return false;
        const char16_t folded = FoldUnit(u);
        if (folded >= 0x80 && (m_ranks.empty() || m_ranks[folded] == 0) &&
            std::find(found.begin(), found.end(), folded) == found.end())
            found.push_back(folded);
    }
    return true;
}

void CRowKeySorter::RankCharacters(const std::vector<char16_t>& added)
{
    m_rankedOthers.insert(m_rankedOthers.end(), added.begin(), added.end());
    std::vector<char16_t> all;
    for (char16_t c = 0; c < 0x80; ++c)
        if (FoldUnit(c) == c)
            all.push_back(c);
    all.insert(all.end(), m_rankedOthers.begin(), m_rankedOthers.end());
    // The comparison of two characters is the order; characters it finds equal share a rank.
    const auto compare = [](char16_t a, char16_t b) { return CompareCharsNoCase(QChar(a), QChar(b)); };
    std::stable_sort(all.begin(), all.end(), [&compare](char16_t a, char16_t b) { return compare(a, b) < 0; });
    m_ranks.assign(0x10000, 0);
    quint16 rank = 2;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && compare(all[i - 1], all[i]) != 0)
            ++rank;
        m_ranks[all[i]] = rank;
    }
    // Upper-case ASCII letters fold onto the small ones.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        m_ranks[c] = m_ranks[FoldUnit(c)];
    m_wideRanks = rank > 0xFF;
}

CRowKeySorter::KeyResult CRowKeySorter::AppendNaturalKey(QStringView text, std::string& keys) const
{
    // As AppendNaturalSortKey: a run of digits is a marker below every character, the count of its
    // significant digits and the digits; every other character is its rank, in one byte or, when
    // the ranks need them, two (the marker then two as well: 0, 1).
    const char16_t* p = text.utf16();
    const qsizetype size = text.size();
    const size_t start = keys.size();
    keys.resize(start + 4 * static_cast<size_t>(size) + 8);
    char* out = keys.data() + start;
    for (qsizetype i = 0; i < size;) {
        const char16_t c = p[i];
        if (c < u'0' || c > u'9') {
            if (IsOtherDigit(c)) {
                keys.resize(start);
                return KeyResult::Refused;
            }
            const quint16 rank = m_ranks[FoldUnit(c)];
            if (rank == 0) {
                keys.resize(start);
                return KeyResult::UnknownCharacter;
            }
            if (m_wideRanks)
                *out++ = static_cast<char>(rank >> 8);
            *out++ = static_cast<char>(rank & 0xFF);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && p[end] >= u'0' && p[end] <= u'9')
            ++end;
        if (end < size && IsOtherDigit(p[end])) {
            keys.resize(start);
            return KeyResult::Refused;
        }
        qsizetype firstDigit = i;
        while (firstDigit < end - 1 && p[firstDigit] == u'0')
            ++firstDigit;
        const qsizetype digits = end - firstDigit;
        if (m_wideRanks)
            *out++ = '\x00';
        *out++ = '\x01';
        if (digits < 0xFF) {
            *out++ = static_cast<char>(digits);
        } else {
            *out++ = '\xFF';
            const auto length = static_cast<quint32>(std::min<qsizetype>(digits, 0xFFFFFFFF));
            for (int shift = 24; shift >= 0; shift -= 8)
                *out++ = static_cast<char>((length >> shift) & 0xFF);
        }
        for (qsizetype k = firstDigit; k < end; ++k)
            *out++ = static_cast<char>(p[k]);
        i = end;
    }
    keys.resize(static_cast<size_t>(out - keys.data()));
    return KeyResult::Made;
}

void CRowKeySorter::DropStash()
{
    // Swapped with empty ones, which gives the memory back (an assignment of {} would keep it).
    std::vector<SortKeyEntry>().swap(m_keyStashEntries);
    std::string().swap(m_keyStashKeys);
    std::vector<SortKeyEntry>().swap(m_mergeScratch);
    m_keyStashSort.sortColumn = -2;
}
