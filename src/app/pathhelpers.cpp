/*
 * Brings paths into full, canonical and comparable forms, and compares and searches path texts.
 * The comparison works in layers: symbolic links are resolved first, a missing item falls back to
 * its full form, and trailing slashes go last, so different spellings of one place end as equal
 * texts. No state is kept here, but a relative path depends on the current folder at the moment of
 * the call.
 */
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
    // Stopping at one character keeps the root: "//" becomes "/", and "/a//" becomes "/a".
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
    // The slashes go last because GetFullPath puts a trailing one back: a missing "/a/b/" would
    // otherwise differ from "/a/b".
    return RemoveTrailingSlashes(GetFullPath(GetCanonicalPath(path)));
}

bool PathsEqual(const QString& first, const QString& second)
{
    return GetPathComparisonForm(first) == GetPathComparisonForm(second);
}

bool GetFileTimesByName(const QString& path, qint64& created, qint64& modified, qint64& accessed)
{
    // The times go into a local first, so a failed read leaves the caller's three values
    // untouched.
    Platform::ItemTimes times;
    if (!Platform::ReadItemTimes(path, times))
        return false;
    created = times.created;
    modified = times.modified;
    accessed = times.accessed;
    return true;
}

QString GetExtensionWithDot(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A character that is not found has position -1, so "name" without either gives an empty text.
    return dot > slash ? path.mid(dot) : QString();
}

QString FindPathToken(const QString& text)
{
    const auto isSeparator = [](QChar c) { return c == u'\'' || c == u'\t' || c == u'\r' || c == u'\n'; };
    const auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isSeparator(text.at(end)))
            ++end;
        // For "open '/a/b' failed" the parts are "open ", "/a/b" and " failed"; the second one is
        // returned.
        QStringView part = QStringView(text).mid(start, end - start);
        if (part.contains(u'/')) {
            while (!part.isEmpty() && isQuote(part.back()))
                part.chop(1);
            while (!part.isEmpty() && isQuote(part.front()))
                part = part.mid(1);
            return part.toString();
        }
        start = end + 1;
    }
    return QString();
}

bool TextsEqual(QStringView first, QStringView second)
{
    return first.size() == second.size() && first == second;
}

bool TextsEqualNoCase(QStringView first, QStringView second)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i)
        if (first.at(i).toLower() != second.at(i).toLower())
            return false;
    return true;
}
