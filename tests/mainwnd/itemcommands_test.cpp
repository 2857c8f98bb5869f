/*
 * Drives a main window through its numbered commands, child controls and public methods, and
 * checks the outcome in the list, on disk, in the status text and in the recorded messages. Most
 * tests call StartWith() to create items and wait for their listing, then Select() to choose rows
 * by name, then run a command. Message boxes and some dialogs are answered through fixture fields
 * that a test sets before the call that needs them. Modal windows and menus that block their
 * caller are handled by timers started beforehand. Listings and renames may finish later, so tests
 * wait for a visible result before they check further.
 */
#include "mainwnd/folderaccess.h"
#include "mainwnd/korvanedlg.h"

#include "app/syregkey.h"
#include "dialogs/gridviewerdlg.h"
#include "dialogs/jumptopath.h"
#include "dialogs/modalguard.h"
#include "dialogs/previewdlg.h"
#include "dialogs/renamecomplete.h"
#include "dialogs/warnrename.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/droppedfiles.h"
#include "filelist/ui/shelllistctrl.h"
#include "platform/settingsstore.h"
#include "support/mainwindowfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

/// Makes a folder unreadable for the object's life: by its mode; where the tests run as root (who
/// reads every folder whatever its mode), by acting as the user "nobody" meanwhile, with the folder
/// kept to its owner. `Ok()` is false when neither works here.
class UnreadableFolder
{
public:
    // Closes the folder, then proves it by trying to open it. The caller must check Ok(), since
    // the constructor doesn't throw or report failure in another way.
    UnreadableFolder(const QString& folder, const QString& root)
        : m_folder(QFile::encodeName(folder))
    {
        // Mode bits don't stop root, so a plain chmod to 0 would leave the folder readable there.
        // An ordinary user owns the folder and loses access through the mode alone.
        if (geteuid() != 0) {
            m_chmodded = chmod(m_folder.constData(), 0) == 0;
        } else {
            // The way down stays open to others; only the folder itself is closed.
            chmod(QFile::encodeName(root).constData(), 0711);
            // Both chmod calls come before seteuid(), because afterwards the process no longer has
            // the right to change modes on root's folders. Mode 0711 lets others pass through the
            // parent without listing it.
            chmod(m_folder.constData(), 0700);
            m_dropped = seteuid(kNobody) == 0;
        }
        // The attempt to open must fail with EACCES, so a missing folder or a bad path doesn't
        // count as unreadable. The stat() call shows that the way to the folder is still open and
        // only its contents are closed. It stands last in the condition because it could overwrite
        // errno before that is compared.
        struct stat info = {};
        const int fd = open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_ok = (m_chmodded || m_dropped) && fd < 0 && errno == EACCES && stat(m_folder.constData(), &info) == 0;
        if (fd >= 0)
            close(fd);
    }
    // Gives access back, so the object must be destroyed before a test reads the folder again. At
    // most one of the two flags is set. After the root branch the folder keeps mode 0700, which
    // its owner can read.
    ~UnreadableFolder()
    {
        // seteuid() changed only the effective user; the real user is still root, so switching
        // back is permitted.
        if (m_dropped)
            (void)seteuid(0);
        if (m_chmodded)
            chmod(m_folder.constData(), 0755);
    }
    // A copy's destructor would restore access while the first object is still meant to keep the
    // folder closed.
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;
    bool Ok() const { return m_ok; }

private:
    static constexpr uid_t kNobody = 65534;
    QByteArray m_folder;
    // These two flags record which method took effect, and the destructor undoes just that one.
    bool m_chmodded = false;
    bool m_dropped = false;
    bool m_ok = false;
};

// Reads a text value from the "Settings" section of the stored profile, so tests can check what
// the window saved and not only what it shows. The result is empty when the key cannot be opened.
QString ProfileString(const QString& name)
{
    CSYRegKey key;
    QString value;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Settings"))) == kRegSuccess)
        key.ReadText(name, value, 0xFFFFu);
    return value;
}

