/*
 * Cuts separated lists and '/'-separated paths into parts by plain text search, with no quoting or
 * escaping. The list functions pass their separator through one helper that turns an empty one
 * into a comma, so they agree on the default and their search loops move forward on each turn.
 * Results go into the caller's strings and lists, and no state is kept between calls.
 */
#include "app/listfunctions.h"

namespace ListFunctions
{

namespace
{

QString SeparatorOrComma(const QString& separator)
{
    return separator.isEmpty() ? QStringLiteral(",") : separator;
}

} // namespace

QString TakeListItem(QString& list, const QString& separator, bool keepEmpty)
{
    const QString s = SeparatorOrComma(separator);
    if (!keepEmpty) {
        // Needs a non-empty s: startsWith is true for an empty text, so the loop would never end.
        // From ",,a,b" the item is "a" and the list keeps "b".
        while (list.startsWith(s))
            list.remove(0, s.size());
    }
    const qsizetype found = list.indexOf(s);
    QString item;
    if (found >= 0) {
        item = list.left(found);
        list = list.mid(found + s.size());
    } else {
        item = list;
        list.clear();
    }
    return item;
}

QString JoinWithSeparator(const QString& separator, const QStringList& array)
{
    return array.join(SeparatorOrComma(separator));
}

void SplitBySeparator(const QString& text, const QString& separator, QStringList& array, bool keepEmpty, bool cut)
{
    const QString s = SeparatorOrComma(separator);
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text.indexOf(s, from);
        if (found < 0)
            break;
        QString piece = text.mid(from, found - from);
        // The text after the last separator is not cut: "abc,de,f" gives "ab", "d" and "f".
        if (cut && piece.size() > s.size())
            piece.chop(s.size());
        if (!piece.isEmpty() || keepEmpty)
            array.append(piece);
        from = found + s.size();
    }
    if (from < text.size())
        array.append(text.mid(from));
}

void SplitPathParts(const QString& path, bool folderOnly, QString& root, QString& folder, QString& name,
                    QString& extension)
{
    // The root of a POSIX path is "/" (what a drive letter was), and the folder starts after
    // it; a relative path has no root and its folder starts at the beginning.
    const bool absolute = path.startsWith(u'/');
    root = absolute ? QStringLiteral("/") : QString();
    const qsizetype folderStart = absolute ? 1 : 0;
    name.clear();
    extension.clear();
    if (folderOnly) {
        folder = path.mid(folderStart);
        return;
    }
    const qsizetype lastSeparator = path.lastIndexOf(u'/');
    folder = lastSeparator > folderStart ? path.mid(folderStart, lastSeparator - folderStart) : QString();
    const qsizetype lastDot = path.lastIndexOf(u'.');
    // Without a '/' lastSeparator is -1, so the name starts at 0. A full stop before the last
    // separator belongs to a folder: "a.b/c" has the name "c" and no extension, while
    // "/x/y.tar.gz" gives "y.tar" and "gz".
    if (lastDot < 0 || lastDot < lastSeparator) {
        name = path.mid(lastSeparator + 1);
    } else {
        name = path.mid(lastSeparator + 1, lastDot - lastSeparator - 1);
        extension = path.mid(lastDot + 1);
    }
}

} // namespace ListFunctions
