#include "filelist/newnameconflicts.h"

#include "filelist/filelistmodel.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{

/// Where a row is after the run: its folder by number (and the seed of its paths' hashes) and its
/// last component.
struct PathKey
{
    int folder = 0;
    quint32 seed = 0;
    QString foldedName; ///< the name with its letter case folded, where the folder ignores case
    QString newName;    ///< the new name put together, where the row keeps it in pieces
    QStringView name;
};

/// A fast hash of a row's path, its folder given by `seed` (the hash of the folder's text): it is
/// taken of every row after every recompute, so it reads the name's bytes eight at a time, in two
/// chains that do not wait for each other. Equal hashes are compared by their texts afterwards.
quint32 HashPath(quint32 seed, QStringView name)
{
    constexpr quint64 kMultiplier = 0x517CC1B727220A95ULL;
    quint64 a = (static_cast<quint64>(seed) + 1) * 0x9E3779B97F4A7C15ULL ^ static_cast<quint64>(name.size());
    quint64 b = a ^ 0xC2B2AE3D27D4EB4FULL;
    const auto mix = [](quint64 h, quint64 word) { return (((h << 5) | (h >> 59)) ^ word) * kMultiplier; };
    const char* bytes = reinterpret_cast<const char*>(name.utf16());
    size_t size = static_cast<size_t>(name.size()) * sizeof(char16_t);
    for (; size >= 16; size -= 16, bytes += 16) {
        quint64 first = 0;
        quint64 second = 0;
        std::memcpy(&first, bytes, 8);
        std::memcpy(&second, bytes + 8, 8);
        a = mix(a, first);
        b = mix(b, second);
    }
    if (size >= 8) {
        quint64 word = 0;
        std::memcpy(&word, bytes, 8);
        a = mix(a, word);
        size -= 8;
        bytes += 8;
    }
    if (size > 0) {
        quint64 word = 0;
        std::memcpy(&word, bytes, size);
        b = mix(b, word);
    }
    const quint64 h = mix(a, b);
    return static_cast<quint32>(h ^ (h >> 32));
}

/// A row's hash and its index, sorted by hash so that equal paths lie side by side.
struct HashedRow
{
    quint32 hash;
    quint32 row;
};

/// How many threads a pass over `count` rows takes: a part short enough takes less time than a
/// thread takes to start, and four threads take most of what the memory gives. A power of two, so
/// that the hashes can be parted by their top bits.
int PartsFor(size_t count)
{
    constexpr size_t kMinPart = 8192;
    constexpr int kMostParts = 4;
    const int most = std::min<int>(kMostParts, static_cast<int>(std::thread::hardware_concurrency()));
    int parts = 1;
    while (parts * 2 <= most && count / size_t(parts * 2) >= kMinPart)
        parts *= 2;
    return parts;
}

/// Runs `work(part)` for every part from 0 to `parts` - 1 side by side, the last on the caller's
/// thread, and returns when all are done.
template <typename Work>
void RunParts(int parts, const Work& work)
{
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(parts - 1));
    for (int part = 0; part + 1 < parts; ++part) {
        try {
            helpers.emplace_back([&work, part] { work(part); });
        } catch (const std::system_error&) {
            // No thread to be had: the part is done here.
            work(part);
        }
    }
    work(parts - 1);
    for (std::thread& helper : helpers)
        helper.join();
}

