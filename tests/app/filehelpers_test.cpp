/*
 * Checks the file helpers against real files: making folder chains, moving items to the trash,
 * shortening paths for display, reading sizes and versions, copying and touching. Most tests work
 * inside the fixture's temporary folder and look at the disk afterwards, since what must stay
 * untouched counts as much as the returned result. Failing calls return a Result, and several
 * tests check that it names the path that caused the trouble. The trash tests look into the user's
 * trash folder, which lies outside the temporary one.
 */
#include "app/filehelpers.h"
#include "platform/pathtext.h"

#include "support/tempdirtest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

/// The freedesktop trash of the sandboxed test user.
QString TrashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// Looks for an item by name in the trash's "files" folder, where the freedesktop layout keeps the
// trashed items themselves. Hidden and system entries are listed too, so dot files and broken
// links are not missed.
bool IsInTrash(const QString& fileName)
{
    const QDir files(TrashFolder() + QStringLiteral("/files"));
    for (const QString& entry :
         files.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // The trash may add a suffix when a name is already taken, so "doomed-folder 2" counts as
        // "doomed-folder". The dot or space is required so that a longer, unrelated name does not
        // match.
        if (entry == fileName || entry.startsWith(fileName + u'.') || entry.startsWith(fileName + u' '))
            return true;
    }
    return false;
}

} // namespace

class FileHelpersTest : public TempDirTest
{};

TEST_F(FileHelpersTest, CreateFolderTreeCreatesTheMissingChainOfTheParent)
{
    // The last part of the path is taken as the item to be placed later, so only "new" and
    // "new/deeper" are made.
    const QString target = PathOf("new/deeper/file.txt");
    EXPECT_TRUE(CreateFolderTree(target).Ok());
    EXPECT_TRUE(QFileInfo(PathOf("new/deeper")).isDir());
    EXPECT_FALSE(QFileInfo::exists(target)) << "only the folders are made, never the item";
    EXPECT_TRUE(CreateFolderTree(target).Ok()) << "a second call finds the chain in place";

    // A trailing slash names the folder itself (how a moved folder's target is made).
    EXPECT_TRUE(CreateFolderTree(PathOf("as/folder/")).Ok());
    EXPECT_TRUE(QFileInfo(PathOf("as/folder")).isDir());
    // Directly below the root nothing is to be made.
    EXPECT_TRUE(CreateFolderTree(QStringLiteral("/file.txt")).Ok());
}

TEST_F(FileHelpersTest, CreateFolderTreeFollowsALinkToAFolder)
{
    MakeDir("real");
    ASSERT_TRUE(QFile::link(PathOf("real"), PathOf("alias")));
    EXPECT_TRUE(CreateFolderTree(PathOf("alias/inner/file.txt")).Ok());
    // The new folder has to appear in the link's target: a link to a folder counts as an existing
    // part of the chain.
    EXPECT_TRUE(QFileInfo(PathOf("real/inner")).isDir());
}

TEST_F(FileHelpersTest, CreateFolderTreeReportsWhatStandsInTheWay)
{
    WriteFile("plain", "x");
    ASSERT_TRUE(QFile::link(PathOf("loop"), PathOf("loop"))); // a link to itself
    // The failure names the part that blocks the way, not the path that was asked for: for
    // "plain/sub/file.txt" that is "plain", a file where a folder is needed. A relative path is
    // refused as a whole.
    const struct
    {
        QString path;
        QString blamed; // the path the failure must name
    } cases[] = {
        {QStringLiteral("file.txt"), QStringLiteral("file.txt")},
        {PathOf("plain/sub/file.txt"), PathOf("plain")},
        {PathOf("loop/sub/file.txt"), PathOf("loop")},
        // The process file system refuses new folders, whatever rights the test runs with.
        {QStringLiteral("/proc/self/korvane/file.txt"), QStringLiteral("/proc/self/korvane")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Result<> result = CreateFolderTree(c.path);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Path(), c.blamed);
        EXPECT_FALSE(result.Message().isEmpty());
    }
    EXPECT_EQ(ReadFile("plain"), "x") << "a file in the way is left alone";
}

