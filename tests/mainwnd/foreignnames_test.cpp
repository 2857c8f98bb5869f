// Files that came from other systems, renamed through the window on disk: names that are not
// UTF-8, "\" as a folder separator, 8-bit tag texts read by the user's locale, names stored
// decomposed, and rename-pairs files without a byte-order mark.

#include "engine/activitylog.h"
#include "filelist/exifsamples.h"
#include "mainwnd/recomputescheduler.h"
#include "platform/pathtext.h"
#include "support/localeenv.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Most tests here write files below a temporary folder, start the window on it, put criteria into
// the panels, click the rename button and then look at the disk; one takes its new names from an
// imported file instead. The fixture keeps paths as bytes for its own disk access, so a check does
// not depend on how a name turns into text. Work in the window runs behind the event loop, so each
// step waits for its result before the next begins. Message texts gather in `messages`, which the
// tests read to see what the window said.
constexpr int kCmdUndo = 32775;
constexpr int kCmdRefreshFiles = 32774;
constexpr int kCmdImportRenamePairs = 32839;
constexpr int kCmdCreateUndoBatchFile = 32850;
constexpr int kCmdExtractExifData = 32841;
constexpr int kCmdExtractId3Data = 32859;
constexpr int kCmdAllowFolderCreation = 32932;