/// A main window made at set-up, started by StartWith() on the folder "files" with the items named.
class ItemCommandsTest : public MainWindowFixture
{
protected:
    /// Makes the items `names` in "files" (a name ending in '/' is a folder), starts the window on it
    /// and waits until it lists them all.
    void StartWith(const QStringList& names)
    {
        // The items are made before Start(), so the first listing finds them. The row count is
        // compared with names.size(), so the names must be distinct and "files" must hold nothing
        // else.
        for (const QString& name : names)
            name.endsWith(u'/') ? MakeDir(QStringLiteral("files/") + name)
                                : WriteFile(QStringLiteral("files/") + name, "x");
        dlg->Start({folder});
        dlg->show();
        // Both conditions are needed: the end of a listing alone doesn't show that the rows
        // arrived, and the right count alone could be reached while the listing still runs.
        EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing() && dlg->Model().rowCount() == names.size(), 10000);
        QCoreApplication::processEvents();
    }
    // Replaces the selection with the rows that now show these names. Rows are looked up at call
    // time, so call it again after rows have moved or gone. An unknown name ends this helper at
    // once but not the calling test.
    void Select(const QStringList& names)
    {
        QItemSelectionModel* selection = dlg->List()->selectionModel();
        selection->clearSelection();
        for (const QString& name : names) {
            const int row = RowOf(name);
            ASSERT_GE(row, 0) << name.toStdString();
            // The range spans every column, because selectedRows() reports a row only when it is
            // selected in full.
            selection->select(
                QItemSelection(dlg->Model().index(row, 0), dlg->Model().index(row, dlg->Model().columnCount() - 1)),
                QItemSelectionModel::Select);
        }
    }
    // Asks the file system and not the model, so a test can tell a row that left the list from a
    // file that left the folder.
    bool OnDisk(const QString& name) const { return QFileInfo::exists(folder + u'/' + name); }
};

} // namespace

TEST_F(ItemCommandsTest, CancelOnARemovalQuestionRemovesNothingAndTheQuestionComesBack)
{
    StartWith({"a.txt", "b.txt", "c.txt"});
    // The second pass relies on the first having removed nothing, as it selects the same rows
    // again.
    for (const bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk);
        Select({"a.txt", "b.txt"});
        answerBox = MessageBoxFlags::kIdCancel;
        // Clearing the record here makes the counts below belong to this pass: one question after
        // the first call, two after the second.
        messages.clear();
        EXPECT_EQ(dlg->RemoveSelectedItems(fromDisk), 0);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "c.txt"}));
        EXPECT_TRUE(OnDisk("a.txt") && OnDisk("b.txt"));
        // Cancelled, so asked again.
        EXPECT_EQ(dlg->RemoveSelectedItems(fromDisk), 0);
        EXPECT_EQ(messages.size(), 2);
    }

    // Confirmed once, the list-only question is not asked again in this run; the files stay.
    answerBox = MessageBoxFlags::kIdOk;
    messages.clear();
    Select({"a.txt"});
    EXPECT_EQ(dlg->RemoveSelectedItems(false), 1);
    Select({"b.txt"});
    EXPECT_EQ(dlg->RemoveSelectedItems(false), 1);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Names(), QStringList({"c.txt"}));
    EXPECT_TRUE(OnDisk("a.txt") && OnDisk("b.txt"));
    // Status part 0 counts the list: c.txt is the one row left, and the selection went with the
    // removed row b.txt.
    EXPECT_EQ(dlg->StatusText(0), QStringLiteral("1 个对象 (0 个选择)"));
}

TEST_F(ItemCommandsTest, RemovalFromDiskTrashesTheFilesAndKeepsAndReportsTheRest)
{
    StartWith({"a.txt", "b.txt", "gone.txt", "keep.txt", "sub/"});
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/gone.txt"))); // vanished since it was listed
    Select({"a.txt", "gone.txt", "b.txt", "sub"});
    // Four rows are selected and two are removed: a.txt and b.txt. The file of gone.txt no longer
    // exists and "sub" is a folder, so both stay listed and are reported.
    EXPECT_EQ(dlg->RemoveSelectedItems(true), 2);

    // Only the rows whose files went to the trash left the list.
    EXPECT_EQ(Names().size(), 3);
    for (const char* name : {"gone.txt", "keep.txt", "sub"})
        EXPECT_GE(RowOf(QString::fromLatin1(name)), 0) << name;
    EXPECT_FALSE(OnDisk("a.txt") || OnDisk("b.txt"));
    EXPECT_TRUE(OnDisk("keep.txt") && OnDisk("sub"));
    // This is the home trash of the freedesktop layout, where "files" holds the trashed items
    // under their names.
    const QDir trash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Trash/files"));
    EXPECT_TRUE(trash.exists(QStringLiteral("a.txt")) && trash.exists(QStringLiteral("b.txt")))
        << "moved to the trash, not deleted";

    // One question, then one report naming what was not removed.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("从列表和磁盘中删除选定的项目。")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("gone.txt")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("/sub")));
    EXPECT_FALSE(messages[1].contains(QStringLiteral("a.txt")));
}

