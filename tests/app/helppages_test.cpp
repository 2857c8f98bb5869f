#include "app/ui/helppages.h"

#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace
{

/// Pages opened into a temporary cache folder, the browser replaced by a recorder.
class HelpPagesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetHelpCacheFolder(PathOf(QStringLiteral("cache/help")));
        SetHelpPageOpener([this](const QUrl& url) {
            opened << url;
            return openerAnswer;
        });
    }
    void TearDown() override
    {
        SetHelpPageOpener({});
        SetHelpCacheFolder({});
        TempDirTest::TearDown();
    }

    static QByteArray ResourceBytes(const QString& page)
    {
        QFile file(QStringLiteral(":/help/") + page);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QList<QUrl> opened;
    bool openerAnswer = true;
};

QString SourceFolder()
{
    return QDir::cleanPath(QStringLiteral(KORVANE_TEST_DATA_DIR "/../../src"));
}

} // namespace

TEST_F(HelpPagesTest, EveryTopicTheProgramNamesHasAPage)
{
    // Every topic the sources hand to a call must open a page of ours.
    static const QRegularExpression topic(QStringLiteral("\\(\"(::/[^\"#]+)\""));
    QSet<QString> topics{QString::fromLatin1(kHelpContentsTopic)};
    QDirIterator files(SourceFolder(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue; // comments name topics as examples
            for (const QRegularExpressionMatch& match : topic.globalMatch(line))
                topics.insert(match.captured(1));
        }
    }
    EXPECT_GE(topics.size(), 12); // the scan itself found the dialogs' topics
    for (const QString& name : topics)
        EXPECT_FALSE(FindHelpPage(name).isEmpty()) << name.toStdString();
}

TEST_F(HelpPagesTest, EveryLinkBetweenPagesReachesAPage)
{
    static const QRegularExpression link(QStringLiteral("(?:href|url)=\"?([^\"#>; ]+)"));
    const QStringList pages = HelpPageNames();
    ASSERT_TRUE(pages.contains(QStringLiteral("index.htm")));
    for (const QString& page : pages) {
        const QString text = QString::fromUtf8(ResourceBytes(page));
        for (const QRegularExpressionMatch& match : link.globalMatch(text))
            EXPECT_TRUE(pages.contains(match.captured(1)))
                << page.toStdString() << " -> " << match.captured(1).toStdString();
    }
}

TEST_F(HelpPagesTest, OpensTheCachedCopyOfThePageInTheBrowser)
{
    // The topic is found in any case, an anchor is kept, and every page is copied so that the
    // links between them work.
    ASSERT_TRUE(OpenHelpPage(QStringLiteral("::/PICTUREVIEWER.htm#top")));
    ASSERT_EQ(opened.size(), 1);
    const QString cached = PathOf(QStringLiteral("cache/help/PictureViewer.htm"));
    EXPECT_EQ(opened.first().toLocalFile(), cached);
    EXPECT_EQ(opened.first().fragment(), QStringLiteral("top"));
    for (const QString& page : HelpPageNames()) {
        QFile copy(PathOf(QStringLiteral("cache/help/") + page));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << page.toStdString();
        EXPECT_EQ(copy.readAll(), ResourceBytes(page)) << page.toStdString();
    }

    // A stale copy (an older version of the program) is replaced.
    WriteFile(QStringLiteral("cache/help/index.htm"), "old");
    ASSERT_TRUE(OpenHelpContents());
    EXPECT_EQ(opened.last().toLocalFile(), PathOf(QStringLiteral("cache/help/index.htm")));
    EXPECT_EQ(ReadFile(QStringLiteral("cache/help/index.htm")), ResourceBytes(QStringLiteral("index.htm")));
}

TEST_F(HelpPagesTest, ReportsWhatCannotBeOpened)
{
    struct Case
    {
        const char* topic;
        bool cacheBlocked;
        bool browserAnswer;
    };
    const Case cases[] = {
        {"::/nosuchpage.htm", false, true}, // a page the program does not have
        {"::/../index.htm", false, true},   // a path is never followed
        {"", false, true},                  //
        {"::/index.htm", true, true},       // the cache folder cannot be made
        {"::/index.htm", false, false},     // the desktop did not open it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        opened.clear();
        openerAnswer = c.browserAnswer;
        if (c.cacheBlocked) {
            WriteFile(QStringLiteral("blocked"), "a file where the folder should be");
            SetHelpCacheFolder(PathOf(QStringLiteral("blocked/help")));
        }
        const Result<> result = OpenHelpPage(QString::fromLatin1(c.topic));
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.Message().isEmpty());
        if (!c.browserAnswer)
            EXPECT_EQ(opened.size(), 1);
        else
            EXPECT_TRUE(opened.isEmpty());
        SetHelpCacheFolder(PathOf(QStringLiteral("cache/help")));
    }
    openerAnswer = true;
    EXPECT_TRUE(OpenHelpPage(QStringLiteral("::/index.htm")).Message().isEmpty());
}

TEST_F(HelpPagesTest, HelpContextIdsNameTheirPages)
{
    // Every number of the context table reaches a page; 0 is the contents; others have none.
    for (unsigned id = 0; id < 1000; ++id) {
        const QString topic = HelpTopicForContext(id);
        if (!topic.isEmpty()) {
            EXPECT_FALSE(FindHelpPage(topic).isEmpty()) << id;
        }
    }
    EXPECT_EQ(HelpTopicForContext(0), QString::fromLatin1(kHelpContentsTopic));
    ASSERT_TRUE(OpenHelpContext(100).Message().isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().toLocalFile().endsWith(QStringLiteral("/AboutKorvane.htm")));
    const Result<> unknown = OpenHelpContext(4711);
    EXPECT_FALSE(unknown);
    EXPECT_TRUE(unknown.Message().contains(QStringLiteral("4711")));
}