class ForeignNamesTest : public MainWindowFixture
{
protected:
    // The base class goes first, then whatever is still in `files` is unlinked by its raw name. If
    // the folder is already gone, RawEntries gives an empty list and the loop does nothing. unlink
    // removes no folders, and its failure on one is ignored.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The temporary folder's own clean-up reaches no name that is not UTF-8.
        for (const QByteArray& name : RawEntries("files"))
            ::unlink(Bytes("files/" + name).constData());
    }

    // Call this after writing the files the first listing must show. The hook stores each message
    // text and answers Yes, so a question neither stops the test nor goes unseen.
    void StartHere()
    {
        StartOn(QStringList{folder}, QSize(1400, 900));
        dlg->Options().displayWarningMessage = 0;
        dlg->Options().displayConfirmationMessage = 0;
        dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
            messages << text;
            return MessageBoxFlags::kIdYes; // the folder question, "undo all?"
        });
    }

    /// The bytes of the path of `relative` below the test's folder.
    QByteArray Bytes(const QByteArray& relative) const
    {
        // Only the folder passes through QString. `relative` is appended as bytes, so a lone E9
        // reaches the system call unchanged.
        return Platform::PathBytes(PathOf(QString())) + '/' + relative;
    }
    bool Exists(const QByteArray& relative) const
    {
        // lstat does not follow links, so a dangling link counts as existing. Every error counts
        // as absent.
        struct stat info = {};
        return ::lstat(Bytes(relative).constData(), &info) == 0;
    }
    void WriteRaw(const QByteArray& relative, const QByteArray& content) const
    {
        // An ASSERT in a helper leaves only the helper: the test is marked as failed but its body
        // carries on.
        const int fd = ::open(Bytes(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    }
    QByteArray ReadRaw(const QByteArray& relative) const
    {
        // AutoCloseHandle gives the descriptor to QFile, which closes it on destruction. A file
        // that cannot be opened and an empty file both come back as an empty array.
        QFile file;
        const int fd = ::open(Bytes(relative).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return {};
        return file.readAll();
    }
    /// The names in the folder `relative`, as bytes, sorted.
    QList<QByteArray> RawEntries(const QByteArray& relative) const
    {
        QList<QByteArray> names;
        DIR* dir = ::opendir(Bytes(relative).constData());
        if (dir == nullptr)
            return names;
        while (const dirent* entry = ::readdir(dir)) {
            // The bytes are copied at once, because the next readdir may overwrite the entry.
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
        // readdir promises no order, so the names are sorted by byte to be comparable with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Puts `criteria` into the panels, selects every row and waits for the new name of `name`.
    void Compute(const KorvaneCriteria& criteria, const QString& name, const QString& newName)
    {
        // `name` is the name the row has now, used to find it. Every row is selected, so a
        // following ClickRename acts on the other files too, not just on the one waited for.
        dlg->SetCriteria(criteria);
        dlg->SelectAll();
        dlg->Recompute().Request();
        EXPECT_SOON_EQ(NewNameOf(name), newName);
    }
    void ClickRename() { QTest::mouseClick(Control<QPushButton>(1060), Qt::LeftButton); }
    // The first wait lets the list settle after the rename before undo is triggered. `undone`
    // looks at the disk, and the last wait makes sure the next step finds rows under their old
    // names.
    void UndoAndWait(const std::function<bool()>& undone)
    {
        WaitForListing();
        dlg->Command(kCmdUndo)->trigger();
        EXPECT_SOON(undone());
        WaitForListing();
    }
};

} // namespace

// E9 would open a three-byte UTF-8 sequence, but the "." after it (2E) is no continuation byte, so
// the name cannot be decoded as UTF-8.
TEST_F(ForeignNamesTest, ANameThatIsNotUtf8KeepsItsBytesThroughRenameLogUndoAndTheUndoScript)
{
    const QByteArray oldName("files/caf\xE9.txt");
    const QByteArray newName("files/x_caf\xE9.txt");
    WriteRaw(oldName, "the file");
    // A log in UTF-8 (it has the mark) gets the paths with their own bytes.
    const QString log = WriteFile(QStringLiteral("activity.log"), "\xEF\xBB\xBF");
    SetLogFilePath(log);
    // The log path outlives the window, so the guard resets it even when an ASSERT leaves the test
    // early.
    const auto forgetLog = qScopeGuard([] { ResetLogFilePathForTests(); });
    StartHere();
    dlg->Options().logActivity = 1;

    // The expected names are built from this text form, which must turn back into the same bytes
    // on renaming.
    const QString listed = Platform::PathText("caf\xE9.txt");
    ASSERT_EQ(Names(), QStringList{listed});
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.addPrefix = QStringLiteral("x_");
    Compute(criteria, listed, QStringLiteral("x_") + listed);
    ClickRename();
    EXPECT_SOON(Exists(newName));
    EXPECT_EQ(RawEntries("files"), QList<QByteArray>{"x_caf\xE9.txt"}) << messages.join(u'|').toStdString();
    EXPECT_EQ(ReadRaw(newName), QByteArray("the file"));
    // The old path is matched by its tail and the new one in full, both with the single byte E9
    // rather than the UTF-8 pair C3 A9.
    EXPECT_TRUE(ReadFile(QStringLiteral("activity.log")).contains("/files/caf\xE9.txt\" to \"" + Bytes(newName) + '"'))
        << ReadFile(QStringLiteral("activity.log")).toStdString();

    UndoAndWait([&] { return Exists(oldName); });
    EXPECT_EQ(RawEntries("files"), QList<QByteArray>{"caf\xE9.txt"});
    EXPECT_EQ(ReadRaw(oldName), QByteArray("the file"));

    // Renamed again, then put back by the undo script run with /bin/sh.
    Compute(criteria, listed, QStringLiteral("x_") + listed);
    ClickRename();
    EXPECT_SOON(Exists(newName));
    WaitForListing();
    const QString script = PathOf(QStringLiteral("undo.sh"));
    // The save dialog runs its own loop: it is answered from there.
    QTimer::singleShot(0, dlg.get(), [script] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* files = qobject_cast<QFileDialog*>(widget); files != nullptr && files->isVisible()) {
                files->setDirectory(QFileInfo(script).absolutePath());
                files->selectFile(QFileInfo(script).fileName());
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(files, "accept");
            }
        }
    });
    dlg->Command(kCmdCreateUndoBatchFile)->trigger();
    ASSERT_TRUE(QFileInfo::exists(script)) << messages.join(u'|').toStdString();
    // The new path comes first, because the script moves it back to the old one. Single quotes
    // make the shell take the bytes literally.
    EXPECT_TRUE(ReadFile(QStringLiteral("undo.sh")).contains("'" + Bytes(newName) + "' '" + Bytes(oldName) + "'"));
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {script});
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    EXPECT_EQ(RawEntries("files"), QList<QByteArray>{"caf\xE9.txt"});
    EXPECT_EQ(ReadRaw(oldName), QByteArray("the file"));
}