TEST_F(ItemCommandsTest, ATypedNameThatLeavesTheFolderIsRefusedAndAnOrdinaryOneRenamesThatRowAlone)
{
    StartWith({"a.txt", "b.txt"});
    dlg->Options().displayConfirmationMessage = 0;
    // Made after the listing, so it is not a row. It has to exist: "sub/a.txt" would then be a
    // possible target, and the refusal must come from the name itself and not from a missing
    // folder.
    const QString sub = MakeDir(QStringLiteral("files/sub"));
    for (const QString& typed :
         {QStringLiteral("sub/a.txt"), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../a.txt")}) {
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        dlg->OnListEndLabelEdit(RowOf(QStringLiteral("a.txt")), typed);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(typed));
        EXPECT_TRUE(OnDisk("a.txt"));
        EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt"}));
    }
    // An empty folder shows that "sub/a.txt" was not carried out even though a message appeared.
    EXPECT_TRUE(QDir(sub).isEmpty());

    // With both rows selected, the typed name renames the edited row only.
    Select({"a.txt", "b.txt"});
    messages.clear();
    dlg->OnListEndLabelEdit(RowOf(QStringLiteral("a.txt")), QStringLiteral("c.txt"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(OnDisk("c.txt") && !OnDisk("a.txt") && OnDisk("b.txt"));
    EXPECT_GE(RowOf(QStringLiteral("c.txt")), 0);
}

TEST_F(ItemCommandsTest, JumpToAFolderTheTreeCannotSelectIsReportedNotClaimed)
{
    StartWith({"a.txt"});
    const QString target = MakeDir(QStringLiteral("elsewhere"));
    QString path;
    // The path is captured by reference, so the one answer serves both jumps: changing the
    // variable changes what the next dialog is given.
    answerDialog = [&path](QDialog& dialog) {
        static_cast<CJumpToPath&>(dialog).SetPath(path);
        return int(QDialog::Accepted);
    };
    path = PathOf(QStringLiteral("missing/folder"));
    dlg->Command(32795)->trigger();
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("无法跳转到 ") + path);

    path = target;
    dlg->Command(32795)->trigger();
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Jumped to ") + target);

    // With no answer set the dialog ends as cancelled, and the status must say so instead of
    // keeping the text of the last jump.
    answerDialog = nullptr;
    dlg->Command(32795)->trigger();
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("跳转到路径被取消"));
}

TEST_F(ItemCommandsTest, AFolderThatCannotBeReadIsSaidSoNotShownEmpty)
{
    StartWith({"a.txt", "locked/"});
    // Written while the folder is still open, so an empty list later cannot be mistaken for a
    // folder that really is empty.
    WriteFile(QStringLiteral("files/locked/inside.txt"), "x");
    const QString locked = folder + QStringLiteral("/locked");
    const QString said = QStringLiteral("无法读取文件夹：%1（没有读取权限）").arg(locked);
    // The lambda captures the fixture and not the window, so it also works on the window made
    // later in this test. A failed wait returns from the lambda only.
    const auto waitForListing = [this] {
        ASSERT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
        QCoreApplication::processEvents();
    };
    {
        // The inner block limits how long the folder stays closed. Its end restores access for the
        // last listing, and a skip inside it restores access as well, because leaving the test
        // runs the destructor.
        UnreadableFolder unreadable(locked, m_dir.path());
        if (!unreadable.Ok())
            GTEST_SKIP() << "no way to make a folder unreadable here";

        // The path bar.
        auto* path = dlg->findChild<QLineEdit*>(QStringLiteral("1288"));
        ASSERT_NE(path, nullptr);
        path->setText(locked);
        QTest::keyClick(path, Qt::Key_Return);
        waitForListing();
        EXPECT_EQ(dlg->StatusText(2), said);
        EXPECT_EQ(dlg->Model().rowCount(), 0);

        // Jump to Path, from another folder.
        dlg->StartFolderScan(folder);
        waitForListing();
        answerDialog = [&locked](QDialog& dialog) {
            static_cast<CJumpToPath&>(dialog).SetPath(locked);
            return int(QDialog::Accepted);
        };
        dlg->Command(32795)->trigger();
        waitForListing();
        EXPECT_EQ(dlg->StatusText(2), said);

        // The command line of a new start.
        dlg.reset();
        CreateWindow();
        dlg->Start({locked});
        dlg->show();
        waitForListing();
        EXPECT_EQ(dlg->StatusText(2), said);
    }
    // Readable again, the same folder lists its item.
    dlg->StartFolderScan(locked);
    waitForListing();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("inside.txt")});
}

