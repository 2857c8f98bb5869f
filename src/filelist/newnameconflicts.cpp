#include "filelist/newnameconflicts.h"

#include "filelist/filelistmodel.h"

#include <QHash>

#include <deque>
#include <unordered_map>

namespace
{

/// A path after the run: its folder by number and its last part. The texts stay in the rows (or in
/// the finder's own store) for the whole pass, so no path is put together per row.
struct PathKey
{
    int folder = 0;
    QStringView name;

    bool operator==(const PathKey& other) const { return folder == other.folder && name == other.name; }
};

struct PathKeyHash
{
    size_t operator()(const PathKey& key) const { return qHash(key.name, static_cast<size_t>(key.folder)); }
};

QStringView WithoutTrailingSlash(QStringView folder)
{
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

} // namespace

NewNameConflicts FindNewNameConflicts(const CFileListModel& model, bool findDuplicates, const CaseRule& ignoresCase)
{
    NewNameConflicts result;
    const int count = model.rowCount();
    result.duplicate.assign(static_cast<size_t>(count), false);
    bool anyMoves = false;
    for (int row = 0; row < count; ++row) {
        const ListItemData* item = model.ItemData(row);
        if (item == nullptr)
            continue;
        if (item->newNameTooLong)
            ++result.tooLong;
        anyMoves = anyMoves || item->nameChanged || !item->NewLocation().isEmpty();
    }
    if (!findDuplicates || !anyMoves)
        return result;

    std::deque<QString> texts; // folders and case-folded names made for keys (stable addresses)
    QHash<QStringView, int> folderIds;
    std::vector<bool> folderIgnoresCase;
    const QString* lastFolder = nullptr;
    int lastFolderId = -1;
    const auto folderId = [&](QStringView folder) {
        const auto it = folderIds.constFind(folder);
        if (it != folderIds.constEnd())
            return *it;
        texts.emplace_back(folder.toString());
        const int id = static_cast<int>(folderIgnoresCase.size());
        folderIds.insert(QStringView(texts.back()), id);
        folderIgnoresCase.push_back(ignoresCase && ignoresCase(texts.back() + u'/'));
        return id;
    };

    std::vector<PathKey> keys(static_cast<size_t>(count));
    std::vector<bool> moving(static_cast<size_t>(count), false);
    std::unordered_map<PathKey, int, PathKeyHash> counts;
    counts.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        const ListItemData* item = model.ItemData(row);
        if (item == nullptr)
            continue;
        const bool moves = item->nameChanged || !item->NewLocation().isEmpty();
        moving[static_cast<size_t>(row)] = moves;
        const QString& folder = moves && !item->NewLocation().isEmpty() ? item->NewLocation() : item->FolderPath();
        QStringView name = moves ? item->NewNameView() : item->NameView();
        int id = 0;
        const qsizetype slash = moves && item->newNameHasBackslash ? name.lastIndexOf(u'/') : -1;
        if (slash >= 0) {
            // A new name with sub-folders ends in a folder of its own.
            QString subFolder = WithoutTrailingSlash(folder).toString();
            subFolder += u'/';
            subFolder += name.left(slash);
            id = folderId(subFolder);
            name = name.mid(slash + 1);
        } else if (lastFolder != nullptr && (&folder == lastFolder || folder == *lastFolder)) {
            id = lastFolderId;
        } else {
            // Rows of one folder share its text: one lookup per folder run.
            id = folderId(WithoutTrailingSlash(folder));
            lastFolder = &folder;
            lastFolderId = id;
        }
        if (folderIgnoresCase[static_cast<size_t>(id)]) {
            texts.push_back(name.toString().toCaseFolded());
            name = texts.back();
        }
        const PathKey key{id, name};
        keys[static_cast<size_t>(row)] = key;
        ++counts[key];
    }

    for (int row = 0; row < count; ++row) {
        if (!moving[static_cast<size_t>(row)] || counts[keys[static_cast<size_t>(row)]] < 2)
            continue;
        result.duplicate[static_cast<size_t>(row)] = true;
        ++result.duplicates;
    }
    return result;
}