TEST_F(ForeignNamesTest, ABackslashMakesFoldersOnlyWithFolderCreationOn)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    StartHere();
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.addPrefix = QStringLiteral("sub\\");
    // With folder creation off the backslash stays in the computed name as an ordinary character;
    // it is refused only on renaming.
    Compute(criteria, QStringLiteral("a.txt"), QStringLiteral("sub\\a.txt"));
    ClickRename();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("一个或多个文件名包含无效字符。")))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(u'\\'));
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/sub"))));

    // Cleared so that the texts of the refused rename cannot satisfy the check on the folder
    // question below.
    messages.clear();
    dlg->Command(kCmdAllowFolderCreation)->trigger(); // asked, answered Yes
    ASSERT_EQ(dlg->Options().allowFolderCreation, 1);
    // No Compute here: switching the option on must itself recompute the row, turning "sub\a.txt"
    // into "sub/a.txt".
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("sub/a.txt"));
    ClickRename();
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/sub/a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))));
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("新的文件夹将作为重命名操作的一部分创建")))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("files/sub/a.txt")), QByteArray("a"));

    UndoAndWait([&] { return QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))); });
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/sub/a.txt"))));
}

// The literal is split after \xE1 because a hex escape swallows every hex digit that follows, and
// "c" is one.
TEST_F(ForeignNamesTest, TagTextsOfEightBitsAreReadInTheCodePageOfTheUsersLocale)
{
    // The same Latin-1 bytes as the artist of a song and as the maker of a photo.
    const QByteArray latin1("B\xE9la Kov\xE1"
                            "cs");
    Samples::TiffBuilder tiff;
    const int ifd0 = tiff.Directory();
    tiff.Ascii(ifd0, 0x010F, latin1);
    // `audio` is the number of filler bytes and so sets the size of both files. An ID3v1 tag is
    // the last block of a file, hence the filler stands before it; in the photo it follows the
    // image.
    const auto writeFiles = [&](int audio) {
        WriteFile(QStringLiteral("files/song.mp3"), QByteArray(audio, '\x55') + Samples::Id3v1("Title", latin1, "", 3));
        WriteFile(QStringLiteral("files/photo.jpg"),
                  Samples::Jpeg({Samples::ExifSection(tiff.Build())}) + QByteArray(audio, '\0'));
    };
    writeFiles(256);
    StartHere();
    dlg->Command(kCmdExtractExifData)->trigger();
    dlg->Command(kCmdExtractId3Data)->trigger();
    WaitForListing();

    // The 11 bytes give 11 characters in the first row but 9 in the second, where two pairs of
    // bytes merge.
    const struct
    {
        const char* locale;
        QString text;
    } rows[] = {
        {"en_US.UTF-8", QStringLiteral(u"Béla Kovács")},
        // The Chinese code page reads E9 6C and E1 63 as one character each.
        {"zh_CN.UTF-8", QStringLiteral(u"B閘a Kov醕s")},
    };
    int audio = 256;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        // Set before the refresh, so that the files are read again under this row's locale, and
        // dropped at the end of the pass.
        const CScopedLocaleEnv locale(row.locale);
        // Files read once keep their texts for the process (the user's locale does not change in
        // it): new contents make them be read again.
        writeFiles(++audio);
        dlg->Command(kCmdRefreshFiles)->trigger();
        WaitForListing();
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.nameEnabled = 1;
        // Removing the old stem leaves just the prefix and the extension. Each file fills one of
        // the two tags and the other adds nothing, so both get the same stem.
        criteria.nameMode = NameMode::Remove;
        criteria.addPrefix = QStringLiteral("%r%ma"); // the artist of a song, the maker of a photo
        Compute(criteria, QStringLiteral("song.mp3"), row.text + QStringLiteral(".mp3"));
        EXPECT_SOON_EQ(NewNameOf(QStringLiteral("photo.jpg")), row.text + QStringLiteral(".jpg"));
        ClickRename();
        EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/") + row.text + QStringLiteral(".mp3"))));
        EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("files/") + row.text + QStringLiteral(".jpg"))));
        // Both files must have their first names back, as the next pass writes and looks them up
        // under those names.
        UndoAndWait([&] {
            return QFileInfo::exists(PathOf(QStringLiteral("files/song.mp3"))) &&
                   QFileInfo::exists(PathOf(QStringLiteral("files/photo.jpg")));
        });
    }
}