TEST_F(ItemCommandsTest, ThePathBarListsTheFolderAsTypedEvenWhereTheTreeCannotReachIt)
{
    StartWith({"a.txt"});
    auto* path = dlg->findChild<QLineEdit*>(QStringLiteral("1288"));
    ASSERT_NE(path, nullptr);
    struct Case
    {
        const char* what;
        const char* folder;
    };
    // The tree read "files" before these were made, and it does not show hidden folders at all.
    for (const Case& c : {Case{"made after the start", "later"}, Case{"hidden", ".hidden"}}) {
        SCOPED_TRACE(c.what);
        const QString made = MakeDir(QStringLiteral("files/") + QLatin1String(c.folder));
        // The file gives each listing a result of its own: "inside.txt" cannot be left over from
        // "files", which holds a.txt.
        WriteFile(QStringLiteral("files/%1/inside.txt").arg(QLatin1String(c.folder)), "x");
        path->setText(made);
        QTest::keyClick(path, Qt::Key_Return);
        ASSERT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
        QCoreApplication::processEvents();
        EXPECT_EQ(Names(), QStringList{QStringLiteral("inside.txt")});
        // The path bar must keep the typed path even though the tree has no node to select for it.
        EXPECT_EQ(path->text(), made);
        // Goes back to the start folder so the second case also begins outside the folder it
        // types.
        dlg->StartFolderScan(folder);
        ASSERT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
    }
}

TEST_F(ItemCommandsTest, ANetworkFolderThatDoesNotAnswerIsGivenUpAfterTheTimeOut)
{
    StartWith({"a.txt"});
    const QString network = QStringLiteral("//server/share/photos");
    ASSERT_TRUE(CFolderAccess::IsNetworkPath(network));
    ASSERT_FALSE(CFolderAccess::IsNetworkPath(folder));

    // A check that hangs until the test lets it go (as a dead server does).
    auto release = std::make_shared<QSemaphore>();
    dlg->Folders().SetFolderCheck(
        [release](const QString&) {
            release->acquire();
            return true;
        },
        300);
    const QString before = dlg->StatusText(2);
    // The call returns false without waiting for the blocked check. The path stays in
    // DeferredPath() until an outcome is known, and the status text must not change before then.
    EXPECT_FALSE(dlg->SelectTreePath(network, false));
    EXPECT_EQ(dlg->Folders().DeferredPath(), network) << "deferred, the window not held";
    EXPECT_EQ(dlg->StatusText(2), before);

    QElapsedTimer clock;
    clock.start();
    // DeferredPath() becomes empty after a failure as well as after a success, so the status text
    // below is what tells them apart.
    ASSERT_SOON_WITH_TIMEOUT(dlg->Folders().DeferredPath().isEmpty(), 5000);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("无法访问文件夹：") + network);
    // A folder that was given up must not be remembered as the last one selected.
    EXPECT_TRUE(ProfileString(QStringLiteral("last_path_selected")).isEmpty());

    // A local folder behind a hanging check: given up as well, with the window's events running.
    bool timerRan = false;
    // CheckFolder() returns its answer directly, so it has to wait. The timer can fire during that
    // wait only if events are being processed; a blocking wait would leave timerRan false.
    QTimer::singleShot(150, [&timerRan] { timerRan = true; });
    clock.restart();
    EXPECT_FALSE(dlg->Folders().CheckFolder(folder));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(timerRan);
    // Each blocked check takes one permit and can then finish. Permits left over do no harm.
    release->release(8);

    // A server that answers: the folder is gone to and stored as the last one.
    dlg->Folders().SetFolderCheck([](const QString&) { return true; }, 300);
    // The return value is not used, since the outcome may arrive only when the deferred path has
    // been settled.
    dlg->SelectTreePath(network, true);
    ASSERT_SOON_WITH_TIMEOUT(dlg->Folders().DeferredPath().isEmpty(), 5000);
    EXPECT_EQ(ProfileString(QStringLiteral("last_path_selected")), network);
}

