#include "platform/fileops.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using Platform::FsResult;
using Platform::MoveItem;
using Platform::MoveMethod;

namespace
{

class FileOpsTest : public TempDirTest
{
protected:
    void TearDown() override { Platform::Testing::SimulateFileSystemLimits(false, false); }

    // Names left in a folder, sorted; hidden files (a leftover partial copy) included.
    QStringList Entries(const QString& relative) const
    {
        return QDir(PathOf(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// A folder on another file system than the temporary folder, or an empty text when the machine has
// none (the caller then skips).
QString OtherDeviceFolder(const QString& here)
{
    struct stat a = {};
    struct stat b = {};
    if (::stat("/dev/shm", &b) != 0 || ::stat(QFile::encodeName(here).constData(), &a) != 0 || a.st_dev == b.st_dev)
        return {};
    return QStringLiteral("/dev/shm");
}

} // namespace

// Every kind of existing target is left as it was, in each of the ways a file system may offer
// renaming; only an explicit replace of a file touches it.
TEST_F(FileOpsTest, NeverReplacesAnExistingTargetUnlessAFileReplaceIsAsked)
{
    struct Limits
    {
        const char* name;
        bool refuseNoReplace;
        bool refuseLinks;
    };
    const Limits limits[] = {{"renameat2", false, false}, {"link+unlink", true, false}, {"look+rename", true, true}};
    for (const Limits& limit : limits) {
        SCOPED_TRACE(limit.name);
        Platform::Testing::SimulateFileSystemLimits(limit.refuseNoReplace, limit.refuseLinks);
        const QString base = QString::fromLatin1(limit.name) + u'/';
        const QString source = WriteFile(base + "a.txt", "source");
        const QString target = WriteFile(base + "b.txt", "target");
        const QString folder = MakeDir(base + "dir");
        WriteFile(base + "dir/inside.txt", "inside");
        const QString emptyFolder = MakeDir(base + "empty");

        const FsResult fileOnFile = MoveItem(source, target, false);
        EXPECT_TRUE(fileOnFile.Exists()) << fileOnFile.error;
        const FsResult folderOnEmptyFolder = MoveItem(folder, emptyFolder, false);
        EXPECT_TRUE(folderOnEmptyFolder.Exists()) << folderOnEmptyFolder.error;
        const FsResult folderOnFile = MoveItem(folder, target, true);
        EXPECT_FALSE(folderOnFile.Ok());
        EXPECT_EQ(ReadFile(base + "a.txt"), "source");
        EXPECT_EQ(ReadFile(base + "b.txt"), "target");
        EXPECT_EQ(ReadFile(base + "dir/inside.txt"), "inside");
        EXPECT_TRUE(QFileInfo(emptyFolder).isDir());

        MoveMethod method = MoveMethod::None;
        ASSERT_TRUE(MoveItem(source, PathOf(base + "c.txt"), false, &method).Ok());
        EXPECT_EQ(method, limit.refuseNoReplace ? (limit.refuseLinks ? MoveMethod::CheckRename : MoveMethod::LinkUnlink)
                                                : MoveMethod::Rename);
        ASSERT_TRUE(MoveItem(folder, PathOf(base + "dir2"), false).Ok());
        EXPECT_EQ(ReadFile(base + "dir2/inside.txt"), "inside");

        // A replace that fails leaves the target whole: nothing is deleted before the move.
        EXPECT_EQ(MoveItem(PathOf(base + "missing.txt"), target, true).error, ENOENT);
        EXPECT_EQ(ReadFile(base + "b.txt"), "target");
        ASSERT_TRUE(MoveItem(PathOf(base + "c.txt"), target, true).Ok());
        EXPECT_EQ(ReadFile(base + "b.txt"), "source");
        EXPECT_EQ(Entries(base), QStringList({"b.txt", "dir2", "empty"}));
    }
}

// The path texts reach the system as UTF-8 whether they are plain ASCII or not, short or longer
// than any fixed buffer, and a rename to a name that is taken still leaves both items alone.
TEST_F(FileOpsTest, RenamesByPathsOfEveryKindOfText)
{
    const QString deep = QString(200, u'd') + u'/' + QString(200, u'e') + u'/' + QString(150, u'f') + u'/';
    struct Case
    {
        const char* what;
        QString from;
        QString to;
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("IMG_0001.jpg"), QStringLiteral("Trip 0001.jpg")},
        {"chinese", QStringLiteral("照片 一.jpg"), QStringLiteral("旅行 一.jpg")},
        {"ascii to accented", QStringLiteral("cafe.txt"), QStringLiteral("café.txt")},
        {"long ascii path", deep + QStringLiteral("a.txt"), deep + QStringLiteral("b.txt")},
        {"long path with a non-ASCII name", deep + QStringLiteral("c.txt"), deep + QStringLiteral("ç.txt")},
        // Units whose low byte alone would pass for ASCII, or whose top bit is set.
        {"units above U+00FF and U+7FFF", QStringLiteral("\u0100bcdefgh.txt"),
         QStringLiteral("abcdefg\uAC00\uFF21.txt")},
        {"a non-ASCII unit after a block of ASCII", QStringLiteral("abcdefghijklmnop\u0141.txt"),
         QStringLiteral("abcdefghijklmnopq\u8000")},
    };
    ASSERT_TRUE(QDir().mkpath(PathOf(deep)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.from, "item");
        const FsResult moved = MoveItem(PathOf(c.from), PathOf(c.to), false);
        EXPECT_TRUE(moved.Ok()) << moved.Text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(PathOf(c.from)));
        EXPECT_TRUE(QFileInfo::exists(PathOf(c.to)));
        // Back onto a name that is taken: refused, nothing touched.
        WriteFile(c.from, "other");
        EXPECT_FALSE(MoveItem(PathOf(c.to), PathOf(c.from), false).Ok());
        QFile from(PathOf(c.from));
        ASSERT_TRUE(from.open(QIODevice::ReadOnly));
        EXPECT_EQ(from.readAll(), QByteArray("other"));
        QFile to(PathOf(c.to));
        ASSERT_TRUE(to.open(QIODevice::ReadOnly));
        EXPECT_EQ(to.readAll(), QByteArray("item"));
    }
}

TEST_F(FileOpsTest, AFileNeverReplacesItselfThroughASecondHardLink)
{
    const QString a = WriteFile("a.txt", "same");
    const QString b = PathOf("b.txt");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    // rename(2) of one link onto another succeeds without doing anything; that must not pass as a move.
    EXPECT_TRUE(MoveItem(a, b, true).Exists());
    EXPECT_TRUE(MoveItem(a, b, false).Exists());
    EXPECT_EQ(Entries(QString()), QStringList({"a.txt", "b.txt"}));
}

TEST_F(FileOpsTest, ChangesOnlyTheLetterCase)
{
    const QString a = WriteFile("photo.JPG", "x");
    ASSERT_TRUE(MoveItem(a, PathOf("photo.jpg"), false).Ok());
    ASSERT_TRUE(MoveItem(PathOf("photo.jpg"), PathOf("Photo.jpg"), true).Ok());
    EXPECT_EQ(Entries(QString()), QStringList({"Photo.jpg"}));
}

TEST_F(FileOpsTest, MovesAFileToAnotherFileSystemByCopyingBesideAndNeverReplacing)
{
    const QString other = OtherDeviceFolder(m_dir.path());
    if (other.isEmpty())
        GTEST_SKIP() << "this machine has no second file system for the temporary folder";
    QTemporaryDir there(other + QStringLiteral("/korvane-test-XXXXXX"));
    ASSERT_TRUE(there.isValid());

    const QString source = WriteFile("a.txt", "payload");
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);

