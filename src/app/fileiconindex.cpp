#include "app/fileiconindex.h"

#include "app/mimenameglobs.h"

#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace
{

constexpr quint32 kFolderAttribute = 0x10;
constexpr qsizetype kMaxCachedExtensions = 200;

/// Everything behind the indexes, under one lock: the folder-listing worker and the UI thread
/// both ask for indexes.
struct IconIndexState
{
    QMutex mutex;
    QList<FileIconNames> icons{FileIconNames{}}; // index 0: the generic file icon
    QHash<QString, int> indexByIconName;
    QHash<QString, int> indexByExtension;
    int folderIndex = -1;
    // Types whose files each carry their own icon where the program comes from; kept out of the
    // cache so that each such file is looked up by itself.
    const QSet<QString> excluded{QStringLiteral("exe"), QStringLiteral("ico"), QStringLiteral("lnk"),
                                 QStringLiteral("cur")};
};

IconIndexState& State()
{
    static IconIndexState state;
    return state;
}

/// Index of the icon of `type`, registered on first sight. Called with the lock held.
int IndexOfType(IconIndexState& state, const QMimeType& type, bool folder)
{
    if (!type.isValid() || type.isDefault())
        return 0;
    const QString iconName = type.iconName();
    const auto found = state.indexByIconName.constFind(iconName);
    if (found != state.indexByIconName.constEnd())
        return found.value();
    const int index = int(state.icons.size());
    state.icons.append(FileIconNames{iconName, type.genericIconName(), folder});
    state.indexByIconName.insert(iconName, index);
    return index;
}

} // namespace

int GetFileIconIndex(const QString& path, quint32 attributes)
{
    IconIndexState& state = State();
    QMimeDatabase database;
    if (attributes & kFolderAttribute) {
        QMutexLocker lock(&state.mutex);
        if (state.folderIndex < 0)
            state.folderIndex = IndexOfType(state, database.mimeTypeForName(QStringLiteral("inode/directory")), true);
        return state.folderIndex;
    }

    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    {
        QMutexLocker lock(&state.mutex);
        if (!extension.isEmpty()) {
            const auto cached = state.indexByExtension.constFind(extension);
            if (cached != state.indexByExtension.constEnd())
                return cached.value();
        }
    }

    // The generic icon is what the database would give a name that no type's glob matches.
    if (extension.isEmpty() && IsUntypedPlainName(name))
        return 0;

    // The database has its own lock; the look-up by name runs outside ours.
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QMutexLocker lock(&state.mutex);
    const int index = IndexOfType(state, type, false);
    if (index > 0 && !extension.isEmpty() && state.indexByExtension.size() < kMaxCachedExtensions &&
        !state.excluded.contains(extension))
        state.indexByExtension.insert(extension, index);
    return index;
}

FileIconNames FileIconNamesAt(int index)
{
    IconIndexState& state = State();
    QMutexLocker lock(&state.mutex);
    if (index <= 0 || index >= state.icons.size())
        return {};
    return state.icons.at(index);
}

void ResetIconCache()
{
    IconIndexState& state = State();
    QMutexLocker lock(&state.mutex);
    state.indexByExtension.clear();
}