TEST_F(ItemCommandsTest, PreviewShowsTheSelectedRowsAndItsRenameButtonRenames)
{
    StartWith({"a.txt", "b.txt"});
    dlg->Options().displayWarningMessage = 0;
    dlg->Options().displayConfirmationMessage = 0;
    // Searching for "a" and replacing it with "x" turns a.txt into x.txt. The name b.txt has no
    // "a", so it stays the same and should not appear in the preview.
    QTest::keyClicks(dlg->findChild<QWidget*>(QStringLiteral("1029")), QStringLiteral("a"));
    QTest::keyClicks(dlg->findChild<QWidget*>(QStringLiteral("1030")), QStringLiteral("x"));
    dlg->Command(32772)->trigger();
    // The new name has to be worked out before the preview opens, or the preview could show the
    // old state.
    ASSERT_SOON_EQ(dlg->Model().GetItemNewName(RowOf(QStringLiteral("a.txt"))), QStringLiteral("x.txt"));

    QStringList cells;
    // Queued before the button is clicked, because that click doesn't return while the modal
    // preview is open. The timer fires in the dialog's own event loop, reads the cells and ends
    // the dialog.
    QTimer::singleShot(0, [&cells] {
        ASSERT_SOON(qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget()) != nullptr);
        auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
        for (int row = 0; row < preview->DataRowCount(); ++row)
            for (int column = 0; column < preview->ColumnCount(); ++column)
                cells << preview->CellText(row, column);
        preview->RenameButton()->click();
    });
    dlg->findChild<QPushButton*>(QStringLiteral("1345"))->click();
    // Three cells are one row of three columns: old name, new name and the kind of change. An
    // unchanged b.txt would have added three more.
    EXPECT_EQ(cells, QStringList({"a.txt", "x.txt", "名称更改"})) << "the rows that change";
    // Rename in the preview asks for the real run.
    ASSERT_SOON(OnDisk("x.txt"));
    EXPECT_TRUE(OnDisk("b.txt") && !OnDisk("a.txt"));
}

TEST_F(ItemCommandsTest, QuestionsARunSwitchesOffStayOffForTheNextRun)
{
    StartWith({"a.txt"});
    dlg->Options().displayWarningMessage = 1;
    dlg->Options().displayConfirmationMessage = 1;
    int warnings = 0;
    int completions = 0;
    // Each question of the run is the real dialog, answered "do not show again".
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* warning = qobject_cast<CWarnRename*>(modal)) {
            ++warnings;
            warning->ShowNextTimeBox()->click();
            warning->OkButton()->click();
        } else if (auto* completion = qobject_cast<CRenameComplete*>(modal)) {
            ++completions;
            completion->ShowNextTimeBox()->click();
            completion->OkButton()->click();
        }
    });
    answerer.start(10);
    // Works only with a single file, as it reads row 0. It waits for the new name before pressing
    // the button, so the run uses the text just typed and not the one before.
    auto renameTo = [this](const QString& name) {
        auto* replace = dlg->findChild<QLineEdit*>(QStringLiteral("1030"));
        replace->clear();
        QTest::keyClicks(replace, name);
        dlg->Command(32772)->trigger(); // select all
        ASSERT_SOON_EQ(dlg->Model().GetItemNewName(0), name + QStringLiteral(".txt"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1060")), Qt::LeftButton);
    };
    QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1029")), QStringLiteral("a"));
    renameTo(QStringLiteral("x"));
    ASSERT_SOON(OnDisk("x.txt"));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(completions, 1);
    // The ticks in the dialogs must reach the window's options, which the second run takes its
    // settings from.
    EXPECT_EQ(dlg->Options().displayWarningMessage, 0);
    EXPECT_EQ(dlg->Options().displayConfirmationMessage, 0);

    // The window hands the run what it kept: the next run asks nothing.
    auto* search = dlg->findChild<QLineEdit*>(QStringLiteral("1029"));
    // The file is now x.txt, so the search must change from "a" to "x"; otherwise the second run
    // would have nothing to rename.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("x"));
    renameTo(QStringLiteral("y"));
    ASSERT_SOON(OnDisk("y.txt"));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ItemCommandsTest, ItemCommandsActOnTheFirstSelectedRow)
{
    StartWith({"a.txt", "sub/"});
    Select({"sub", "a.txt"});
    dlg->Command(32933)->trigger();
    // The folder that holds the first selected item; for a folder, the one above it.
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls[0], QUrl::fromLocalFile(folder));
    EXPECT_TRUE(messages.isEmpty());

    // Makes the launcher report failure. It still records the address, so the count is now two,
    // and it must still be two after the command with no selection.
    launcher->open = false;
    dlg->Command(32933)->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("无法打开文件夹 ") + folder}));

    Select({});
    dlg->Command(32933)->trigger();
    EXPECT_EQ(launcher->urls.size(), 2) << "nothing selected: nothing opened";
}

