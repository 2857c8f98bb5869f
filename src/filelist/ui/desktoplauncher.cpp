/*
 * Opens URLs and starts programs for the item menu, and reads the desktop entries that tell which
 * programs there are. ApplicationsForMimeType finds entry ids in the MIME caches and takes each
 * program's name and command line through DesktopEntryValue. ExpandExecLine later turns such a
 * command line and the chosen paths into an argument list, whose first element is the program for
 * StartDetached.
 */
#include "filelist/ui/desktoplauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

bool CDesktopLauncher::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool CDesktopLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

namespace
{

/// Splits a command line as desktop entries quote it: blanks separate, double quotes group, and a
/// backslash inside quotes escapes the next character.
QStringList SplitExecLine(const QString& exec)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    // Set by an opening quote, so that an empty quoted argument still counts: viewer "" gives two
    // parts, the second empty. Without it the blank or the end of the line would drop that part.
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c.isSpace()) {
            if (any || !current.isEmpty())
                parts << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        parts << current;
    return parts;
}

} // namespace

QString DesktopEntryValue(const QString& file, const QString& key)
{
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMainGroup = false;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // What follows the key must be an equals sign, blanks aside. For the key Name, "Name =
        // Viewer" matches and "Name[de]=Betrachter" does not, because its rest starts with a
        // bracket. The first match wins, and later equals signs stay in the value.
        if (inMainGroup && line.startsWith(key) && line.mid(key.size()).trimmed().startsWith(u'='))
            return line.mid(line.indexOf(u'=') + 1).trimmed();
    }
    return {};
}

std::vector<DesktopApplication> ApplicationsForMimeType(const QString& mimeType)
{
    std::vector<DesktopApplication> applications;
    QSet<QString> seen;
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        QFile cache(folder + QStringLiteral("/mimeinfo.cache"));
        if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!cache.atEnd()) {
            const QString line = QString::fromUtf8(cache.readLine()).trimmed();
            if (!line.startsWith(mimeType + u'='))
                continue;
            for (const QString& id : line.mid(mimeType.size() + 1).split(u';', Qt::SkipEmptyParts)) {
                if (seen.contains(id))
                    continue;
                const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
                const QString exec = file.isEmpty() ? QString() : DesktopEntryValue(file, QStringLiteral("Exec"));
                if (exec.isEmpty())
                    continue;
                // Marked as seen only once a command line was found; an id without one is looked
                // up again if another cache names it.
                seen.insert(id);
                QString name = DesktopEntryValue(file, QStringLiteral("Name"));
                applications.push_back({id, name.isEmpty() ? id : name, exec});
            }
        }
    }
    return applications;
}

QStringList ExpandExecLine(const QString& exec, const QStringList& paths)
{
    QStringList result;
    bool usedPaths = false;
    for (const QString& part : SplitExecLine(exec)) {
        if (part == QStringLiteral("%f") || part == QStringLiteral("%u")) {
            // Without paths the code adds no argument at all, not an empty one. With several, the
            // paths after the first are left out.
            if (!paths.isEmpty())
                result << paths.first();
            usedPaths = true;
        } else if (part == QStringLiteral("%F") || part == QStringLiteral("%U")) {
            result << paths;
            usedPaths = true;
        } else if (part.size() == 2 && part.startsWith(u'%')) {
            continue; // %i, %c, %k and the deprecated codes stand for nothing here
        } else {
            QString text = part;
            text.replace(QStringLiteral("%%"), QStringLiteral("%"));
            result << text;
        }
    }
    // "viewer --new" with /a and /b becomes viewer, --new, /a, /b. An empty line stays empty, so
    // that the first path does not end up in the program's place.
    if (!result.isEmpty() && !usedPaths)
        result << paths;
    return result;
}