    // An existing target stays, and so does the source.
    QFile existing(there.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    EXPECT_TRUE(MoveItem(source, existing.fileName(), false).Exists());
    EXPECT_EQ(ReadFile("a.txt"), "payload");

    MoveMethod method = MoveMethod::None;
    const QString target = there.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(MoveItem(source, target, false, &method).Ok());
    EXPECT_EQ(method, MoveMethod::CopyAcross);
    EXPECT_FALSE(QFileInfo::exists(source));
    QFile moved(target);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "payload");
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), 1200000000);
    EXPECT_TRUE(QFileInfo(target).permissions() & QFile::ExeOwner);
    EXPECT_EQ(QDir(there.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt", "b.txt"}));

    // A replace across file systems puts the copy over the old target in one step.
    ASSERT_TRUE(MoveItem(target, PathOf("back.txt"), false).Ok());
    ASSERT_TRUE(MoveItem(PathOf("back.txt"), existing.fileName(), true).Ok());
    QFile replaced(existing.fileName());
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "payload");

    // A folder is refused with a message of its own and stays where it is.
    const QString folder = MakeDir("dir");
    WriteFile("dir/f.txt", "f");
    const FsResult refused = MoveItem(folder, there.filePath(QStringLiteral("dir")), false);
    EXPECT_EQ(refused.error, EXDEV);
    EXPECT_TRUE(refused.Text().contains(QStringLiteral("文件夹")));
    EXPECT_EQ(ReadFile("dir/f.txt"), "f");
}