TEST_F(ItemCommandsTest, RowsMoveAndSwapOnlyWithinTheList)
{
    StartWith({"a.txt", "b.txt", "c.txt"});
    Select({"a.txt"});
    dlg->Command(32917)->trigger(); // up from the top: nothing
    EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "c.txt"}));
    // The rows a, b, c become c, b, a: the ends change places. Shifting the others up would have
    // given b, c, a.
    dlg->Command(32918)->trigger(); // to the bottom: swapped with the last row
    EXPECT_EQ(Names(), QStringList({"c.txt", "b.txt", "a.txt"}));
    dlg->Command(32916)->trigger(); // down from the bottom: nothing
    EXPECT_EQ(Names(), QStringList({"c.txt", "b.txt", "a.txt"}));
    // The next moves need no new selection because the moved row stays selected. Its index is 2,
    // the last of three rows.
    EXPECT_EQ(dlg->List()->selectionModel()->selectedRows(), QModelIndexList({dlg->Model().index(2, 0)}))
        << "the selection follows the row";

    Select({"a.txt", "b.txt", "c.txt"});
    dlg->Command(32921)->trigger(); // three selected: no swap
    EXPECT_EQ(Names(), QStringList({"c.txt", "b.txt", "a.txt"}));
    // Rows 0 and 2 change places and the unselected b.txt stays between them, so c, b, a becomes
    // a, b, c.
    Select({"a.txt", "c.txt"});
    dlg->Command(32921)->trigger();
    EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "c.txt"}));
}

TEST_F(ItemCommandsTest, DroppedItemsAddToTheListOrWithCtrlReplaceIt)
{
    StartWith({"a.txt"});
    const QString one = WriteFile(QStringLiteral("other/one.txt"), "1");
    const QString two = WriteFile(QStringLiteral("other/two.txt"), "2");
    // This file is never dropped. Its absence from the lists below shows that dropping a file
    // doesn't bring in the others beside it.
    WriteFile(QStringLiteral("other/three.txt"), "3");
    const QString more = MakeDir(QStringLiteral("more"));
    WriteFile(QStringLiteral("more/m.txt"), "m");

    // The result counts the dropped paths that were taken, not the rows that were added.
    EXPECT_EQ(dlg->List()->DropPaths({one, two}, false), 2);
    EXPECT_EQ(Names(), QStringList({"a.txt", "one.txt", "two.txt"}));

    // Ctrl: the dropped items replace the list; a folder adds its items.
    EXPECT_EQ(dlg->List()->DropPaths({two, more}, true), 2);
    EXPECT_EQ(Names(), QStringList({"m.txt", "two.txt"}));

    // An item already listed is not listed twice, dropped alone or with its folder.
    EXPECT_EQ(dlg->List()->DropPaths({more, two}, false), 2);
    EXPECT_EQ(Names(), QStringList({"m.txt", "two.txt"}));

    // A drop whose last path cannot be taken still ends as a drop does: its items sorted in.
    EXPECT_EQ(dlg->List()->DropPaths({one, PathOf(QStringLiteral("other/gone.txt"))}, false), 1);
    EXPECT_EQ(Names(), QStringList({"m.txt", "one.txt", "two.txt"}));
}

TEST_F(ItemCommandsTest, TheTreeMenuCopiesTheFolderOrPutsItIntoNewLocation)
{
    StartWith({"a.txt"});
    const QString target = MakeDir(QStringLiteral("target"));
    QStringList copyItems;
    // Must be queued before OnTreeContextMenu(), which doesn't return while the menu is open.
    QTimer::singleShot(0, [&copyItems] {
        ASSERT_SOON(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QMenu* copy = menu->actions().value(0)->menu();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("剪贴板复制"));
        for (QAction* action : copy->actions())
            copyItems << action->objectName();
        // Saves a picture of the menu only when the environment variable is set; the checks don't
        // depend on it.
        if (const QString picture = qEnvironmentVariable("KORVANE_SCREENSHOT"); !picture.isEmpty())
            menu->grab().save(picture);
        // Triggers the first entry, which copies the path, then closes the menu so that the
        // blocked call can return.
        copy->actions().value(0)->trigger();
        menu->close();
    });
    dlg->OnTreeContextMenu(target, QPoint(50, 50));
    EXPECT_EQ(copyItems, QStringList({"32852", "32853"}));
    EXPECT_EQ(dlg->RightClickedFolder(), target);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), target);
    // Triggered after the menu has closed, so the command has to take its folder from what
    // RightClickedFolder() remembers.
    dlg->Command(32853)->trigger();
    EXPECT_EQ(dlg->Criteria().newLocationPath, target);
}