TEST_F(FileHelpersTest, CreateFolderTreeReportsARefusedFolder)
{
    const QString locked = MakeDir("locked");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // A user such as root can write in spite of the permissions, and then the refusal under test
    // could not happen.
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running with rights that ignore permissions";
    const Result<> result = CreateFolderTree(PathOf("locked/sub/file.txt"));
    // The write permission comes back before the checks, so the folder is ordinary again however
    // they turn out.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Path(), PathOf("locked/sub"));
}

TEST_F(FileHelpersTest, DocumentsFolderIsCreatedAndEndsWithASlash)
{
    // The call itself makes the folder if needed, and the closing slash lets a file name be
    // appended directly.
    const QString folder = GetDocumentsFolder();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Korvane/"))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(folder.startsWith(QDir::homePath())) << "the test sandbox holds it";
}

TEST_F(FileHelpersTest, TrashMovesEveryItemAndReportsNothingFailed)
{
    const QString file = WriteFile("doomed.txt", "keep me");
    const QString folder = MakeDir("doomed-folder");
    WriteFile("doomed-folder/inner.txt", "inner");
    // The file is listed twice on purpose. By the second time it is already gone, yet that must
    // not count as a failure, and it appears only once in the trashed list.
    const RecycleResult result = DeleteToRecycleBin({file, folder, file});
    EXPECT_EQ(result.code, RecycleResult::kOk);
    EXPECT_EQ(result.trashed, (QStringList{file, folder}));
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(IsInTrash(QStringLiteral("doomed.txt")));
    EXPECT_TRUE(IsInTrash(QStringLiteral("doomed-folder")));

    // An empty list is a success, not an error.
    EXPECT_EQ(DeleteToRecycleBin({}).code, RecycleResult::kOk);
}

TEST_F(FileHelpersTest, TrashReportsTheItemThatFailedAndMovesTheOthers)
{
    const QString first = WriteFile("first.txt", "1");
    const QString missing = PathOf("missing.txt");
    const QString last = WriteFile("last.txt", "3");
    // The missing item stands in the middle to show that a failure does not stop the ones after
    // it. The trashed list keeps the order of the input.
    const RecycleResult result = DeleteToRecycleBin({first, missing, last});
    EXPECT_EQ(result.code, RecycleResult::kFailed);
    EXPECT_EQ(result.trashed, (QStringList{first, last}));
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures.first().path, missing);
    EXPECT_FALSE(result.failures.first().message.isEmpty());
}