TEST_F(FileOpsTest, CopiesWithoutEverLeavingAPartialOrReplacedFileUnasked)
{
    const QString source = WriteFile("a.txt", "new");
    const QString target = WriteFile("b.txt", "old");
    EXPECT_EQ(Platform::CopyFileTo(source, target, false).error, EEXIST);
    EXPECT_EQ(ReadFile("b.txt"), "old");
    ASSERT_TRUE(Platform::CopyFileTo(source, target, true).Ok());
    EXPECT_EQ(ReadFile("b.txt"), "new");
    ASSERT_TRUE(Platform::CopyFileTo(source, PathOf("sub/c.txt"), false).error == ENOENT);
    ASSERT_TRUE(Platform::CopyFileTo(source, PathOf("c.txt"), false).Ok());
    EXPECT_EQ(Platform::CopyFileTo(PathOf("."), PathOf("d"), false).error, EISDIR);
    EXPECT_EQ(Platform::CopyFileTo(source, source, true).Ok(), false);
    EXPECT_EQ(ReadFile("a.txt"), "new");
    EXPECT_EQ(Entries(QString()), QStringList({"a.txt", "b.txt", "c.txt"}));
}

TEST_F(FileOpsTest, WritesTimesAndReadOnlyAndReadsBackWhatTheFileSystemHolds)
{
    const QString file = WriteFile("a.txt", "x");
    ASSERT_TRUE(Platform::WriteItemTimes(file, 1500000000, -1).Ok());
    Platform::ItemTimes before;
    ASSERT_TRUE(Platform::ReadItemTimes(file, before));
    EXPECT_EQ(before.modified, 1500000000);
    ASSERT_TRUE(Platform::WriteItemTimes(file, -1, 1400000000).Ok());
    Platform::ItemTimes after;
    ASSERT_TRUE(Platform::ReadItemTimes(file, after));
    EXPECT_EQ(after.modified, 1500000000);
    EXPECT_EQ(after.accessed, 1400000000);
    EXPECT_EQ(Platform::WriteItemTimes(PathOf("missing"), 1, 1).error, ENOENT);

    EXPECT_EQ(Platform::ReadAttributes(file), 0u);
    ASSERT_TRUE(Platform::SetReadOnly(file, true).Ok());
    EXPECT_EQ(Platform::ReadAttributes(file), Platform::Attr::kReadOnly);
    ASSERT_TRUE(Platform::SetReadOnly(file, false).Ok());
    EXPECT_EQ(Platform::ReadAttributes(file), 0u);
    EXPECT_EQ(Platform::ReadAttributes(WriteFile(".hidden")), Platform::Attr::kHidden);
    EXPECT_EQ(Platform::ReadAttributes(MakeDir("d")), Platform::Attr::kFolder);
    EXPECT_EQ(Platform::ReadAttributes(PathOf("missing")), Platform::Attr::kNone);
}

