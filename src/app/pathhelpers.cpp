#include "app/pathhelpers.h"

#include "platform/fileops.h"

#include <QDir>
#include <QFileInfo>

QString AddTrailingSlash(const QString& path)
{
    return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

QString RemoveTrailingSlashes(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    return path.left(end);
}

QString GetFullPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString cleaned = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // cleanPath drops a trailing '/', which says "folder" to the callers that pass one.
    return path.endsWith(u'/') ? AddTrailingSlash(cleaned) : cleaned;
}

QString GetCanonicalPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? GetFullPath(path) : canonical;
}

QString GetPathComparisonForm(const QString& path)
{
    return RemoveTrailingSlashes(GetFullPath(GetCanonicalPath(path)));
}

bool PathsEqual(const QString& first, const QString& second)
{
    return GetPathComparisonForm(first) == GetPathComparisonForm(second);
}

bool GetFileTimesByName(const QString& path, qint64& created, qint64& modified, qint64& accessed)
{
    Platform::ItemTimes times;
    if (!Platform::ReadItemTimes(path, times))
        return false;
    created = times.created;
    modified = times.modified;
    accessed = times.accessed;
    return true;
}