TEST_F(ItemCommandsTest, UpToParentListsTheFolderAboveAndDebugTracesTheFirstSelectedRow)
{
    StartWith({"a.txt", "b.txt"});
    Select({"b.txt", "a.txt"});
    EXPECT_FALSE(dlg->Command(32866)->isEnabled()) << "for one row only";
    Select({"b.txt"});
    ASSERT_TRUE(dlg->Command(32866)->isEnabled());
    dlg->Command(32866)->trigger();
    ASSERT_SOON(!messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("b.txt"))) << messages.last().toStdString();

    dlg->Command(32858)->trigger();
    const QString parent = QFileInfo(folder).absolutePath();
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Moved up to parent folder: ") + parent);
    // The parent holds "files" as an item, so a row of that name proves the parent was listed.
    // Checking only that no listing runs could succeed on the old list.
    ASSERT_SOON_WITH_TIMEOUT(!dlg->IsListing() && RowOf(QStringLiteral("files")) >= 0, 10000);
}

// The mount points are passed in, so the result doesn't depend on what is mounted on the machine,
// and no window is needed.
TEST(NetworkPathTest, SharesAndPathsOnNetworkMountsAreNetworkPaths)
{
    const QSet<QString> mounts = {QStringLiteral("/mnt/nas"), QStringLiteral("/home/me/remote")};
    const std::pair<const char*, bool> cases[] = {
        {"//server/share/photos", true},
        {"/mnt/nas", true},
        {"/mnt/nas/2024/", true},
        {"/home/me/remote/../remote/a", true},
        {"/mnt/nasty", false},
        {"/mnt", false},
        {"///server/share", false},
        {"/", false},
        {"", false},
        {"mnt/nas", false},
    };
    // A mount matches by whole path parts: "/mnt/nasty" merely begins with the same letters as
    // "/mnt/nas", and "/mnt" lies above it. The path with ".." resolves to "/home/me/remote/a" and
    // so is inside a mount. Two leading slashes mark a share, three do not.
    for (const auto& [path, network] : cases)
        EXPECT_EQ(CFolderAccess::IsNetworkPath(QString::fromUtf8(path), mounts), network) << path;
}

TEST_F(ItemCommandsTest, PropertiesAndExifOpenForTheFirstSelectedItem)
{
    StartWith({"a.txt", "b.txt"});
    // Selected in reverse on purpose: the title check for a.txt below shows that "first" means
    // first in the list, not first selected.
    Select({"b.txt", "a.txt"});
    for (const int command : {32934, 32935}) {
        SCOPED_TRACE(command);
        QString title;
        // Starts at -1 so that a viewer with no rows, which gives 0, differs from a viewer that
        // was never read.
        int rows = -1;
        bool guarded = false;
        // Reads the values while the dialog is open, because the guard count is back to 0 once the
        // command returns. Rejecting the dialog is what lets the command return.
        QTimer::singleShot(0, [&title, &rows, &guarded] {
            ASSERT_SOON(qobject_cast<CGridViewerDlg*>(QApplication::activeModalWidget()) != nullptr);
            auto* viewer = qobject_cast<CGridViewerDlg*>(QApplication::activeModalWidget());
            title = viewer->windowTitle();
            rows = viewer->DataRowCount();
            // The picture viewer and the detached window are disabled while it is open.
            guarded = CModalDialogGuard::Count() > 0;
            viewer->reject();
        });
        dlg->Command(command)->trigger();
        EXPECT_TRUE(guarded);
        EXPECT_EQ(CModalDialogGuard::Count(), 0);
        if (command == 32934) {
            EXPECT_GT(rows, 0) << "the file's properties";
        } else {
            EXPECT_TRUE(title.contains(QStringLiteral("a.txt"))) << title.toStdString();
            EXPECT_EQ(rows, 0) << "a file without EXIF data still opens the viewer";
        }
    }
}

