/*
 * Resolves an icon index to a QIcon through a chain of fallbacks: the theme's specific icon, its
 * generic icon, then the provider's folder or file icon. Results are cached by index.
 */
#include "app/ui/fileicons.h"

#include "app/fileiconindex.h"

#include <QFileIconProvider>
#include <QHash>

QIcon FileIconFromIndex(int index)
{
    static QHash<int, QIcon> cache;
    const auto cached = cache.constFind(index);
    if (cached != cache.constEnd())
        return cached.value();

    const FileIconNames names = FileIconNamesAt(index);
    QIcon icon;
    if (!names.iconName.isEmpty())
        icon = QIcon::fromTheme(names.iconName);
    if (icon.isNull() && !names.genericIconName.isEmpty())
        icon = QIcon::fromTheme(names.genericIconName);
    if (icon.isNull())
        icon = QFileIconProvider().icon(names.folder ? QAbstractFileIconProvider::Folder
                                                     : QAbstractFileIconProvider::File);
    // The fallback is kept too, so later calls skip the theme lookup.
    cache.insert(index, icon);
    return icon;
}