TEST_F(FileOpsTest, TellsWhetherAFolderIgnoresLetterCase)
{
    // The temporary folder lies on an ordinary Linux file system; a folder still to be made follows
    // the nearest one above it.
    EXPECT_FALSE(Platform::IsCaseInsensitiveFolder(m_dir.path()));
    EXPECT_FALSE(Platform::IsCaseInsensitiveFolder(PathOf("not/made/yet/")));
}

// FUSE mounts all share one magic number; the mount table's type tells the exFAT and NTFS drivers
// (which ignore case) from the rest, and where it says nothing the folder must be asked.
TEST_F(FileOpsTest, TheFileSystemTypeDecidesLetterCaseOrAsksForAProbe)
{
    struct Case
    {
        quint64 magic;
        const char* mountType;
        std::optional<bool> ignoresCase;
    };
    constexpr quint64 kFuse = 0x65735546;
    const Case cases[] = {
        {0xEF53, "ext4", false},       {0x01021994, "tmpfs", false},
        {0x4d44, "vfat", true},        {0x2011BAB0, "exfat", true},
        {0x7366746e, "ntfs3", true},   {0xFF534D42, "cifs", true},
        {kFuse, "fuseblk", true},      {kFuse, "fuse.exfat", true},
        {kFuse, "fuse.ntfs-3g", true}, {kFuse, "fuse.sshfs", std::nullopt},
        {kFuse, "fuse", std::nullopt}, {kFuse, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountType);
        EXPECT_EQ(Platform::CaseRuleOfFileSystem(c.magic, QByteArray(c.mountType)), c.ignoresCase);
    }
}

// An item on its way through a temporary name carries the fixed prefix and its old name, and is
// found again (with partial copies) while the program's other hidden files are not.
TEST_F(FileOpsTest, TemporaryNamesAreRecognisableLeftovers)
{
    const QString file = WriteFile("photo.jpg", "x");
    WriteFile(".korvane-12ab.part", "half");
    WriteFile(".korvane-case-probe");
    WriteFile(".other");
    QString temporary;
    ASSERT_TRUE(Platform::MoveToTemporary(file, temporary).Ok());
    const QString name = QFileInfo(temporary).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral(".korvane-move-")) && name.endsWith(QStringLiteral("-photo.jpg")))
        << name.toStdString();
    EXPECT_EQ(QFileInfo(temporary).path(), m_dir.path());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Platform::FindLeftovers(m_dir.path()), QStringList({".korvane-12ab.part", name}));
    EXPECT_TRUE(Platform::IsPartialCopyName(QStringLiteral(".korvane-12ab.part")));
    EXPECT_FALSE(Platform::IsPartialCopyName(name));

    // A name that leaves no room for the old name still gets a temporary one.
    const QString longName = QString(250, u'l');
    QString second;
    ASSERT_TRUE(Platform::MoveToTemporary(WriteFile(longName), second).Ok());
    EXPECT_TRUE(QFileInfo(second).fileName().startsWith(QStringLiteral(".korvane-move-")));
    EXPECT_FALSE(QFileInfo(second).fileName().contains(longName));
}

// Overwrite reports whether it replaced anything, so that undo can say what it cannot bring back.
TEST_F(FileOpsTest, AReplaceTellsWhetherSomethingWasReplaced)
{
    bool replaced = true;
    ASSERT_TRUE(MoveItem(WriteFile("a", "a"), PathOf("b"), true, nullptr, &replaced).Ok());
    EXPECT_FALSE(replaced);
    WriteFile("c", "c");
    ASSERT_TRUE(MoveItem(PathOf("b"), PathOf("c"), true, nullptr, &replaced).Ok());
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadFile("c"), "a");
    ASSERT_TRUE(Platform::CopyFileTo(PathOf("c"), PathOf("d"), true, &replaced).Ok());
    EXPECT_FALSE(replaced);
    ASSERT_TRUE(Platform::CopyFileTo(PathOf("c"), PathOf("d"), true, &replaced).Ok());
    EXPECT_TRUE(replaced);
}
