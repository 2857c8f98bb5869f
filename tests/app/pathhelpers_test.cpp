/*
 * Checks the path and text helpers, mostly with tables of plain strings that need no files. The
 * comparison test is different: it builds a real folder, a file and a symbolic link through
 * TempDirTest, because canonical paths and file times depend on what is on the disk. It also
 * changes the current folder of the process for a moment.
 */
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
    // An empty path gets no slash, since that would turn it into the root. Adding never doubles a
    // slash or shortens a run, while removing strips the whole run but leaves the root alone.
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
    // Paths that do not exist can still be compared, with their dot segments resolved.
    EXPECT_TRUE(PathsEqual(PathOf("missing/x/../y"), PathOf("missing/y")));
    EXPECT_FALSE(PathsEqual(PathOf("real/F.txt"), file)); // names on Linux keep their letter case
    EXPECT_EQ(GetFullPath(QString()), QString());

    const QString current = QDir::currentPath();
    // Relative paths are resolved against the current folder. The expected values use
    // GetCanonicalPath because the temporary folder may itself be reached through a link.
    ASSERT_TRUE(QDir::setCurrent(folder));
    EXPECT_EQ(GetFullPath(QStringLiteral("f.txt")), GetCanonicalPath(file));
    // The trailing slash is kept, and the folder "sub" need not exist.
    EXPECT_EQ(GetFullPath(QStringLiteral("sub/")), GetCanonicalPath(folder) + QStringLiteral("/sub/"));
    // The current folder belongs to the process, so later tests would otherwise resolve relative
    // names here.
    QDir::setCurrent(current);

    qint64 created = -1;
    qint64 modified = -1;
    qint64 accessed = -1;
    ASSERT_TRUE(GetFileTimesByName(file, created, modified, accessed));
    EXPECT_GT(modified, 0);
    // Zero is accepted because not every file system records a creation time; the starting -1
    // shows that the call did set the value.
    EXPECT_GE(created, 0);
    EXPECT_FALSE(GetFileTimesByName(PathOf("missing"), created, modified, accessed));
}

TEST(PathHelpersTest, ExtensionAndPathToken)
{
    struct Case
    {
        QString path;
        QString extension;
    };
    // Only the last part of the path counts, so the dot in "/a.b/c" gives nothing. The last dot
    // wins, and a leading one counts as well.
    const Case extensions[] = {
        {"/a/b.txt", ".txt"}, {"/a/b.tar.gz", ".gz"},      {"/a.b/c", ""},   {"/a.b/", ""}, {"name.", "."},
        {"noext", ""},        {"/dir/.bashrc", ".bashrc"}, {"a\\b.c", ".c"}, {"", ""},
    };
    for (const Case& c : extensions)
        EXPECT_EQ(GetExtensionWithDot(c.path), c.extension) << c.path.toStdString();

    struct Token
    {
        QString text;
        QString token;
    };
    // Blanks belong to the path whether it is quoted or not, the quotes are left out, and only the
    // first path found is returned.
    const Token tokens[] = {
        {"open '/home/u/a b.txt' now", "/home/u/a b.txt"},
        {"first\t\"/tmp/x\"\r\n/tmp/y", "/tmp/x"},
        {"no path here\nnor here", ""},
        {"\"\"/a/\"\"", "/a/"},
        {"line\n/only/on/line two", "/only/on/line two"},
        {"", ""},
        {"a\\b\tc", ""},
    };
    for (const Token& t : tokens)
        EXPECT_EQ(FindPathToken(t.text), t.token) << t.text.toStdString();
}

TEST(PathHelpersTest, TextEqualityWithAndWithoutCase)
{
    struct Case
    {
        QString first;
        QString second;
        bool equal;
        bool equalNoCase;
    };
    // Case is ignored beyond ASCII, but only letter for letter: the sharp s does not equal SS. A
    // null QString equals an empty one.
    const Case cases[] = {
        {"abc", "abc", true, true},        {"ABC", "abc", false, true}, {"\u00C9t\u00C9", "\u00E9t\u00E9", false, true},
        {"\u0416", "\u0436", false, true}, {"a", "ab", false, false},   {"stra\u00DFe", "STRASSE", false, false},
        {"", QString(), true, true},       {"a1", "a2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString() + " / " + c.second.toStdString());
        EXPECT_EQ(TextsEqual(c.first, c.second), c.equal);
        EXPECT_EQ(TextsEqualNoCase(c.first, c.second), c.equalNoCase);
        EXPECT_EQ(TextsEqualNoCase(c.second, c.first), c.equalNoCase);
    }
}
