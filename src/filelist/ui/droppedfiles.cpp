#include "filelist/ui/droppedfiles.h"

#include "filelist/ui/desktoplauncher.h"
#include "platform/pathtext.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

QStringList DroppedPaths(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        // A file manager sends a name that is not UTF-8 as its bytes percent-encoded ("caf%E9"); the
        // toolkit's own decoding would replace them, so the path is taken from its encoded bytes.
        if (url.host().isEmpty())
            paths << Platform::PathText(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        else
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
    // By the path's own bytes: an item whose name is not UTF-8 is dropped like any other.
    struct stat status;
    if (path.isEmpty() || ::stat(Platform::PathBytes(path).constData(), &status) != 0)
        return false;
    if ((mode.mask & DropMode::kFolders) && S_ISDIR(status.st_mode)) {
        kind = kDropKindFolder;
        return true;
    }
    if ((mode.mask & DropMode::kFiles) && S_ISREG(status.st_mode)) {
        kind = kDropKindFile;
        if (!(mode.mask & DropMode::kExtension))
            return true;
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        return extension.compare(mode.extension, Qt::CaseInsensitive) == 0;
    }
    return false;
}