/// The rows whose hash may be another row's too: each hash marks a bit of a table some sixteen
/// times as long as the rows, and the rows whose bit was marked twice are all that a duplicate can
/// be among (a few in a hundred share a bit by chance). Two passes over compact tables, where
/// sorting every row's hash would cost more than the recompute it follows. The hashes are parted
/// by their top bits, each part with a table of its own (small enough for a core's cache) and a
/// thread of its own; the parts' rows, each sorted, lie in the order of their hashes one after the
/// other.
std::vector<HashedRow> RowsSharingABit(const std::vector<quint32>& hashes, int parts)
{
    int partBits = 0;
    while ((1 << partBits) < parts)
        ++partBits;
    size_t bits = 1u << 16;
    while (bits < hashes.size() * 16 / size_t(parts) && bits < (size_t(1) << 28))
        bits *= 2;
    const quint32 mask = static_cast<quint32>(bits - 1);
    const auto partOf = [partBits](quint32 hash) { return partBits == 0 ? 0 : int(hash >> (32 - partBits)); };
    std::vector<std::vector<HashedRow>> found(static_cast<size_t>(parts));
    RunParts(parts, [&](int part) {
        std::vector<quint64> once(bits / 64);
        std::vector<quint64> twice(bits / 64);
        for (const quint32 hash : hashes) {
            if (partOf(hash) != part)
                continue;
            const quint32 bit = hash & mask;
            const quint64 flag = quint64(1) << (bit & 63);
            quint64& seen = once[bit >> 6];
            twice[bit >> 6] |= seen & flag;
            seen |= flag;
        }
        std::vector<HashedRow>& rows = found[static_cast<size_t>(part)];
        for (size_t row = 0; row < hashes.size(); ++row) {
            const quint32 hash = hashes[row];
            const quint32 bit = hash & mask;
            if (((twice[bit >> 6] >> (bit & 63)) & 1) != 0 && partOf(hash) == part)
                rows.push_back({hash, static_cast<quint32>(row)});
        }
        std::sort(rows.begin(), rows.end(), [](const HashedRow& x, const HashedRow& y) {
            return x.hash != y.hash ? x.hash < y.hash : x.row < y.row;
        });
    });
    std::vector<HashedRow> rows = std::move(found.front());
    for (size_t part = 1; part < found.size(); ++part)
        rows.insert(rows.end(), found[part].begin(), found[part].end());
    return rows;
}

QStringView WithoutTrailingSlash(QStringView folder)
{
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

bool Moves(const ListItemData& item)
{
    return CFileListModel::RowMoves(item);
}

/// Numbers folders by their text and remembers whether each ignores letter case. Each thread of a
/// pass numbers the folders it meets on its own; the seed of a folder's paths is taken of its text,
/// so it is one in every thread. The case rule is asked under `ruleLock`: it may remember answers.
class FolderNumbers
{
public:
    FolderNumbers(const CaseRule& ignoresCase, std::mutex& ruleLock)
        : m_ignoresCase(ignoresCase)
        , m_ruleLock(ruleLock)
    {}

    int Of(QStringView folder)
    {
        const auto it = m_ids.constFind(folder);
        if (it != m_ids.constEnd())
            return *it;
        // The texts live in a list whose elements never move, so the hash can keep views of them.
        m_texts.push_back(folder.toString());
        const int id = static_cast<int>(m_ignores.size());
        m_ids.insert(QStringView(m_texts.back()), id);
        m_seeds.push_back(HashPath(0, m_texts.back()));
        bool ignores = false;
        if (m_ignoresCase) {
            const std::lock_guard lock(m_ruleLock);
            ignores = m_ignoresCase(m_texts.back() + u'/');
        }
        m_ignores.push_back(ignores);
        return id;
    }
    bool IgnoresCase(int id) const { return m_ignores[static_cast<size_t>(id)]; }
    quint32 Seed(int id) const { return m_seeds[static_cast<size_t>(id)]; }

private:
    const CaseRule& m_ignoresCase;
    std::mutex& m_ruleLock;
    std::list<QString> m_texts;
    QHash<QStringView, int> m_ids;
    std::vector<bool> m_ignores;
    std::vector<quint32> m_seeds;
};

/// The path of `item` after the run. `lastFolder` and `lastId` carry the folder of the row before:
/// rows of one folder follow each other, so most rows need no lookup.
/// `key` may be one of an earlier row: its texts' room is used again.
void KeyOf(const ListItemData& item, FolderNumbers& folders, const QString*& lastFolder, int& lastId, PathKey& key)
{
    const bool moves = Moves(item);
    const QString& folder = moves && !item.NewLocation().isEmpty() ? item.NewLocation() : item.FolderPath();
    key.name = moves ? item.NewNameView(key.newName) : item.NameView();
    const qsizetype slash = moves && item.newNameHasBackslash ? key.name.lastIndexOf(u'/') : -1;
    if (slash >= 0) {
        // A new name with sub-folders ends in a folder of its own.
        QString subFolder = WithoutTrailingSlash(folder).toString();
        subFolder += u'/';
        subFolder += key.name.left(slash);
        key.folder = folders.Of(subFolder);
        key.name = key.name.mid(slash + 1);
    } else if (lastFolder != nullptr && (&folder == lastFolder || folder == *lastFolder)) {
        key.folder = lastId;
    } else {
        key.folder = folders.Of(WithoutTrailingSlash(folder));
        lastFolder = &folder;
        lastId = key.folder;
    }
    key.seed = folders.Seed(key.folder);
    if (folders.IgnoresCase(key.folder)) {
        key.foldedName = key.name.toString().toCaseFolded();
        key.name = key.foldedName;
    }
}

/// The hash of every row's path after the run, into `hashes` (one per row), the rows cut into
/// `parts` spans hashed side by side: this pass reads every row after every recompute of a list
/// that may hold a million, while the user waits for the names. The model does not change
/// meanwhile (the caller's thread waits here), and the rows are only read.
void HashRows(const CFileListModel& model, const CaseRule& ignoresCase, int parts, std::vector<quint32>& hashes)
{
    const qint64 count = model.rowCount();
    std::mutex ruleLock;
    RunParts(parts, [&](int part) {
        FolderNumbers folders(ignoresCase, ruleLock);
        const QString* lastFolder = nullptr;
        int lastId = -1;
        PathKey key;
        const int last = static_cast<int>(count * (part + 1) / parts);
        for (int row = static_cast<int>(count * part / parts); row < last; ++row) {
            if (const ListItemData* item = model.ItemDataInOrder(row)) {
                KeyOf(*item, folders, lastFolder, lastId, key);
                hashes[static_cast<size_t>(row)] = HashPath(key.seed, key.name);
            }
        }
    });
}

} // namespace