TEST_F(FileHelpersTest, TrashTakesALinkAndLeavesItsTarget)
{
    const QString target = WriteFile("target.txt", "precious");
    const QString link = PathOf("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    const RecycleResult result = DeleteToRecycleBin({link});
    EXPECT_EQ(result.code, RecycleResult::kOk);
    // isSymLink looks at the entry itself and not at its target, so false means that the link has
    // left the folder.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFile("target.txt"), "precious");
}

TEST(AbbreviatePathTest, KeepsHeadAndNameAndDropsMiddleFolders)
{
    // The limit counts characters, and trailing folders are kept while they fit. At 21 the first
    // path becomes "/home/.../c/file.txt" with 20, since keeping "bbbb" as well would need 25. At
    // 18 the third drops "c", because "/dir/.../c/file.txt" needs 19. The network path fits its
    // limit of 27 exactly. The bare name is the last resort, even when it is longer than the
    // limit.
    const struct
    {
        const char* path;
        int max;
        const char* expected;
    } cases[] = {
        {"/home/aaaa/bbbb/c/file.txt", 21, "/home/.../c/file.txt"},
        {"/home/aaaa/bbbb/c/file.txt", 26, "/home/aaaa/bbbb/c/file.txt"}, // fits
        {"/dir/a/b/c/file.txt", 18, "/dir/.../file.txt"},
        {"/dir/a/b/c/file.txt", 10, "file.txt"}, // head and name do not fit
        {"/dir/a/b/c/file.txt", 3, "file.txt"},  // not even the name fits
        {"//server/share/a/b/c/file.txt", 27, "//server/share/.../file.txt"},
        {"//server/file.txt", 12, "file.txt"}, // no share part to keep
        {"/file.txt", 8, "file.txt"},
        {"rel/aaaa/bbbb/file.txt", 19, "rel/.../file.txt"},
        {"/home/aaaa/bbbb/", 12, "/home/.../"}, // a folder path keeps its trailing slash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " max " + std::to_string(c.max));
        QString path = QString::fromUtf8(c.path);
        // The path is shortened in place, so each row works on its own copy.
        AbbreviatePath(path, c.max);
        EXPECT_EQ(path.toStdString(), c.expected);
    }
}

TEST(IsUncPathTest, OnlyTwoLeadingSlashesAndAServerMakeANetworkPath)
{
    // A third slash leaves the server name empty, so "///server" is a local path. Backslashes are
    // not separators here.
    const struct
    {
        const char* path;
        bool expected;
    } cases[] = {
        {"//server/share", true},     {"//server", true},   {"/home/user", false},
        {"///server", false},         {"//", false},        {"", false},
        {"\\\\server\\share", false}, {"server//x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsUncPath(QString::fromUtf8(c.path)), c.expected);
    }
}

TEST_F(FileHelpersTest, IsFolderAndFileSize)
{
    const QString file = WriteFile("five.bin", "12345");
    const QString folder = MakeDir("sub");
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(IsFolder(QString()));
    EXPECT_FALSE(IsFolder(PathOf("missing")));
    // A folder whose name is not UTF-8 ("caf\xE9" from an old archive) is one all the same.
    const QByteArray foreign = QFile::encodeName(m_dir.path()) + "/caf\xE9";
    // The folder is made from raw bytes because a lone \xE9 is not valid UTF-8 and ordinary text
    // could not carry it. PathText gives the text form, which IsFolder has to lead back to the
    // same folder.
    ASSERT_EQ(::mkdir(foreign.constData(), 0700), 0);
    EXPECT_TRUE(IsFolder(Platform::PathText(foreign)));

    // Starting at -1 shows that the call really writes the size.
    qint64 size = -1;
    EXPECT_TRUE(GetFileSizeByName(file, size).Ok());
    EXPECT_EQ(size, 5);
    EXPECT_FALSE(GetFileSizeByName(folder, size).Ok());
    EXPECT_FALSE(GetFileSizeByName(PathOf("missing"), size).Ok());
    // A failed call leaves 0, not the 5 from the earlier success.
    EXPECT_EQ(size, 0);
}

TEST_F(FileHelpersTest, FileSizeByHandleOnlyForOpenRegularFiles)
{
    const QString file = WriteFile("five.bin", "12345");
    const QString empty = WriteFile("empty.bin");
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Bytes are waiting in the pipe, so the refusal below comes from the kind of descriptor and
    // not from its being empty.
    ASSERT_EQ(::write(pipeEnds[1], "abc", 3), 3);
    // A descriptor number far above what the test opens, and not open.
    constexpr int closed = 987;
    // F_GETFD fails on a number that is not open, which confirms the assumption before the number
    // is used.
    ASSERT_EQ(::fcntl(closed, F_GETFD), -1);
    struct Row
    {
        const char* what;
        int descriptor;
        bool ok;
        qint64 size;
    };
    // The descriptors are opened while the table is being built and stay open until the loop after
    // the checks closes them.
    const Row rows[] = {
        {"file", ::open(QFile::encodeName(file).constData(), O_RDONLY), true, 5},
        {"empty file", ::open(QFile::encodeName(empty).constData(), O_RDONLY), true, 0},
        {"folder", ::open(QFile::encodeName(MakeDir("sub")).constData(), O_RDONLY | O_DIRECTORY), false, 0},
        {"pipe holding bytes", pipeEnds[0], false, 0},
        {"closed", closed, false, 0},
        {"none", -1, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Failing rows expect 0, so the starting -1 tells a written zero from an untouched
        // variable.
        qint64 size = -1;
        const Result<> result = GetFileSizeByHandle(row.descriptor, size);
        EXPECT_EQ(result.Ok(), row.ok) << result.Message().toStdString();
        EXPECT_EQ(size, row.size);
        EXPECT_EQ(result.Message().isEmpty(), row.ok);
    }
    // The table holds the read end of the pipe but not the write end, which is therefore closed
    // separately. The numbers that were never open are left out.
    for (const Row& row : rows)
        if (row.descriptor != closed && row.descriptor >= 0)
            ::close(row.descriptor);
    ::close(pipeEnds[1]);
}

TEST_F(FileHelpersTest, VersionStringBelongsToTheRunningProgramOnly)
{
    // On Linux this link leads to the running program, here the test itself. The canonical path is
    // the real file behind it.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString version = GetVersionString(program);
    // Only the leading "major.minor" is checked, so a new release does not break the test.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+")).match(version).hasMatch()) << version.toStdString();
    const QString link = PathOf("program-link");
    ASSERT_TRUE(QFile::link(program, link));
    // A link to the program gives the same version, so it is the file behind the path that counts
    // and not its spelling.
    EXPECT_EQ(GetVersionString(link), version);
    EXPECT_EQ(GetVersionString(WriteFile("other", "x")), QString());
    EXPECT_EQ(GetVersionString(PathOf("missing")), QString());
    EXPECT_EQ(GetVersionString(QString()), QString());
    EXPECT_TRUE(GetLegalCopyrightString().startsWith(QStringLiteral("Copyright")));
}

TEST_F(FileHelpersTest, CreateFolderPathMakesTheWholeChain)
{
    // Unlike CreateFolderTree, this makes the last part as a folder too, with no trailing slash
    // needed. An empty path is an error.
    EXPECT_TRUE(CreateFolderPath(PathOf("x/y/z")).Ok());
    EXPECT_TRUE(QFileInfo(PathOf("x/y/z")).isDir());
    EXPECT_FALSE(CreateFolderPath(QString()).Ok());
}

TEST_F(FileHelpersTest, CopyCreatesFoldersAndOverwritesOnlyWhenAsked)
{
    const QString source = WriteFile("source.txt", "new");
    const QString fresh = PathOf("deep/er/copy.txt");
    EXPECT_TRUE(CopyFileCreatingFolders(source, fresh, false).Ok());
    EXPECT_EQ(ReadFile("deep/er/copy.txt"), "new");

    const QString existing = WriteFile("existing.txt", "old");
    // Without permission to overwrite, the failure names the target rather than the source, and
    // the old content stays.
    const Result<> refused = CopyFileCreatingFolders(source, existing, false);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Path(), existing);
    EXPECT_EQ(ReadFile("existing.txt"), "old");

    EXPECT_TRUE(CopyFileCreatingFolders(source, existing, true).Ok());
    EXPECT_EQ(ReadFile("existing.txt"), "new");
    // Only files are listed, sorted by name, so the "deep" folder does not appear and a leftover
    // beside the target would show up as a third entry.
    EXPECT_EQ(QDir(PathOf(".")).entryList(QDir::Files),
              (QStringList{QStringLiteral("existing.txt"), QStringLiteral("source.txt")}))
        << "no partial copy is left beside the target";

    // Permission to overwrite covers files only; a folder in the target's place is kept.
    const QString folder = MakeDir("a-folder");
    EXPECT_FALSE(CopyFileCreatingFolders(source, folder, true).Ok());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(CopyFileCreatingFolders(PathOf("missing"), PathOf("any.txt"), true).Ok());
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(QFileInfo::exists(PathOf("any.txt")));
}

TEST_F(FileHelpersTest, TouchSetsTheModificationTimeOfAnExistingFile)
{
    const QString file = WriteFile("old.txt", "x");
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        // The inner scope closes the file before TouchFile runs, so the old time is already in
        // place.
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(past, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(TouchFile(file).Ok());
    // The new time has to be less than a day old. The wide margin keeps coarse file times and
    // small clock differences from mattering.
    EXPECT_GT(QFileInfo(file).lastModified(), past.addDays(29));
    EXPECT_FALSE(TouchFile(PathOf("missing.txt")).Ok());
    EXPECT_FALSE(QFileInfo::exists(PathOf("missing.txt"))) << "touch never creates";
    EXPECT_FALSE(TouchFile(MakeDir("folder")).Ok());
}
