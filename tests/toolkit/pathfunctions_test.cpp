/*
 * Checks where the running program and its help file are located, how paths are cut into parents,
 * names, extensions and folder levels, and how command-line arguments turn into paths. The
 * location test compares against Qt's own answers, as the real path depends on where the test is
 * run. The other tests are tables of literal paths, in which nothing needs to exist on disk.
 * Command lines are covered twice: as one text with ParseHereArgument and ParseFileArgument, and
 * as a list of separate arguments with ParseHereArguments.
 */
#include "toolkit/pathfunctions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(PathFunctionsTest, ProgramLocation)
{
    const QString path = GetProgramPath();
    EXPECT_EQ(path, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    EXPECT_EQ(GetProgramFolder(), QFileInfo(path).absolutePath() + u'/');
    // The test program's name has no extension: ".chm" is appended to the name, not put in
    // place of a dotted folder name.
    EXPECT_EQ(GetHelpFilePath(), path + u".chm"_qs);
    // Canonical means that symbolic links are resolved, so this can differ from the program folder
    // checked above.
    const QString canonical = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    EXPECT_EQ(GetModuleFolderCanonical(), canonical + u'/');
    // The parent of the canonical folder, not the folder itself: for a program in /build/tests
    // this is "/build/", while GetModuleFolderCanonical gives "/build/tests/".
    EXPECT_EQ(GetModuleFolder(), QFileInfo(canonical).absolutePath() + u'/');
}

TEST(PathFunctionsTest, ParentsAndNames)
{
    struct Row
    {
        QString path, parentFolder, parentPath, fileName, lastComponent;
    };
    // The paired functions differ at the edges. For "/a" the parent folder is "/" but the parent
    // path is empty. For a text without a slash GetFileName gives nothing, while
    // GetLastPathComponent gives the whole text. A closing slash counts as a separator, so "/a/"
    // has the parent "/a" and an empty name.
    const Row rows[] = {
        {u"/a"_qs, u"/"_qs, u""_qs, u"a"_qs, u"a"_qs},
        {u"/a/b"_qs, u"/a"_qs, u"/a"_qs, u"b"_qs, u"b"_qs},
        {u"/a/"_qs, u"/a"_qs, u"/a"_qs, u""_qs, u""_qs},
        {u"/"_qs, u"/"_qs, u""_qs, u""_qs, u""_qs},
        {u"abcd"_qs, u""_qs, u""_qs, u""_qs, u"abcd"_qs},
        {u"//srv/share"_qs, u"//srv"_qs, u"//srv"_qs, u"share"_qs, u"share"_qs},
        {u"name.txt"_qs, u""_qs, u""_qs, u""_qs, u"name.txt"_qs},
        {u""_qs, u""_qs, u""_qs, u""_qs, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(GetParentFolder(row.path), row.parentFolder);
        EXPECT_EQ(GetParentPath(row.path), row.parentPath);
        EXPECT_EQ(GetFileName(row.path), row.fileName);
        EXPECT_EQ(GetLastPathComponent(row.path), row.lastComponent);
    }
}

TEST(PathFunctionsTest, ExtensionIsFromTheLastDot)
{
    struct Row
    {
        QString name, stem, extension;
    };
    // Stem and extension always add up to the input in these rows. The dot is looked for in the
    // whole text, so a dotted folder is cut as well: "/a.b/file" splits into "/a" and ".b/file".
    const Row rows[] = {
        {u"archive.tar.gz"_qs, u"archive.tar"_qs, u".gz"_qs},
        {u".hidden"_qs, u""_qs, u".hidden"_qs},
        {u"name."_qs, u"name"_qs, u"."_qs},
        {u"/a.b/file"_qs, u"/a"_qs, u".b/file"_qs},
        {u"README"_qs, u"README"_qs, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(StripExtension(row.name), row.stem);
        EXPECT_EQ(GetExtension(row.name), row.extension);
    }
}

TEST(PathFunctionsTest, FolderNamesByLevel)
{
    struct Row
    {
        QString path;
        int levels;
        QString expected;
    };
    // A positive level joins the last so many folders, and a level beyond the depth gives them
    // all. A negative level picks a single folder counted from the end: -2 of Photos, 2020, Trip
    // is "2020". INT_MIN is listed because its negation does not fit an int.
    const Row rows[] = {
        {u"/Photos/2020/Trip"_qs, 1, u"Trip"_qs},
        {u"/Photos/2020/Trip"_qs, 2, u"2020 - Trip"_qs},
        {u"/Photos/2020/Trip"_qs, 9, u"Photos - 2020 - Trip"_qs},
        {u"/Photos/2020/Trip"_qs, -1, u"Trip"_qs},
        {u"/Photos/2020/Trip"_qs, -2, u"2020"_qs},
        {u"/Photos/2020/Trip"_qs, -3, u"Photos"_qs},
        {u"/Photos/2020/Trip"_qs, -4, u""_qs},
        {u"/Photos/2020/Trip"_qs, 0, u""_qs},
        {u"/Photos/2020/Trip"_qs, INT_MIN, u""_qs},
        {u"/Photos//2020/"_qs, 9, u"Photos - 2020"_qs},
        {u"/"_qs, 1, u""_qs},
        {u"/"_qs, -1, u""_qs},
        // A path that does not start at the root: its first piece is a drive or server.
        {u"C:/Photos/2020/Trip"_qs, 9, u"Photos - 2020 - Trip"_qs},
        {u"C:/Photos/2020/Trip"_qs, -3, u"Photos"_qs},
        {u"C:/Photos/2020/Trip"_qs, -4, u""_qs},
        {u"C:"_qs, 1, u""_qs},
        {u"//srv/share/x"_qs, 5, u"share - x"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path.toStdString() << " " << row.levels);
        EXPECT_EQ(GetFolderNames(row.path, u" - "_qs, row.levels), row.expected);
    }
}

TEST(PathFunctionsTest, CommandLineForms)
{
    struct Row
    {
        QString argument, here, file;
    };
    // The "/here:" switch is found in any case but only at the start of the argument, after blanks
    // and outer quotes are taken off. Quotes around a single path go, and quotes within a name
    // stay. "/f " is known in small letters only and gives the folder of its file: "/f /file.txt"
    // gives "/", and a file without a folder gives nothing. Any other argument comes back trimmed.
    const Row rows[] = {
        {u" \"/HERE:/a.txt|/b\" "_qs, u"/a.txt|/b"_qs, u"/HERE:/a.txt|/b"_qs},
        {u"/here:\"/a b.txt\"|\"/c\""_qs, u"/a b.txt|/c"_qs, u"/here:\"/a b.txt\"|\"/c\""_qs},
        {u"/here:\"/a|/b\""_qs, u"/a|/b"_qs, u"/here:\"/a|/b\""_qs},
        {u"/here:/say \"hi\".txt"_qs, u"/say \"hi\".txt"_qs, u"/here:/say \"hi\".txt"_qs},
        {u"/x /here:y"_qs, u""_qs, u"/x /here:y"_qs},
        {u"/f /dir/file.txt"_qs, u""_qs, u"/dir"_qs},
        {u"\"/f /dir/my file.txt\""_qs, u""_qs, u"/dir"_qs},
        {u"/f \"/dir/my file.txt\""_qs, u""_qs, u"/dir"_qs},
        {u"/F /dir/file.txt"_qs, u""_qs, u"/F /dir/file.txt"_qs},
        {u"/f file.txt"_qs, u""_qs, u""_qs},
        {u"/f /file.txt"_qs, u""_qs, u"/"_qs},
        {u"  /home/me/Photos  "_qs, u""_qs, u"/home/me/Photos"_qs},
        {u""_qs, u""_qs, u""_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument.toStdString());
        EXPECT_EQ(ParseHereArgument(row.argument), row.here);
        EXPECT_EQ(ParseFileArgument(row.argument), row.file);
    }
}

TEST(PathFunctionsTest, HereArgumentsTakeSeparatePathsWhole)
{
    struct Row
    {
        QStringList arguments, paths;
    };
    // Only the text attached to the switch is split at '|'; the arguments after it are taken
    // whole. Empty arguments are skipped, and a list whose first argument is not the switch gives
    // no paths.
    const Row rows[] = {
        // File managers pass every selected item as its own argument: '|' and '"' are name characters.
        {{u"/here:"_qs, u"/d/a|b.jpg"_qs, u"/d/say \"hi\".txt"_qs, u"/d"_qs},
         {u"/d/a|b.jpg"_qs, u"/d/say \"hi\".txt"_qs, u"/d"_qs}},
        {{u"/HERE:/d/a.txt|/d/b.txt"_qs}, {u"/d/a.txt"_qs, u"/d/b.txt"_qs}},
        {{u"/here:/d/a.txt"_qs, u"/d/b|c.txt"_qs}, {u"/d/a.txt"_qs, u"/d/b|c.txt"_qs}},
        {{u"\"/here:\""_qs, u""_qs, u"/d/x"_qs}, {u"/d/x"_qs}},
        {{u"/d/a.txt"_qs, u"/here:/d/b"_qs}, {}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        EXPECT_EQ(ParseHereArguments(row.arguments), row.paths);
    }
}
