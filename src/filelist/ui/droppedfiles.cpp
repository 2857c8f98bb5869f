#include "filelist/ui/droppedfiles.h"

#include "filelist/ui/desktoplauncher.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QStringList DroppedPaths(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

QString ExpandShortcut(const QString& path)
{
    if (path.isEmpty() || !path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive))
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QString type = DesktopEntryValue(path, QStringLiteral("Type"));
    const QString url = DesktopEntryValue(path, QStringLiteral("URL"));
    if (type != QStringLiteral("Link") || url.isEmpty())
        return {};
    const QUrl target = url.startsWith(u'/') ? QUrl::fromLocalFile(url) : QUrl(url);
    if (!target.isLocalFile())
        return {};
    return target.toLocalFile();
}

bool ValidateDroppedPath(const DropMode& mode, const QString& path, int& kind)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    if ((mode.mask & DropMode::kFolders) && info.isDir()) {
        kind = kDropKindFolder;
        return true;
    }
    if ((mode.mask & DropMode::kFiles) && info.isFile()) {
        kind = kDropKindFile;
        if (!(mode.mask & DropMode::kExtension))
            return true;
        const QString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        return extension.compare(mode.extension, Qt::CaseInsensitive) == 0;
    }
    return false;
}
