/*
 * Cuts paths apart at their last "/" or ".", finds where the running program lies, and reads the
 * "/here:" and "/f " arguments. The location functions build on one another: GetProgramFolder cuts
 * the path from GetProgramPath, GetModuleFolderCanonical resolves its links, and GetModuleFolder
 * goes one level up, so an empty path travels through that chain as an empty text. The argument
 * parsers strip blanks and outer quotes before they test the prefix. No state is kept between
 * calls.
 */
#include "toolkit/pathfunctions.h"

#include "toolkit/casemodes.h"
#include "toolkit/textpositions.h"

#include "app/pathhelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace
{

// Windows command lines quote a whole argument; on this system a double quote may also be part
// of a file name, so only quotes that enclose a text are taken away.
QString WithoutEnclosingQuotes(const QString& text)
{
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QString GetProgramPath()
{
    // /proc/self/exe answers on any thread and before the application object exists.
    QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (path.isEmpty() && QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    return path;
}

QString GetProgramFolder()
{
    const QString path = GetProgramPath();
    // With no "/" lastIndexOf gives -1, so left(0) turns an unknown path into an empty folder.
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString GetModuleFolderCanonical()
{
    const QString folder = GetProgramFolder();
    return folder.isEmpty() ? folder : AddTrailingSlash(GetCanonicalPath(folder));
}

QString GetModuleFolder()
{
    const QString folder = GetModuleFolderCanonical();
    if (folder.isEmpty())
        return folder;
    // chopped(1) needs a non-empty text, hence the test above. "/usr/bin/" becomes "/usr/bin" and
    // then "/usr/"; "/" becomes empty, finds no slash and is returned as "/".
    const QString withoutSlash = folder.chopped(1);
    const qsizetype slash = withoutSlash.lastIndexOf(u'/');
    return slash < 0 ? folder : withoutSlash.left(slash + 1);
}

QString GetHelpFilePath()
{
    // The extension is looked for in the file name only: a dot in a folder name (~/.local/bin)
    // must not cut the path.
    const QString path = GetProgramPath();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + QStringLiteral(".chm");
}

QString GetParentFolder(const QString& path)
{
    if (path.isEmpty() || path == u"/")
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    // A trailing "/" counts as the last one: "/a/b/" gives "/a/b", not "/a".
    return path.left(slash);
}

QString GetParentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString GetFileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.mid(slash + 1);
}

QString GetLastPathComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString StripExtension(const QString& name)
{
    // "a.tar.gz" gives "a.tar", and ".profile" gives an empty text. StripExtension and
    // GetExtension cut at the same dot, so their results joined give the name back.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString GetExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString GetFolderNames(const QString& folderPath, const QString& separator, int levels)
{
    QStringList pieces;
    SplitList(folderPath, QStringLiteral("/"), pieces);
    // A path from the root has no drive piece: every piece is a folder name.
    const bool fromRoot = folderPath.startsWith(u'/') && !folderPath.startsWith(u"//");
    // SplitList drops empty pieces, so "/a/b" gives a, b and names start at 0, while "C:/x" gives
    // C:, x and names start at 1.
    const qsizetype firstName = fromRoot ? 0 : 1;
    const qsizetype names = pieces.size() - firstName;
    if (levels == 0 || names <= 0)
        return QString();
    if (levels > 0) {
        const qsizetype take = std::min<qsizetype>(levels, names);
        return pieces.mid(pieces.size() - take).join(separator);
    }
    // For "/a/b/c", -1 gives index 2 ("c") and -4 gives index -1, which is refused. For "C:/x", -2
    // gives index 0, the drive, which is below firstName and refused too.
    const qint64 index = qint64(pieces.size()) + qint64(levels);
    if (index < firstName)
        return QString();
    return pieces.at(index);
}

QString ParseHereArgument(const QString& argument)
{
    const QString text = WithoutEnclosingQuotes(argument.trimmed());
    constexpr qsizetype kPrefixLength = 6;
    if (ToLowerAscii(text.left(kPrefixLength)) != u"/here:")
        return QString();
    QStringList paths = text.mid(kPrefixLength).split(u'|');
    // Quotes around the whole list: the first path opens them, the last one closes them.
    if (paths.size() > 1 && paths.first().startsWith(u'"') && !paths.first().endsWith(u'"') &&
        paths.last().endsWith(u'"') && !paths.last().startsWith(u'"')) {
        // For /here:"/a|/b" the split leaves "/a and /b" with one quote each, which the loop below
        // would not recognise as enclosing.
        paths.first().remove(0, 1);
        paths.last().chop(1);
    }
    for (QString& path : paths)
        path = WithoutEnclosingQuotes(path);
    return paths.join(u'|');
}

QStringList ParseHereArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    // The prefix is tested here as well because ParseHereArgument returns an empty text both for a
    // wrong prefix and for a bare "/here:", and the latter must go on to the separate arguments.
    const QString first = WithoutEnclosingQuotes(arguments.first().trimmed());
    if (ToLowerAscii(first.left(6)) != u"/here:")
        return {};
    QStringList paths;
    const QString list = ParseHereArgument(arguments.first());
    if (!list.isEmpty())
        paths = list.split(u'|', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).isEmpty())
            paths.append(arguments.at(i));
    return paths;
}

QString ParseFileArgument(const QString& argument)
{
    const QString text = WithoutEnclosingQuotes(argument.trimmed());
    if (!text.startsWith(u"/f "))
        return text;
    const QString file = WithoutEnclosingQuotes(text.mid(3));
    // GetParentPath gives an empty text both for "/x" and for "x"; the leading "/" tells them
    // apart, so "/x" gives "/" and "x" stays empty.
    const QString folder = GetParentPath(file);
    if (folder.isEmpty() && file.startsWith(u'/'))
        return QStringLiteral("/");
    return folder;
}