NewNameConflicts FindNewNameConflicts(const CFileListModel& model, bool findDuplicates, const CaseRule& ignoresCase)
{
    NewNameConflicts result;
    const int count = model.rowCount();
    // The model keeps both counts as rows change: after a recompute that renames nothing, nothing
    // here reads a row.
#if !defined(QT_NO_DEBUG)
    int tooLong = 0;
    int moving = 0;
    for (int row = 0; row < count; ++row) {
        tooLong += int(model.ItemData(row)->newNameTooLong);
        moving += int(Moves(*model.ItemData(row)));
    }
    Q_ASSERT(tooLong == model.TooLongNewNameCount() && moving == model.MovingRowCount());
#endif
    result.tooLong = model.TooLongNewNameCount();
    if (!findDuplicates || model.MovingRowCount() == 0)
        return result;

    std::vector<quint32> hashes(static_cast<size_t>(count));
    const int parts = PartsFor(hashes.size());
    HashRows(model, ignoresCase, parts, hashes);
    const std::vector<HashedRow> hashed = RowsSharingABit(hashes, parts);

    // Rows with one hash are nearly always one path; their keys are built again and compared.
    std::mutex ruleLock;
    FolderNumbers folders(ignoresCase, ruleLock);
    const QString* lastFolder = nullptr;
    int lastId = -1;
    std::vector<std::pair<PathKey, int>> group;
    for (size_t start = 0; start < hashed.size();) {
        size_t end = start + 1;
        while (end < hashed.size() && hashed[end].hash == hashed[start].hash)
            ++end;
        if (end - start > 1) {
            group.clear();
            for (size_t i = start; i < end; ++i) {
                const int row = static_cast<int>(hashed[i].row);
                group.emplace_back(PathKey{}, row);
                KeyOf(*model.ItemData(row), folders, lastFolder, lastId, group.back().first);
            }
            const auto less = [](const std::pair<PathKey, int>& a, const std::pair<PathKey, int>& b) {
                return a.first.folder != b.first.folder ? a.first.folder < b.first.folder : a.first.name < b.first.name;
            };
            std::sort(group.begin(), group.end(), less);
            for (size_t i = 0; i < group.size(); ++i) {
                const bool same =
                    (i > 0 && !less(group[i - 1], group[i])) || (i + 1 < group.size() && !less(group[i], group[i + 1]));
                const int row = group[i].second;
                if (same && Moves(*model.ItemData(row)))
                    result.duplicate.push_back(row);
            }
        }
        start = end;
    }
    std::sort(result.duplicate.begin(), result.duplicate.end());
    result.duplicates = static_cast<int>(result.duplicate.size());
    return result;
}
