/*
 * Splits a path at its last slash and last dot, then, for a network path, cuts server and share
 * off the front of the folder. The prefix functions leave every text as it is.
 */
#include "toolkit/longpathparts.h"

LongPathParts::LongPathParts(const QString& fullPath)
{
    SplitLongPath(*this, fullPath);
}

bool IsUncPathText(const QString& text)
{
    // POSIX reads three or more leading slashes as the root, so only exactly two make a network path.
    return text.startsWith(QLatin1String("//")) && !text.startsWith(QLatin1String("///"));
}

bool HasLongPathPrefix(const QString& /*text*/)
{
    return false;
}

bool HasLongUncPrefix(const QString& /*text*/)
{
    return false;
}

void RemoveLongPathPrefix(QString& /*text*/) {}

QString RemoveLongPathPrefixIfShort(const QString& text)
{
    return text;
}

QString RemoveUncPrefixIfShort(const QString& text)
{
    return text;
}

void SplitPathParts(const QString& path, QString* drive, QString* folder, QString* name, QString* extension)
{
    // With no slash, lastIndexOf gives -1 and nameStart is 0: the folder is empty.
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const QString fileName = path.mid(nameStart);
    // A leading dot counts too: ".profile" gives an empty name and the extension ".profile".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (drive)
        drive->clear();
    if (folder)
        *folder = path.left(nameStart);
    if (name)
        *name = dot >= 0 ? fileName.left(dot) : fileName;
    if (extension)
        *extension = dot >= 0 ? fileName.mid(dot) : QString();
}

bool SplitLongPath(LongPathParts& parts, const QString& path)
{
    // `path` must not refer to a field of `parts`, since this reset comes before it is read.
    parts = LongPathParts();
    if (path.isNull())
        return false;
    parts.path = path;
    const bool network = IsUncPathText(path);
    // Without the added slash, "share" in "//server/share" would be split off as the file name.
    if (network && path.count(u'/') <= 3)
        parts.path += u'/';

    SplitPathParts(parts.path, &parts.drive, &parts.folder, &parts.name, &parts.extension);

    if (network) {
        // "//server/share/dir/" -> server "server", share "share", folder "/dir/".
        QString rest = parts.folder.mid(2);
        qsizetype slash = rest.indexOf(u'/');
        parts.server = rest.left(slash);
        rest = slash >= 0 ? rest.mid(slash + 1) : QString();
        // For "//server" nothing is left here, so share and folder end up empty.
        slash = rest.indexOf(u'/');
        parts.share = rest.left(slash);
        parts.folder = slash >= 0 ? rest.mid(slash) : QString();
    }
    return true;
}