// U+0301 and U+0308 are combining marks after a plain letter, while U+00E9 is one character. Both
// forms must end as the bare letter.
TEST_F(ForeignNamesTest, DecomposedAndComposedAccentsAreBothRemoved)
{
    WriteFile(QStringLiteral(u"files/Cafe\u0301.txt"), "decomposed");
    WriteFile(QStringLiteral(u"files/Cafe\u0301 Noe\u0308l.txt"), "two");
    WriteFile(QStringLiteral(u"files/Caf\u00E9 2.txt"), "composed");
    StartHere();
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.removeEnabled = 1;
    criteria.removeAccents = 1;
    Compute(criteria, QStringLiteral(u"Cafe\u0301.txt"), QStringLiteral("Cafe.txt"));
    EXPECT_EQ(NewNameOf(QStringLiteral(u"Caf\u00E9 2.txt")), QStringLiteral("Cafe 2.txt"));
    EXPECT_EQ(NewNameOf(QStringLiteral(u"Cafe\u0301 Noe\u0308l.txt")), QStringLiteral("Cafe Noel.txt"));
    ClickRename();
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/Cafe.txt"))));
    // In byte order a space (20) sorts before "." (2E), and "2" before "N", hence this sequence.
    EXPECT_EQ(RawEntries("files"), (QList<QByteArray>{"Cafe 2.txt", "Cafe Noel.txt", "Cafe.txt"}));
    EXPECT_EQ(ReadFile(QStringLiteral("files/Cafe.txt")), QByteArray("decomposed"));
    EXPECT_EQ(ReadFile(QStringLiteral("files/Cafe 2.txt")), QByteArray("composed"));
}

TEST_F(ForeignNamesTest, APairsFileOfLatin1BytesGivesItsNamesByteForCharacter)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    // The list lies outside `files`, so the folder's final contents are the renamed file alone.
    // Each line holds the old name, "|" and the new name.
    const QString pairs = WriteFile(QStringLiteral("pairs/list.txt"), "a.txt|Ren\xE9"
                                                                      "e.txt\r\n");
    // Not even a Chinese locale makes these bytes Chinese.
    const CScopedLocaleEnv locale("zh_CN.UTF-8");
    StartHere();
    // `pairs` is captured by value, since the handler is stored in the fixture and outlives this
    // statement. Any dialog that is not a file dialog is rejected.
    answerDialog = [pairs](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr)
            return int(QDialog::Rejected);
        files->setDirectory(QFileInfo(pairs).absolutePath());
        files->selectFile(QFileInfo(pairs).fileName());
        return int(QDialog::Accepted);
    };
    // The new names come from the imported file, so the rows only need selecting; no criteria are
    // set.
    dlg->Command(kCmdImportRenamePairs)->trigger();
    dlg->SelectAll();
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral(u"Ren\u00E9e.txt"));
    ClickRename();
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral(u"files/Ren\u00E9e.txt"))));
    // The byte E9 became the character U+00E9, which is written to disk as C3 A9 in UTF-8.
    EXPECT_EQ(RawEntries("files"), QList<QByteArray>{"Ren\xC3\xA9"
                                                     "e.txt"});
}
