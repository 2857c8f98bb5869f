#include "app/pathhelpers.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

TEST(PathHelpersTest, AddsAndRemovesTrailingSlashes)
{
    struct Case
    {
        QString path;
        QString withSlash;
        QString withoutSlashes;
    };
    const Case cases[] = {
        {"", "", ""},
        {"/", "/", "/"},
        {"/a/b", "/a/b/", "/a/b"},
        {"/a/b//", "/a/b//", "/a/b"},
        {"name.txt", "name.txt/", "name.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(AddTrailingSlash(c.path), c.withSlash);
        EXPECT_EQ(RemoveTrailingSlashes(c.path), c.withoutSlashes);
    }
}

class PathCompareTest : public TempDirTest
{};

TEST_F(PathCompareTest, ComparesFullCanonicalPathsExactly)
{
    const QString folder = MakeDir("real");
    const QString file = WriteFile("real/f.txt");
    ASSERT_TRUE(QFile::link(folder, PathOf("link")));
    EXPECT_TRUE(PathsEqual(PathOf("link/f.txt"), file));
    EXPECT_TRUE(PathsEqual(PathOf("real/../real/"), folder));
    EXPECT_TRUE(PathsEqual(PathOf("missing/x/../y"), PathOf("missing/y")));
    EXPECT_FALSE(PathsEqual(PathOf("real/F.txt"), file)); // names on Linux keep their letter case
    EXPECT_EQ(GetFullPath(QString()), QString());

    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    EXPECT_EQ(GetFullPath(QStringLiteral("f.txt")), GetCanonicalPath(file));
    EXPECT_EQ(GetFullPath(QStringLiteral("sub/")), GetCanonicalPath(folder) + QStringLiteral("/sub/"));
    QDir::setCurrent(current);

    qint64 created = -1;
    qint64 modified = -1;
    qint64 accessed = -1;
    ASSERT_TRUE(GetFileTimesByName(file, created, modified, accessed));
    EXPECT_GT(modified, 0);
    EXPECT_GE(created, 0);
    EXPECT_FALSE(GetFileTimesByName(PathOf("missing"), created, modified, accessed));
}
