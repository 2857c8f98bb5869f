/*
 * Finds a help page by topic, copies the built-in pages to a folder on disk and opens the page's
 * URL. Context ids and the contents page are first turned into topics, so they take the same path
 * through OpenHelpPage. Two replaceable settings, the opener and the folder, are held in
 * function-local statics and read on each use, so a replacement applies from the next call.
 */
#include "app/ui/helppages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace
{

const QString kResourceFolder = QStringLiteral(":/help");

HelpPageOpener& Opener()
{
    static HelpPageOpener opener;
    return opener;
}

QString& CacheFolderOverride()
{
    static QString folder;
    return folder;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("HelpPages", text);
}

/// Copies every page into `folder`; a page already there with the same bytes is left alone, so
/// that a browser showing it is not disturbed. Pages of an older version are replaced.
Result<> CopyPages(const QString& folder)
{
    // mkpath also succeeds when the folder already exists. A failure later in the loop leaves the
    // pages copied so far, and the next call skips those as unchanged.
    if (!QDir().mkpath(folder))
        return Result<>::Fail(Tr("无法创建帮助文件夹：%1").arg(folder), folder);
    for (const QString& name : HelpPageNames()) {
        QFile source(kResourceFolder + u'/' + name);
        if (!source.open(QIODevice::ReadOnly))
            return Result<>::Fail(Tr("无法读取帮助页面：%1").arg(name), name);
        const QByteArray bytes = source.readAll();
        const QString target = folder + u'/' + name;
        QFile existing(target);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            continue;
        existing.close();
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves the old page whole and a browser does not load half a page.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return Result<>::Fail(Tr("无法写入帮助页面：%1").arg(target), target);
    }
    return {};
}

} // namespace

void SetHelpPageOpener(HelpPageOpener opener)
{
    Opener() = std::move(opener);
}

void SetHelpCacheFolder(const QString& folder)
{
    CacheFolderOverride() = folder;
}

QString HelpCacheFolder()
{
    // An override is used exactly as given, while the default gets "/help" appended. Without a
    // cache location the temporary folder serves, with a subfolder of its own.
    if (!CacheFolderOverride().isEmpty())
        return CacheFolderOverride();
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        cache = QDir::tempPath() + QStringLiteral("/Korvane");
    return cache + QStringLiteral("/help");
}

QStringList HelpPageNames()
{
    QStringList names = QDir(kResourceFolder).entryList(QDir::Files, QDir::Name);
    names.sort();
    return names;
}

// Returns the page's own spelling, not the topic's, because resource names are case-sensitive and
// the copied file bears that name. For "::/INDEX.htm#top" the anchor and prefix are cut off, and
// "INDEX.htm" matches index.htm.
QString FindHelpPage(const QString& topic)
{
    QString name = topic.section(u'#', 0, 0).trimmed();
    if (name.startsWith(QLatin1String("::/")))
        name = name.mid(3);
    // Only a plain name of a page the program carries: nothing of the topic reaches a path.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return {};
    for (const QString& page : HelpPageNames())
        if (page.compare(name, Qt::CaseInsensitive) == 0)
            return page;
    return {};
}

Result<> OpenHelpPage(const QString& topic)
{
    // The page is looked up before anything is copied, so an unknown topic writes nothing to disk.
    const QString page = FindHelpPage(topic);
    if (page.isEmpty())
        return Result<>::Fail(Tr("找不到帮助页面: %1").arg(topic), topic);
    const QString folder = HelpCacheFolder();
    if (Result<> copied = CopyPages(folder); !copied)
        return copied;
    QUrl url = QUrl::fromLocalFile(folder + u'/' + page);
    // The anchor is everything after the first "#". It is set as the fragment because
    // fromLocalFile would treat a "#" as part of the file name.
    if (const QString anchor = topic.section(u'#', 1); !anchor.isEmpty())
        url.setFragment(anchor);
    // An empty opener tests false, which selects the desktop's own handler.
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        return Result<>::Fail(Tr("无法在浏览器中打开帮助页面：%1").arg(url.toLocalFile()), url.toLocalFile());
    return {};
}

QString HelpTopicForContext(unsigned contextId)
{
    // The dialogs' template numbers are their help context ids.
    static const std::pair<unsigned, const char*> kContexts[] = {
        {0, kHelpContentsTopic},
        {100, "::/AboutKorvane.htm"},
        {150, "::/changingfileattributes.htm"},
        {152, "::/PictureViewer.htm"},
        {154, "::/changingfiletimestamps.htm"},
        {155, "::/charactertranslations.htm"},
        {216, "::/customcolumn.htm"},
        {217, "::/prevent_duplicates_format.htm"},
        {238, "::/linkfileextensions.htm"},
    };
    for (const auto& [id, topic] : kContexts)
        if (id == contextId)
            return QString::fromLatin1(topic);
    // An unknown id gives an empty topic, which OpenHelpContext reports with the number itself.
    return {};
}

Result<> OpenHelpContext(unsigned contextId)
{
    const QString topic = HelpTopicForContext(contextId);
    if (topic.isEmpty())
        return Result<>::Fail(Tr("找不到帮助页面: %1").arg(contextId), QString::number(contextId));
    return OpenHelpPage(topic);
}

Result<> OpenHelpContents()
{
    return OpenHelpPage(QString::fromLatin1(kHelpContentsTopic));
}