TEST_F(ItemCommandsTest, TheListsKeysMoveAndRemoveRowsOnlyWhileTheListHasTheFocus)
{
    StartWith({"a.txt", "b.txt", "c.txt"});
    dlg->activateWindow();
    QApplication::setActiveWindow(dlg.get());
    dlg->List()->setFocus();
    // The keys act on rows only with the focus in the list, and focus may arrive late, so the test
    // waits for it before sending any.
    ASSERT_SOON(dlg->List()->hasFocus());
    Select({"a.txt"});
    // Moves a.txt one row down past b.txt. It stays selected, so the Delete below removes a.txt
    // without a new selection.
    QTest::keyClick(dlg->List(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Names(), QStringList({"b.txt", "a.txt", "c.txt"}));
    QTest::keyClick(dlg->List(), Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList({"b.txt", "c.txt"}));
    EXPECT_TRUE(OnDisk("a.txt"));

    // F2 edits a name only with exactly one row selected.
    Select({"b.txt", "c.txt"});
    QTest::keyClick(dlg->List(), Qt::Key_F2);
    EXPECT_EQ(dlg->List()->LabelEditor(), nullptr);
    Select({"c.txt"});
    QTest::keyClick(dlg->List(), Qt::Key_F2);
    ASSERT_NE(dlg->List()->LabelEditor(), nullptr);
    // Escape closes the editor without a rename, so c.txt is still the name of the row that is
    // selected next to nothing else.
    QTest::keyClick(dlg->List()->LabelEditor(), Qt::Key_Escape);
    EXPECT_EQ(dlg->List()->LabelEditor(), nullptr);

    // Delete typed into another control is that control's own key.
    Select({"b.txt"});
    QWidget* edit = dlg->findChild<QWidget*>(QStringLiteral("1029"));
    edit->setFocus();
    ASSERT_SOON(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList({"b.txt", "c.txt"}));
}

TEST_F(ItemCommandsTest, F2OpensTheEditorOfTheOneSelectedRowAndItsNameRenamesOnDisk)
{
    StartWith({"a.txt", "b.txt"});
    dlg->Options().displayConfirmationMessage = 0;
    Select({"a.txt", "b.txt"});
    dlg->Command(32907)->trigger();
    EXPECT_EQ(dlg->List()->LabelEditor(), nullptr) << "two rows selected: no editor";

    Select({"a.txt"});
    dlg->Command(32907)->trigger();
    // Stops the test here if no editor opened, since the next lines use the pointer.
    ASSERT_NE(dlg->List()->LabelEditor(), nullptr);
    dlg->List()->LabelEditor()->setText(QStringLiteral("c.txt"));
    // Return commits the typed name. The check waits because the rename may reach the disk only
    // later.
    QTest::keyClick(dlg->List()->LabelEditor(), Qt::Key_Return);
    ASSERT_SOON(OnDisk("c.txt"));
    EXPECT_FALSE(OnDisk("a.txt"));
    EXPECT_TRUE(OnDisk("b.txt"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ItemCommandsTest, RetainAutonumberCarriesTheNextNumberIntoTheNumberingPanel)
{
    StartWith({"a.txt", "b.txt"});
    dlg->Options().displayWarningMessage = 0;
    dlg->Options().displayConfirmationMessage = 0;
    dlg->Options().retainAutonumber = 1;
    auto* mode = dlg->findChild<QComboBox*>(QStringLiteral("1041"));
    ASSERT_NE(mode, nullptr);
    mode->setCurrentIndex(1); // prefix
    // Setting the index from code doesn't make a combo box emit activated(), which Qt keeps for a
    // choice made by the user, so the test emits it to stand for that choice.
    emit mode->activated(1);
    dlg->Command(32772)->trigger(); // select all
    // Waits until numbering has changed the new name; pressing the button sooner could start a run
    // with nothing to rename.
    ASSERT_SOON(dlg->Model().GetItemNewName(RowOf(QStringLiteral("a.txt"))) != QStringLiteral("a.txt"));
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1060")), Qt::LeftButton);
    ASSERT_SOON(!OnDisk("a.txt") && !OnDisk("b.txt"));
    // Two items numbered from 1: the next run starts at 3, and the panel shows it.
    EXPECT_EQ(dlg->Criteria().numberingStart, QStringLiteral("3"));
    // The stored criteria and the text field are checked separately, since either could be updated
    // without the other.
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("1047"))->text(), QStringLiteral("3"));
}
