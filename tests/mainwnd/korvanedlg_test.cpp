/*
 * Drives a whole main window through its controls, commands and public methods, and checks what a
 * user would see: new names in the list, criteria, status texts, message boxes, dialogs opened and
 * files on disk. The usual path is to write files, start the window on the folder, change criteria
 * or options, and wait for the computed names. Listing and computing finish through the event
 * loop, so a test waits for one result with an EXPECT_SOON form and then compares the rest
 * directly. Settings, paths and hooks that the start depends on are put in place before the window
 * is started.
 */
#include "mainwnd/korvanedlg.h"
#include "program/programservices.h"

#include "app/syregkey.h"
#include "app/ui/helppages.h"
#include "dialogs/changeattributes.h"
#include "dialogs/charactertranslations.h"
#include "dialogs/dialoglist.h"
#include "dialogs/pictureviewer.h"
#include "engine/favouritesfile.h"
#include "filelist/exifsamples.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/filelistdelegate.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/criteriabinding.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/recomputescheduler.h"
#include "platform/settingsstore.h"
#include "script/scriptengine.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"
#include "theme/xsplitterwnd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace
{

/// A main window made at set-up on a temporary folder; each test starts it.
using KorvaneDlgTest = MainWindowFixture;

/// Shuts the script engine down after the last test (nothing when no test started it), as the
/// program does at exit.
class ScriptEngineEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override { StopScriptEngine(); }
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here may. The variable
// exists to have the registration run during static initialisation, before the tests start; its
// value is not read.
[[maybe_unused]] ::testing::Environment* const g_scriptEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

} // namespace

// Follows a replacement from the two edit fields through the criteria to the New Name column, then
// checks that both a later edit and a lost selection are taken up by the shown names.
TEST_F(KorvaneDlgTest, TypingInReplaceShowsTheNewNamesOfTheSelectedRows)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    WriteFile(QStringLiteral("files/b.txt"), "b");
    StartOn({folder});
    ASSERT_EQ(dlg->Model().rowCount(), 2);

    QTest::keyClicks(Control<QLineEdit>(1029), QStringLiteral("a"));
    QTest::keyClicks(Control<QLineEdit>(1030), QStringLiteral("x"));
    // The criteria are compared without a wait, so they have to follow the typed keys directly.
    // The names further down come from a computation that runs later.
    EXPECT_EQ(dlg->Criteria().replaceText, QStringLiteral("a"));
    EXPECT_EQ(dlg->Criteria().replaceWith, QStringLiteral("x"));
    dlg->Command(32772)->trigger(); // select all
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("x.txt"));
    // Replacing "a" with "x" finds nothing in b.txt, so this selected row keeps its name. No wait
    // is needed, because the row belongs to the computation already awaited through a.txt.
    EXPECT_EQ(NewNameOf(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
    // One changed name among the selected rows is enough to enable this button, which the rename
    // tests below press to start the run.
    EXPECT_TRUE(Control<QPushButton>(1060)->isEnabled());
    EXPECT_EQ(dlg->StatusText(0), QStringLiteral("2 个对象 (2 个选择)"));

    // A later keystroke recomputes the shown names; deselecting drops them.
    QTest::keyClicks(Control<QLineEdit>(1030), QStringLiteral("y"));
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("xy.txt"));
    // With no selected row left nothing would be renamed, so a.txt shows its own name again and
    // the button goes grey, although the replacement text is still in the fields.
    dlg->Command(32773)->trigger(); // select none
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    EXPECT_FALSE(Control<QPushButton>(1060)->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // For looking at the window: KORVANE_SCREENSHOT=file.png saves what it shows.
    if (const QString picture = qEnvironmentVariable("KORVANE_SCREENSHOT"); !picture.isEmpty()) {
        dlg->resize(1500, 1000);
        // The selection was dropped above. Without selecting again the picture would show the list
        // without new names.
        dlg->Command(32772)->trigger();
        (void)QTest::qWaitFor([this] { return !dlg->Recompute().IsRunning() && !dlg->Recompute().IsQueued(); });
        dlg->grab().save(picture);
    }
}

// Runs a script over three selected rows and checks both its shared state and its error handling:
// a row that fails keeps its own name, and the rows after it are still computed.
TEST_F(KorvaneDlgTest, AScriptRenamesEverySelectedRowOfThePreview)
{
    ASSERT_TRUE(StartScriptEngine());
    WriteFile(QStringLiteral("files/a.txt"), "a");
    WriteFile(QStringLiteral("files/b.txt"), "b");
    WriteFile(QStringLiteral("files/c.txt"), "c");
    StartOn({folder});
    // Traced through the script: a finds n undefined, sets it to 1 and becomes A_1; b raises n to
    // 2 and then throws, so it stays b.txt; c raises n to 3 and becomes C_3. The failed row still
    // counts, because n changes before the throw.
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.javascriptRenaming = 1;
    // One row's error ends its own run only; the global lives through the recompute.
    criteria.script = QStringLiteral("var n = (typeof n == 'undefined') ? 1 : n + 1;\n"
                                     "if (name == 'b') throw 'no b';\n"
                                     "newName = name.toUpperCase() + '_' + n; true");
    dlg->SetCriteria(criteria);
    // The script libraries are not installed beside the tests: their command takes sugar.js out.
    ASSERT_EQ(dlg->Options().includeDateJs, 0);
    // The command switches the option off, which the assertion after it confirms. It has to come
    // before the selection, since the computation that follows would otherwise want the library.
    dlg->Command(32905)->trigger();
    ASSERT_EQ(dlg->Options().includeSugarJs, 0);
    // The answer is set before the selection asks for the computation, as the script error brings
    // up its box while the names are being computed.
    answerBox = MessageBoxFlags::kIdNo; // not tried again
    dlg->Command(32772)->trigger();     // select all
    // The wait is on the last row in the script's count. Once C_3 shows, the runs for a and b are
    // over too and can be compared directly.
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("c.txt")), QStringLiteral("C_3.txt"));
    EXPECT_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("A_1.txt"));
    EXPECT_EQ(NewNameOf(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
    // Exactly one box for three rows: the error of b was reported once, and neither a nor c added
    // one. The size is asserted because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no b"))) << messages[0].toStdString();
}

// Checks the warning given before a rename: which rows get the invalid colour, and what the status
// pane says about them. Each case sets an option, a selection and a fixed name, waits for the
// computation and then looks at all four rows.
TEST_F(KorvaneDlgTest, ThePreviewMarksNewNamesTheRunWouldRefuse)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "x.txt"})
        WriteFile(QStringLiteral("files/") + QLatin1String(name));
    StartOn({folder});
    ASSERT_EQ(dlg->Model().rowCount(), 4);
    // Clears first, so that a case does not inherit rows from the one before it. Whole rows are
    // selected, since selectedRows() counts a row only when all its columns are selected.
    const auto select = [this](const QStringList& names) {
        dlg->List()->clearSelection();
        for (const QString& name : names)
            dlg->List()->selectionModel()->select(dlg->Model().index(RowOf(name), 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // An empty name switches to Keep mode, so the rows keep their names. The wait needs both
    // conditions: a request that is still queued is not running yet, and the old names would be
    // read.
    const auto computeWithFixedName = [this](const QString& name) {
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.nameMode = name.isEmpty() ? NameMode::Keep : NameMode::Fixed;
        criteria.nameFixed = name;
        dlg->SetCriteria(criteria);
        EXPECT_SOON(!dlg->Recompute().IsQueued() && !dlg->Recompute().IsRunning());
    };
    // Asks the delegate which colour it would paint the New Name cell in, so the test covers what
    // is seen and not just a stored flag. The colour passed in is arbitrary; getting colourInvalid
    // back means the row is marked. A row without item data counts as unmarked, and the null test
    // keeps it from being dereferenced.
    const auto shownInvalid = [this](const QString& name) {
        const ListItemData* item = dlg->Model().ItemData(RowOf(name));
        const FileListDrawOptions& options = dlg->List()->DrawOptions();
        return item != nullptr &&
               FileListCellColour(*item, kColumnNewName, QColor(1, 2, 3), options) == options.colourInvalid;
    };

    struct Case
    {
        const char* what;
        QStringList selected;
        QString fixedName;
        int preventDuplicates;
        // The rows that must be marked. Each of the four files is compared with this list, so a
        // mark on a row outside it fails the case as well.
        QStringList invalid;
        // A part of the text expected in pane 2. Empty means that the pane must not carry the hint
        // that items will fail.
        QString status;
    };
    const QString longName(252, u'z'); // 256 bytes with ".txt"
    // In the second case a.txt would become x.txt while the unselected x.txt keeps its name; a.txt
    // alone is marked, because it is the row being renamed. The third case repeats the clash of
    // the first with preventDuplicates on: the run then numbers the names, so no row is marked.
    const std::vector<Case> cases = {
        {"two rows get one new name",
         {"a.txt", "b.txt"},
         "y",
         0,
         {"a.txt", "b.txt"},
         "2 个项目的新名称与列表中另一项目的名称相同"},
        {"a new name that a row keeps", {"a.txt"}, "x", 0, {"a.txt"}, "1 个项目的新名称与列表中另一项目的名称相同"},
        {"the run numbers duplicates", {"a.txt", "b.txt"}, "y", 1, {}, ""},
        {"a new name over 255 bytes", {"c.txt"}, longName, 0, {"c.txt"}, "1 个项目的新名称超过 255 字节"},
        {"names that stay", {"a.txt", "b.txt"}, "", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The option is written before the computation is asked for, because it decides whether
        // equal names count as a clash.
        dlg->Options().preventDuplicates = c.preventDuplicates;
        select(c.selected);
        computeWithFixedName(c.fixedName);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "x.txt"})
            EXPECT_EQ(shownInvalid(QLatin1String(name)), c.invalid.contains(QLatin1String(name))) << name;
        if (c.status.isEmpty())
            EXPECT_FALSE(dlg->StatusText(2).contains(QStringLiteral("重命名时这些项目会失败")))
                << dlg->StatusText(2).toStdString();
        else
            EXPECT_TRUE(dlg->StatusText(2).contains(c.status)) << dlg->StatusText(2).toStdString();
    }
}

// Switches EXIF reading on and off while a photo and a text file are selected. The prefix made
// from the taken date has to come and go with the option, with no refresh by the user and no loss
// of selection.
TEST_F(KorvaneDlgTest, TakenDatesFollowTheExifOptionWithoutARefresh)
{
    // Builds a small JPEG in memory whose EXIF section holds one date. The date sits in the second
    // directory, which can be reached only through the link from the first, so the reader has to
    // follow that link.
    Samples::TiffBuilder tiff;
    const int ifd0 = tiff.Directory();
    const int exif = tiff.Directory();
    tiff.Link(ifd0, 0x8769, {exif});
    tiff.Ascii(exif, 0x9003, "2020:06:07 08:09:10");
    const QByteArray photo = Samples::Jpeg({Samples::ExifSection(tiff.Build())});
    WriteFile(QStringLiteral("files/photo.jpg"), photo);
    // Has the same date as photo.jpg but is not selected, so it must keep its name in both steps.
    // note.txt is selected and has no date to read.
    WriteFile(QStringLiteral("files/other.jpg"), photo);
    WriteFile(QStringLiteral("files/note.txt"), "x");
    StartOn({folder});
    ASSERT_EQ(dlg->Options().extractExifData, 0);
    for (const char* name : {"photo.jpg", "note.txt"})
        dlg->List()->selectionModel()->select(dlg->Model().index(RowOf(QLatin1String(name)), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.autoDateMode = AffixMode::Prefix;
    criteria.autoDateType = AutoDateType::TakenOriginal;
    dlg->SetCriteria(criteria);
    // Both halves are needed: the option makes the files be read again, and the names are computed
    // from what was read.
    const auto settled = [this] {
        return !dlg->IsListing() && !dlg->Recompute().IsQueued() && !dlg->Recompute().IsRunning();
    };
    EXPECT_SOON(settled());
    // Nothing was read: no date, and none made up.
    EXPECT_EQ(NewNameOf(QStringLiteral("photo.jpg")), QStringLiteral("photo.jpg"));

    struct Step
    {
        const char* what;
        const char* photoName;
    };
    // The date 2020:06:07 becomes 070620, that is day, month and two-digit year, placed in front
    // of the name. With the option off again the date must go, not linger from the first step.
    for (const Step& step : {Step{"EXIF on", "070620photo.jpg"}, Step{"EXIF off", "photo.jpg"}}) {
        SCOPED_TRACE(step.what);
        // One command serves both steps, since it turns the option over: the first trigger
        // switches it on, the second off.
        dlg->Command(32841)->trigger();
        // Waits for the effect to begin, by a listing or by the finished name. Going straight to
        // settled() could find the window idle before the files are read again.
        EXPECT_SOON_WITH_TIMEOUT(
            dlg->IsListing() || NewNameOf(QStringLiteral("photo.jpg")) == QLatin1String(step.photoName), 5000);
        EXPECT_SOON(settled() && NewNameOf(QStringLiteral("photo.jpg")) == QLatin1String(step.photoName));
        // Compared once more as an equality, so that a failure prints the name that was found.
        EXPECT_EQ(NewNameOf(QStringLiteral("photo.jpg")), QLatin1String(step.photoName));
        // The rows read again keep their selection; the others stay as they were.
        QItemSelectionModel* selection = dlg->List()->selectionModel();
        EXPECT_TRUE(selection->isRowSelected(RowOf(QStringLiteral("photo.jpg")), {}));
        EXPECT_TRUE(selection->isRowSelected(RowOf(QStringLiteral("note.txt")), {}));
        EXPECT_FALSE(selection->isRowSelected(RowOf(QStringLiteral("other.jpg")), {}));
        EXPECT_EQ(NewNameOf(QStringLiteral("other.jpg")), QStringLiteral("other.jpg"));
    }
    // No box may send the user to the F5 key, because the option is meant to take effect by
    // itself.
    EXPECT_FALSE(messages.join(u'|').contains(QStringLiteral("F5"))) << messages.join(u'|').toStdString();
}

// Takes one replacement all the way to the disk and back: the button renames a.txt to x.txt, and
// Ctrl+Z in the list restores it.
TEST_F(KorvaneDlgTest, RenameAndUndoOnDisk)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    WriteFile(QStringLiteral("files/b.txt"), "b");
    StartOn({folder});
    dlg->Options().displayWarningMessage = 0;
    dlg->Options().displayConfirmationMessage = 0;
    // Takes the place of the fixture's hook but keeps recording to messages. Each box is answered
    // Yes, so no question can stop the rename or the undo.
    dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
        messages << text;
        return MessageBoxFlags::kIdYes; // "undo all?" is answered Yes
    });

    QTest::keyClicks(Control<QLineEdit>(1029), QStringLiteral("a"));
    QTest::keyClicks(Control<QLineEdit>(1030), QStringLiteral("x"));
    dlg->Command(32772)->trigger();
    // The button is pressed after the new name is shown, so the run starts from finished names.
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("x.txt"));
    QTest::mouseClick(Control<QPushButton>(1060), Qt::LeftButton);
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/x.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))));
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("files/b.txt"))));
    // Lets the listing after the rename end first, so that the undo key reaches a list at rest.
    WaitForListing();

    QTest::keyClick(dlg->List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/x.txt"))));
    // Existence alone would also hold for a newly made empty file; the content shows that the old
    // one was moved back.
    EXPECT_EQ(ReadFile(QStringLiteral("files/a.txt")), QByteArray("a")) << "the same file came back";
}

// Renumbering files onto their own names (f1 -> f2, f2 -> f3, f3 -> f4) with Overwrite Target
// Files on: every file ends under the name the list showed, none is replaced, and Undo brings
// each back.
TEST_F(KorvaneDlgTest, RenumberingOntoItsOwnNamesWithOverwriteLosesNothing)
{
    // Each file holds its own original name as content. After the run the content tells which file
    // ended up where, even though the names overlap.
    for (const char* name : {"f1.txt", "f2.txt", "f3.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name), name);
    StartOn({folder});
    dlg->Options().displayWarningMessage = 0;
    dlg->Options().displayConfirmationMessage = 0;
    // With overwriting allowed, renaming f1 to f2 while the old f2 is still there would destroy
    // it. The test therefore depends on the run treating targets that are themselves about to be
    // renamed differently from files outside it.
    dlg->Options().overwriteTargetFiles = 1;
    dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
        messages << text;
        return MessageBoxFlags::kIdYes; // the overwrite warning, "undo all?"
    });
    // A fixed "f" with a number appended, starting at 2 in steps of 1: the three rows get f2, f3
    // and f4. Each new name but the last belongs to another file of the same run.
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.nameEnabled = 1;
    criteria.nameMode = NameMode::Fixed;
    criteria.nameFixed = QStringLiteral("f");
    criteria.numberingEnabled = 1;
    criteria.numberingMode = NumberingMode::Suffix;
    criteria.numberingStart = QStringLiteral("2");
    criteria.numberingIncrement = QStringLiteral("1");
    dlg->Binding().SetValue(criteria);
    dlg->SelectAll();
    // Asked for by hand once criteria and selection are both in place, so the names are computed
    // from the final state of each.
    dlg->Recompute().Request();
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("f3.txt")), QStringLiteral("f4.txt"));
    EXPECT_EQ(NewNameOf(QStringLiteral("f1.txt")), QStringLiteral("f2.txt"));

    QTest::mouseClick(Control<QPushButton>(1060), Qt::LeftButton);
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/f4.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/f1.txt"))));
    // Every content has moved up by one: f2.txt holds "f1.txt", f3.txt holds "f2.txt" and f4.txt
    // holds "f3.txt". An overwritten file would show as a content that turns up nowhere.
    EXPECT_EQ(ReadFile(QStringLiteral("files/f2.txt")), QByteArray("f1.txt"));
    EXPECT_EQ(ReadFile(QStringLiteral("files/f3.txt")), QByteArray("f2.txt"));
    EXPECT_EQ(ReadFile(QStringLiteral("files/f4.txt")), QByteArray("f3.txt"));
    // Hidden files are counted too, so a temporary name left behind by the run would make it more
    // than three, and a lost file fewer.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
    WaitForListing();

    QTest::keyClick(dlg->List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/f1.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/f4.txt"))));
    // After the undo each name holds its own text again. This is stricter than checking that the
    // names exist, which they would also do with contents exchanged.
    for (const char* name : {"f1.txt", "f2.txt", "f3.txt"})
        EXPECT_EQ(ReadFile(QStringLiteral("files/") + QString::fromLatin1(name)), QByteArray(name));
}

// Checks that requests are merged: three changes made in a row cost one computation, and that one
// uses the last value.
TEST_F(KorvaneDlgTest, CriteriaChangesDuringOneComputationGiveOneMore)
{
    WriteFile(QStringLiteral("files/a.txt"));
    StartOn({folder});
    dlg->SelectAll();
    // Handles what the selection has posted before the count is read, so that this work is kept
    // apart from the three changes below.
    QCoreApplication::processEvents();
    const int before = dlg->Recompute().RunCount();
    // Several changes before the window is free: one computation.
    for (const char* text : {"a", "ab", "abc"}) {
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.addSuffix = QString::fromLatin1(text);
        dlg->Binding().SetValue(criteria);
        // No event is processed between the turns of this loop, so the second and third requests
        // arrive while the first is still waiting.
        dlg->Recompute().Request();
    }
    // Waiting for the count alone would miss a surplus computation that comes later. The count is
    // therefore compared again once nothing is running or queued.
    EXPECT_SOON_EQ(dlg->Recompute().RunCount(), before + 1);
    (void)QTest::qWaitFor([this] { return !dlg->Recompute().IsRunning() && !dlg->Recompute().IsQueued(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->Recompute().RunCount(), before + 1);
    // The suffix "abc" on "a" gives "aabc". A computation that had taken the first value would
    // show "aa.txt".
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("aabc.txt"));
}

// The button 1350 turns automatic computing over. While it is off, typing changes the criteria but
// not the shown names; switching it on has to catch up without another keystroke.
TEST_F(KorvaneDlgTest, WithAutoRefreshOffTypingComputesNothingUntilItIsOnAgain)
{
    WriteFile(QStringLiteral("files/a.txt"));
    StartOn({folder});
    dlg->SelectAll();
    Control<QPushButton>(1350)->click(); // off
    ASSERT_FALSE(dlg->IsAutoRefresh());
    QTest::keyClicks(Control<QLineEdit>(1039), QStringLiteral("p_"));
    // Gives a computation the chance to run before the name is compared; without this the check
    // would pass merely because no event had been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    Control<QPushButton>(1350)->click(); // on again: the names follow
    EXPECT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("p_a.txt"));

    // Reset with Auto Refresh off computes the reset names at once and leaves Auto Refresh off.
    Control<QPushButton>(1350)->click();
    Control<QPushButton>(1059)->click();
    // Compared without a wait, because Reset has to finish the computation inside the click. Up to
    // then the row showed p_a.txt, so the old name proves that it was computed.
    EXPECT_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    EXPECT_FALSE(dlg->IsAutoRefresh());
    EXPECT_TRUE(dlg->Criteria().addPrefix.isEmpty());
}

// Issues five commands while a listing is running. Each has to be refused with the same message
// and leave the window as it was.
TEST_F(KorvaneDlgTest, CommandsThatChangeTheListWaitForTheListing)
{
    for (int i = 0; i < 50; ++i)
        WriteFile(QStringLiteral("files/f%1.txt").arg(i));
    StartOn({folder});
    dlg->StartFolderScan(folder); // the listing runs until the event loop takes its rows in
    ASSERT_TRUE(dlg->IsListing());
    const int listSize = dlg->ListSizeState();
    // These calls are made back to back without returning to the event loop, so the listing cannot
    // finish between them and each one meets the busy state.
    dlg->SelectAll();
    dlg->OnClearList();
    dlg->OnExpandList();
    dlg->OnToggleFolderTree();
    dlg->OnRename();
    EXPECT_EQ(messages, QStringList(5, QStringLiteral("请等待扫描完成。")));
    EXPECT_EQ(dlg->ListSizeState(), listSize);
    WaitForListing();
    // Refused means dropped, not postponed: after the listing ends the rows have been neither
    // cleared nor selected.
    EXPECT_EQ(dlg->Model().rowCount(), 50);
    EXPECT_EQ(dlg->List()->selectionModel()->selectedRows().size(), 0);
}

// Checks that a folder asked for during a listing is not lost, and that of several waiting
// requests the latest one is listed.
TEST_F(KorvaneDlgTest, AFolderAskedForDuringALongListingIsListedWhenItStops)
{
    // A second request used to wait for the listing in a nested event loop, and a third one that
    // came meanwhile was dropped: the list then showed the second folder, the tree the third.
    for (int i = 0; i < 3000; ++i)
        WriteFile(QStringLiteral("files/long/%1.txt").arg(i));
    WriteFile(QStringLiteral("files/second/b.txt"));
    WriteFile(QStringLiteral("files/third/c1.txt"));
    WriteFile(QStringLiteral("files/third/c2.txt"));
    const QString longFolder = PathOf(QStringLiteral("files/long"));
    const QString second = PathOf(QStringLiteral("files/second"));
    const QString third = PathOf(QStringLiteral("files/third"));
    StartOn({folder});

    struct Case
    {
        const char* label;
        QStringList requests; // made while the long listing runs, the later ones from the event loop
        QString listed;
        QStringList names;
    };
    // In the second case second is asked for directly and third follows from a timer. The list
    // must end with c1.txt and c2.txt, so the waiting request is replaced by the newer one.
    const Case cases[] = {
        {"one request", {second}, second, {"b.txt"}},
        {"a request while another waits", {second, third}, third, {"c1.txt", "c2.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dlg->StartFolderScan(longFolder);
        // The case means something only while the long folder is still being listed; 3000 files
        // make sure that the next requests arrive in time.
        ASSERT_TRUE(dlg->IsListing());
        // Starts at 1, since the first request is made directly below. The timers are set before
        // that call, so they would fire even inside an event loop it might run. With the window as
        // context object, they are dropped if it is destroyed.
        for (qsizetype i = 1; i < c.requests.size(); ++i)
            QTimer::singleShot(0, dlg.get(), [this, path = c.requests[i]] { dlg->StartFolderScan(path); });
        dlg->StartFolderScan(c.requests.first());
        // The names belong to the condition because the window may be idle for a moment between
        // giving up the long folder and finishing the next one. The long timeout allows for the
        // many files.
        EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing() && SortedNames() == c.names, 20000);
        EXPECT_EQ(SortedNames(), c.names);
        // Comparing QFileInfo objects compares the places they refer to, so a different spelling
        // of the same path does not fail the test.
        EXPECT_EQ(QFileInfo(dlg->Model().CurrentFolder()), QFileInfo(c.listed));
    }
}

// Covers three panes of the status bar (counts, folder, active options) and the labels that tell
// whether a special feature is set up.
TEST_F(KorvaneDlgTest, StatusPanesSayWhatIsThere)
{
    WriteFile(QStringLiteral("files/a.txt"));
    WriteFile(QStringLiteral("files/b.txt"));
    WriteFile(QStringLiteral("files/c.txt"));
    StartOn({folder});
    EXPECT_EQ(dlg->StatusText(0), QStringLiteral("3 个对象 (0 个选择)"));
    EXPECT_EQ(dlg->StatusText(2), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(dlg->StatusText(3), QString());

    struct Case
    {
        int link;
        const char* extensions;
        int prevent;
        const char* shown;
    };
    // The first case has extensions but the link option off, so they are not shown. The second
    // joins both parts without a space. In the third the link option is on with an empty list,
    // which counts as nothing to link.
    const Case cases[] = {{0, "jpg>xmp", 1, "[PD]"}, {1, "jpg>xmp", 1, "[LE: jpg>xmp][PD]"}, {1, "", 0, ""}};
    for (const Case& c : cases) {
        dlg->Options().linkFilesByExtension = c.link;
        dlg->Options().linkedExtensions = QString::fromLatin1(c.extensions);
        dlg->Options().preventDuplicates = c.prevent;
        // The options are written straight into the structure, which tells nobody; the pane
        // changes when this is called.
        dlg->UpdateStatusIndicators();
        EXPECT_EQ(dlg->StatusText(3), QString::fromLatin1(c.shown));
    }

    EXPECT_EQ(Control<QLabel>(1314)->text(), QStringLiteral("未设置"));
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.script = QStringLiteral("newName = name;");
    dlg->SetCriteria(criteria);
    // The script text alone makes the feature ready: this test does not switch javascriptRenaming
    // on. The label for the attributes stays unset, so the features are judged separately.
    EXPECT_EQ(Control<QLabel>(1314)->text(), QStringLiteral("就绪"));
    EXPECT_EQ(Control<QLabel>(1324)->text(), QStringLiteral("未设置"));
}

TEST_F(KorvaneDlgTest, AClickOnAFeaturesTitleIconCaptionOrStatusOpensItsDialog)
{
    StartOn({folder});
    // From size state 1 this call leads back to 0, where the panels are shown. Invisible labels
    // could not be clicked like a user would.
    if (dlg->ListSizeState() != 0)
        dlg->OnExpandList(); // the whole band, Special with it
    ASSERT_EQ(dlg->ListSizeState(), 0);
    struct Feature
    {
        std::vector<int> labels; // title, icon, "状态:", status
        const char* dialog;
    };
    const Feature features[] = {
        {{1299, 1320, 1302, 1324}, "CChangeAttributes"},
        {{1303, 1319, 1306, 1322}, "CChangeTimestamp"},
        {{1307, 1315, 1310, 1325}, "CCharacterTranslations"},
        {{1311, 1318, 1326, 1314}, "CJavaScriptDialog"},
    };
    for (const Feature& feature : features) {
        for (const int id : feature.labels) {
            SCOPED_TRACE(id);
            auto* label = Control<QLabel>(id);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            // A label without text is the icon. It needs a picture, and enough width not to cut it
            // off.
            if (label->text().isEmpty()) {
                EXPECT_FALSE(label->pixmap().isNull()) << "the feature's icon shows";
                EXPECT_GE(label->width(), label->pixmap().width());
            }
            // Emptied before each click, so the comparison demands exactly one dialog, opened by
            // this label.
            dialogs.clear();
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
            EXPECT_EQ(dialogs, QStringList{QString::fromLatin1(feature.dialog)});
        }
    }
}

// Goes through the life of a special feature's check box: cancelled, set by its dialog, then
// cleared. Afterwards the translation dialog's text and the help button are tried on the same
// window.
TEST_F(KorvaneDlgTest, ASpecialBoxFollowsWhatItsDialogLeaves)
{
    StartOn({folder});
    QCheckBox* attributes = Control<QCheckBox>(1294);
    QTest::mouseClick(attributes, Qt::LeftButton); // nothing set: the dialog opens, and is cancelled
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("CChangeAttributes")});
    // The click itself would tick the box. After a cancelled dialog with nothing set it has to be
    // taken back, in the control as well as in the criteria.
    EXPECT_FALSE(attributes->isChecked());
    EXPECT_EQ(dlg->Criteria().changeAttributes, 0);
    EXPECT_EQ(Control<QLabel>(1324)->text(), QStringLiteral("未设置"));

    // Plays the user's part when a dialog opens. The cast is unchecked, so this answer may be in
    // force only while the attributes dialog is the one opened.
    answerDialog = [](QDialog& dialog) {
        static_cast<CChangeAttributes&>(dialog).SetFlags(0x1);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(attributes, Qt::LeftButton);
    EXPECT_TRUE(attributes->isChecked());
    EXPECT_EQ(dlg->Criteria().changeAttributes, 1);
    EXPECT_NE(dlg->Criteria().attributeChangeFlags, 0u);
    EXPECT_EQ(Control<QLabel>(1324)->text(), QStringLiteral("就绪"));
    EXPECT_TRUE(IsPanelActive(dlg->Criteria(), PanelId::Special));

    // A set feature's box is ticked and cleared without a dialog.
    QTest::mouseClick(attributes, Qt::LeftButton);
    EXPECT_FALSE(attributes->isChecked());
    // The first click was cancelled and the second accepted; the third added no dialog, because
    // the flags were already set.
    EXPECT_EQ(dialogs.size(), 2);

    // The character translations: one pair per line, split at the first "=".
    answerDialog = [](QDialog& dialog) {
        static_cast<CCharacterTranslations&>(dialog).SetText(QStringLiteral("a=b\r\n\r\nx\r\n=x\r\nä=ae\r\n"));
        return int(QDialog::Accepted);
    };
    dlg->Command(32861)->trigger();
    // The five lines, one of them blank, leave three entries. The size is asserted first because
    // index 2 is read below; that entry also shows that one character may be replaced by two.
    ASSERT_EQ(dlg->Criteria().translations.size(), 3);
    EXPECT_EQ(dlg->Criteria().translations[0].from, QStringLiteral("a"));
    EXPECT_EQ(dlg->Criteria().translations[2].to, QStringLiteral("ae"));
    // Storing a list of translations also switches the feature on; the test does not tick a box
    // for it.
    EXPECT_EQ(dlg->Criteria().characterTranslation, 1);
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Character Translations settings stored"));

    // The help button opens the renaming options' page (in the desktop's browser, here a recorder).
    QStringList pages;
    SetHelpCacheFolder(PathOf(QStringLiteral("help")));
    // The recorder writes to the local list by reference. It is taken out again before the test
    // ends, or a later help request would write to a list that no longer exists.
    SetHelpPageOpener([&pages](const QUrl& page) {
        pages << page.fileName();
        return true;
    });
    Control<QPushButton>(1316)->click();
    SetHelpPageOpener({});
    SetHelpCacheFolder({});
    EXPECT_EQ(pages, QStringList{QStringLiteral("allrenamingoptions.htm")});
}

// Changes the order in the dialog and then puts it back. An order that equals the default is
// stored as empty text with the switch off, so "changed" can be told from the criteria alone.
TEST_F(KorvaneDlgTest, TheCriteriaOrderDialogStoresAnOrderOtherThanTheDefault)
{
    StartOn({folder});
    QStringList shown;
    answerDialog = [&shown](QDialog& dialog) {
        auto& list = static_cast<CDialogList&>(dialog);
        // Copied before the swap, so that the checks see the rows as the window handed them over.
        shown = list.rows;
        list.rows.swapItemsAt(1, 3); // Replace (3) before RegEx (1), the name segment first
        return int(QDialog::Accepted);
    };
    dlg->Command(32963)->trigger();
    // One row for the name segment and eleven for the numbered criteria. As the segment is row 0,
    // row n holds criterion n by default, and swapping rows 1 and 3 gives 3,2,1,4 and so on.
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown.first(), QStringLiteral("[名称字段]"));
    EXPECT_EQ(dlg->Criteria().criteriaOrderText, QStringLiteral("3,2,1,4,5,6,7,8,9,10,11"));
    EXPECT_EQ(dlg->Criteria().changeCriteriaOrder, 1);
    // The caption shows the place in the order, not the criterion's own number: Replace is
    // criterion 3 and now comes first.
    EXPECT_EQ(Control<QGroupBox>(PanelId::Replace)->title(), QStringLiteral("替换 (1)"));

    answerDialog = [](QDialog& dialog) {
        auto& list = static_cast<CDialogList&>(dialog);
        list.rows = list.resetRows;
        return int(QDialog::Accepted);
    };
    dlg->Command(32963)->trigger(); // the default order: nothing is stored, the box clears
    EXPECT_TRUE(dlg->Criteria().criteriaOrderText.isEmpty());
    EXPECT_EQ(dlg->Criteria().changeCriteriaOrder, 0);
    EXPECT_EQ(Control<QLabel>(1327)->text(), QStringLiteral("未设置"));
}

// Choosing a date type whose data is not being read brings up a hint naming the option to switch
// on. The test counts the boxes after each choice to see which of them remind.
TEST_F(KorvaneDlgTest, AnAutoDateTypeTheListingDoesNotReadIsPointedOut)
{
    StartOn({folder});
    auto* type = Control<QComboBox>(1093);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the signal
    // is sent by hand. This also lets the same index be chosen twice.
    const auto choose = [type](int index) {
        type->setCurrentIndex(index);
        emit type->activated(index);
    };
    choose(6); // "拍摄(原始时间)" without EXIF extraction
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("提取 Exif 数据")));
    // Chosen again, the same type reminds again; the panel's other lists do not.
    choose(6);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("提取 Exif 数据")));
    auto* format = Control<QComboBox>(1068); // the date format
    format->setCurrentIndex(1);
    emit format->activated(1);
    EXPECT_EQ(messages.size(), 2);
    choose(11); // "项目日期"
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("提取 Windows 文件属性")));
    // With the option on, the type at index 7 needs no hint. Neither this choice nor the next may
    // add a box, so the count stays at three.
    dlg->Options().extractExifData = 1;
    choose(7);
    choose(10); // "当前" needs nothing
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(dlg->Criteria().autoDateType, AutoDateType::Now) << "the choice stays";
}

// Checks that a panel's highlight follows the criteria at once, in both directions, and that one
// option switches the highlighting off.
TEST_F(KorvaneDlgTest, ActivePanelsAreHighlighted)
{
    StartOn({folder});
    const auto lit = [this](int id) { return Control<CPanelBox>(id)->IsHighlighted(); };
    EXPECT_FALSE(lit(PanelId::Replace));
    QTest::keyClicks(Control<QLineEdit>(1029), QStringLiteral("a"));
    EXPECT_TRUE(lit(PanelId::Replace));
    Control<QCheckBox>(1144)->click(); // the enable box off: not active
    EXPECT_FALSE(lit(PanelId::Replace));

    // Filters count as highlighted when they differ from the defaults, though they are never "active".
    Control<QCheckBox>(1055)->click();
    EXPECT_TRUE(lit(PanelId::Filters));
    EXPECT_FALSE(IsPanelActive(dlg->Criteria(), PanelId::Filters));
    // The changed filter can set off a new listing; it has to end before the test goes on typing.
    WaitForListing();

    dlg->Options().highlightActiveCriteria = 0;
    QTest::keyClicks(Control<QLineEdit>(1039), QStringLiteral("p"));
    // The Add panel has a prefix now and would be lit; the option set just before keeps it dark.
    EXPECT_FALSE(lit(PanelId::Add));
}

// Hands the window two files from another folder. It has to change to that folder, list all of it
// and select just the files named.
TEST_F(KorvaneDlgTest, HandedOverPathsAreListedAndSelected)
{
    MakeDir(QStringLiteral("other"));
    const QString x = WriteFile(QStringLiteral("other/x.txt"));
    const QString y = WriteFile(QStringLiteral("other/y.txt"));
    WriteFile(QStringLiteral("other/z.txt"));
    StartOn({folder});
    // One argument carries the list: a prefix, then the full paths divided by "|".
    dlg->OnHandOver({QStringLiteral("/here:") + x + u'|' + y});
    WaitForListing();
    // All three files are listed although two were handed over; z.txt shows that the folder is
    // read and not merely the given paths.
    EXPECT_SOON_EQ(dlg->Model().rowCount(), 3);
    QStringList selected;
    for (const QModelIndex& index : dlg->List()->selectionModel()->selectedRows())
        selected << dlg->Model().GetItemName(index.row());
    // The order of selectedRows() is not fixed, so the names are sorted before they are compared.
    selected.sort();
    EXPECT_EQ(selected, (QStringList{QStringLiteral("x.txt"), QStringLiteral("y.txt")}));
}

// Each clipboard line is taken as the beginning of a name. The line "IMG" also selects img_2.jpg,
// so letter case does not count.
TEST_F(KorvaneDlgTest, SelectingFromTheClipboardTakesEveryRowStartingWithALine)
{
    for (const char* name : {"IMG_1.jpg", "img_2.jpg", "DSC_3.jpg", "other.txt"})
        WriteFile(QStringLiteral("files/") + QLatin1String(name));
    StartOn({folder});
    // The text ends with a line break, which leaves an empty piece after it. Every name starts
    // with an empty text, so other.txt staying unselected shows that this piece is passed over.
    QGuiApplication::clipboard()->setText(QStringLiteral("IMG\r\nDSC\r\n"));
    dlg->Command(32845)->trigger();
    QStringList selected;
    for (const QModelIndex& index : dlg->List()->selectionModel()->selectedRows())
        selected << dlg->Model().GetItemName(index.row());
    selected.sort();
    EXPECT_EQ(selected,
              (QStringList{QStringLiteral("DSC_3.jpg"), QStringLiteral("IMG_1.jpg"), QStringLiteral("img_2.jpg")}));
}

// A table of small changes to the default criteria, each with the answer expected from the
// engine's test. The window is not started, since setting criteria and reading them back needs no
// listing.
TEST_F(KorvaneDlgTest, APanelIsActiveOnlyWhenItHasAnEffect)
{
    struct Case
    {
        const char* what;
        int panel;
        // Applied to fresh default criteria, so a case holds nothing but its own change.
        std::function<void(KorvaneCriteria&)> set;
        bool active;
    };
    // Some values look set but do nothing: a segment end of "00" counts as zero, copying the first
    // 0 characters moves nothing, and a crop mode without crop text has nothing to look for. Text
    // that is not a number, such as "-" or "a", does count as active.
    const Case cases[] = {
        {"segment 0 and empty", PanelId::NameSegment, [](auto& c) { c.segmentTo.clear(); }, false},
        {"segment lone minus", PanelId::NameSegment, [](auto& c) { c.segmentFrom = QStringLiteral("-"); }, true},
        {"segment letters", PanelId::NameSegment, [](auto& c) { c.segmentFrom = QStringLiteral("a"); }, true},
        {"segment 00", PanelId::NameSegment, [](auto& c) { c.segmentTo = QStringLiteral("00"); }, false},
        {"segment 3", PanelId::NameSegment, [](auto& c) { c.segmentTo = QStringLiteral("3"); }, true},
        {"segment off", PanelId::NameSegment,
         [](auto& c) {
             c.segmentTo = QStringLiteral("3");
             c.nameSegmentEnabled = 0;
         },
         false},
        {"copy first 0", PanelId::MoveCopy,
         [](auto& c) {
             c.moveCopySource = MoveCopySource::CopyFirst;
             c.moveCopyNumber = QStringLiteral("0");
         },
         false},
        {"copy first 2", PanelId::MoveCopy,
         [](auto& c) {
             c.moveCopySource = MoveCopySource::CopyFirst;
             c.moveCopyNumber = QStringLiteral("2");
         },
         true},
        {"leading dots only", PanelId::Remove, [](auto& c) { c.removeLeadDots = LeadingDots::One; }, true},
        {"crop mode only", PanelId::Remove, [](auto& c) { c.removeCropMode = CropMode::After; }, false},
        {"regex text, box off", PanelId::RegEx,
         [](auto& c) {
             c.regexMatch = QStringLiteral("x");
             c.regexEnabled = 0;
         },
         false},
        {"new location", PanelId::NewLocation, [](auto& c) { c.newLocationPath = QStringLiteral("/tmp/"); }, true},
        {"special box", PanelId::Special, [](auto& c) { c.javascriptRenaming = 1; }, true},
        {"filters never", PanelId::Filters, [](auto& c) { c.filterFiles = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KorvaneCriteria criteria;
        c.set(criteria);
        dlg->SetCriteria(criteria);
        // Reads the criteria back from the window and not from the local copy, so a value lost on
        // its way through the controls would show here.
        EXPECT_EQ(IsPanelActive(dlg->Criteria(), c.panel), c.active);
        // The window colours exactly the panels the engine counts as active (the Filters' frame
        // follows their own "changed" test instead).
        if (c.panel != PanelId::Filters) {
            EXPECT_EQ(Control<CPanelBox>(c.panel)->IsHighlighted(), c.active);
        }
    }
}

// Stores a splitter position far to the right of any width the window will have, and checks that
// the restored one leaves room for both sides.
TEST_F(KorvaneDlgTest, ARestoredSplitterStaysInsideTheWindow)
{
    // Written and closed before the window starts, because the stored position is taken over at
    // the start.
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Main Window")), kRegSuccess);
    ASSERT_EQ(key.WriteDword(QStringLiteral("Splitter Left"), 5000), kRegSuccess);
    key.Close();
    StartOn({folder});
    const CxSplitterWnd* bar = dlg->findChild<CxSplitterWnd*>(QStringLiteral("1014"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->x(), 0);
    EXPECT_LT(bar->geometry().right(), bar->parentWidget()->width());
    EXPECT_GT(dlg->List()->width(), 0) << "the list keeps room";
    // QRect::right() is the last column inside the rectangle, x + width - 1. A list that reaches
    // the edge of its parent therefore ends at the parent's width minus 1.
    EXPECT_EQ(dlg->List()->geometry().right(), bar->parentWidget()->width() - 1);
}

// The number in a caption is the panel's place in the current order, and it has to change when
// criteria with another order are set.
TEST_F(KorvaneDlgTest, PanelCaptionsShowTheirPlaceInTheOrder)
{
    StartOn({folder});
    const auto title = [this](int id) { return Control<QGroupBox>(id)->title(); };
    EXPECT_EQ(title(PanelId::Case), QStringLiteral("大小写 (4)"));
    EXPECT_EQ(title(PanelId::FolderName), QStringLiteral("附加文件夹名称 (9)"));
    KorvaneCriteria criteria = dlg->Criteria();
    // Read from the left, criterion 3 takes place 1, criterion 1 place 2 and criterion 2 place 3,
    // which gives the three captions below.
    criteria.criteriaOrderText = QStringLiteral("3,1,2,4,5,6,7,8,9,10,11");
    criteria.changeCriteriaOrder = 1;
    dlg->SetCriteria(criteria);
    EXPECT_EQ(title(PanelId::Replace), QStringLiteral("替换 (1)"));
    EXPECT_EQ(title(PanelId::RegEx), QStringLiteral("正则表达式 (2)"));
    EXPECT_EQ(title(PanelId::Name), QStringLiteral("名称 (3)"));
    // Three of the eleven numbers do not make an order. The default is used although
    // changeCriteriaOrder is still 1, and Replace goes back to place 3.
    criteria.criteriaOrderText = QStringLiteral("3,1,2"); // not an order: the program's own
    dlg->SetCriteria(criteria);
    EXPECT_EQ(title(PanelId::Replace), QStringLiteral("替换 (3)"));
}

// Runs the three commands that take rows out of the list one after another, each on what the one
// before has left.
TEST_F(KorvaneDlgTest, ListCommandsKeepTheRowsTheyShould)
{
    for (const char* name : {"a1.txt", "a2.txt", "b1.txt", "b2.txt"})
        WriteFile(QStringLiteral("files/") + QLatin1String(name));
    StartOn({folder});
    const auto names = [this] {
        QStringList list;
        for (int row = 0; row < dlg->Model().rowCount(); ++row)
            list << dlg->Model().GetItemName(row);
        list.sort();
        return list;
    };
    // Only affected, nothing selected: every row is computed and those that change stay.
    QTest::keyClicks(Control<QLineEdit>(1029), QStringLiteral("a"));
    // An empty replacement turns a1.txt into 1.txt and a2.txt into 2.txt, while the b files do not
    // change and leave the list. The names are read without a wait, so the command has to compute
    // them before it returns.
    dlg->Command(32914)->trigger();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a1.txt"), QStringLiteral("a2.txt")}));

    // Clear unselected keeps the selection.
    dlg->List()->selectRow(0);
    // Remembered by name, since the row numbers shift once the other rows are gone.
    const QString kept = dlg->Model().GetItemName(0);
    dlg->Command(32950)->trigger();
    EXPECT_EQ(names(), QStringList{kept});
    dlg->Command(32913)->trigger(); // clear all
    EXPECT_EQ(dlg->Model().rowCount(), 0);
    EXPECT_EQ(dlg->StatusText(0), QStringLiteral("0 个对象 (0 个选择)"));
}

// Starts a window with /reset and answers its question. A stored Auto Refresh of 0 tells the
// outcomes apart: kept after No, back to on after Yes.
TEST_F(KorvaneDlgTest, ResetAnsweredNoKeepsTheStoredSettings)
{
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Settings")), kRegSuccess);
    ASSERT_EQ(key.WriteDword(QStringLiteral("AutoRefresh"), 0), kRegSuccess);
    key.Close();
    // No has to come first. Yes removes the stored value, and a No after it would find the
    // default, whatever the window had done.
    for (const int reply : {MessageBoxFlags::kIdNo, MessageBoxFlags::kIdYes}) {
        SCOPED_TRACE(reply);
        CKorvaneDlg window(ProgramSessionServices());
        window.SetSettingsPath(PathOf(QStringLiteral("config/Korvane.ini")));
        // Set before Start, because the question is asked during the start.
        window.SetMessageBoxHook([reply](const QString&, unsigned) { return reply; });
        window.Start({QStringLiteral("/reset")});
        EXPECT_EQ(window.IsAutoRefresh(), reply == MessageBoxFlags::kIdYes);
        // The window lives for one turn of the loop; its listing is allowed to finish before it is
        // destroyed.
        EXPECT_SOON_WITH_TIMEOUT(!window.IsListing(), 10000);
    }
}

// By default QDialog closes on Escape and presses its default button on Enter. Here the keys must
// do neither, whether the focus is in an edit field, in the list or on the window itself.
TEST_F(KorvaneDlgTest, EnterAndEscapeNeverCloseTheWindow)
{
    StartOn({folder});
    for (QWidget* target : {static_cast<QWidget*>(Control<QLineEdit>(1029)), static_cast<QWidget*>(dlg->List()),
                            static_cast<QWidget*>(dlg.get())}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    // A nonzero result would mean the dialog had been accepted. Rejecting leaves 0 as well, so
    // closing by Escape is covered by the visibility check before this.
    EXPECT_EQ(dlg->result(), 0);
}

// A font step takes effect at the next start. The commands therefore count from the step this run
// began with, not from the value last stored.
TEST_F(KorvaneDlgTest, FontCommandsStoreTheNextRunsStepFromThisRunsStep)
{
    StartOn({folder});
    const auto stored = [] {
        CSYRegKey key;
        // A start value outside the steps tested here, so a value that was not read cannot pass
        // for a stored step.
        int value = -100;
        key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Settings"));
        key.ReadDword(QStringLiteral("font_z"), value);
        return value;
    };
    for (int i = 0; i < 3; ++i) {
        dlg->Command(32925)->trigger(); // larger: the step of this run + 1, every time
        EXPECT_EQ(stored(), 1);
    }
    // One step below this run's 0, so -1 is stored. Counting from the stored 1 would have given 0.
    dlg->Command(32927)->trigger();
    EXPECT_EQ(stored(), -1);
    EXPECT_FALSE(dlg->Command(32926)->isEnabled()) << "this run's step is already 0";
    // Three larger and one smaller: each command shows the restart notice, also when the stored
    // value stays the same.
    EXPECT_EQ(messages.size(), 4);
    EXPECT_EQ(messages.last(), QStringLiteral("请重新启动 Korvane 以应用新的字体大小。"));
}

// The viewer follows the selection as long as it is a single item. With two items selected it gets
// an empty path, not the first or the last of them.
TEST_F(KorvaneDlgTest, ThePictureViewerIsGivenTheOneSelectedItem)
{
    const QString a = WriteFile(QStringLiteral("files/a.jpg"));
    WriteFile(QStringLiteral("files/b.jpg"));
    StartOn({folder});
    auto* viewer = dlg->findChild<CPictureViewer*>();
    ASSERT_NE(viewer, nullptr);
    dlg->List()->selectRow(RowOf(QStringLiteral("a.jpg")));
    EXPECT_SOON_EQ(viewer->Path(), QFileInfo(a).absoluteFilePath());
    dlg->SelectAll();
    EXPECT_SOON_EQ(viewer->Path(), QString());
}

// Steps the list through its sizes, numbered 0 normal, 1 expanded and 2 maximised, and compares
// the heights that result.
TEST_F(KorvaneDlgTest, TheListHasThreeSizes)
{
    // Tall enough for the whole band from its first showing: the list starts at its normal size.
    dlg->Start({folder});
    dlg->resize(1400, 1000);
    dlg->show();
    WaitForListing();
    // A new size is laid out through posted events; without handling them the height from before
    // the change would be read.
    const auto listHeight = [this] {
        QCoreApplication::processEvents();
        return dlg->List()->height();
    };
    const int normal = listHeight();
    dlg->OnExpandList();
    EXPECT_EQ(dlg->ListSizeState(), 1);
    const int expanded = listHeight();
    dlg->OnExpandList();
    EXPECT_EQ(dlg->ListSizeState(), 0);
    EXPECT_EQ(listHeight(), normal);
    dlg->OnMaximizeList();
    EXPECT_EQ(dlg->ListSizeState(), 2);
    const int maximised = listHeight();
    // Heights are compared by order and not by fixed numbers, which would depend on font and
    // style.
    EXPECT_LT(normal, expanded);
    EXPECT_LT(expanded, maximised);
    EXPECT_FALSE(Control<QWidget>(1298)->isVisible());
    EXPECT_FALSE(Control<QWidget>(1008)->isVisible());
    // The toggle goes round from 2 to 0, then to 1 and to 2 again, unlike OnExpandList, which went
    // back and forth between 0 and 1 above.
    dlg->ToggleMaximisedList(); // maximised -> normal
    EXPECT_EQ(dlg->ListSizeState(), 0);
    EXPECT_TRUE(Control<QWidget>(1008)->isVisible());
    dlg->ToggleMaximisedList();
    EXPECT_EQ(dlg->ListSizeState(), 1);
    dlg->ToggleMaximisedList();
    EXPECT_EQ(dlg->ListSizeState(), 2);
}

// Controls and commands are found by their number as object name, which is how the other tests
// reach them. The check works on a window that was not started, so all of them have to be made
// with the window.
TEST_F(KorvaneDlgTest, EveryNumberedControlAndCommandCarriesItsId)
{
    const int controls[] = {1000, 1001, 1014, 1008, 1009, 1021, 1022, 1024, 1176, 1025, 1065, 1088, 1026, 1080,
                            1051, 1131, 1183, 1298, 1010, 1011, 1019, 1029, 1030, 1163, 1035, 1099, 1157, 1061,
                            1039, 1077, 1040, 1105, 1221, 1047, 1222, 1020, 1052, 1207, 1353, 1058, 1161, 1184,
                            1194, 1294, 1300, 1327, 1060, 1345, 1059, 1160, 1350, 1288, 1289, 1268, 1257, 1332};
    for (const int id : controls)
        EXPECT_NE(dlg->findChild<QWidget*>(QString::number(id)), nullptr) << id;
    for (const int id : {57600, 57601, 57603, 57604, 32772, 32773, 32860, 32913, 32774, 32775, 32837, 32828, 32867})
        EXPECT_NE(dlg->findChild<QAction*>(QString::number(id)), nullptr) << id;
    EXPECT_EQ(Control<QWidget>(1008)->property("title").toString(), QStringLiteral("正则表达式 (1)"));
    EXPECT_EQ(Control<QPushButton>(1060)->text(), QStringLiteral("重命名"));
}

// The combo boxes of the panels compute their own size and put off making their popup. The test
// holds them to the sizes of a plain QComboBox and checks when the popup appears.
TEST_F(KorvaneDlgTest, CriteriaListBoxesFitFourCharactersAndMakeTheirListWhenOpened)
{
    // The popup's class is private to Qt, so it is recognised by its class name among the children
    // of the box.
    const auto popupOf = [](const QComboBox* combo) {
        for (const QObject* child : combo->children())
            if (child->inherits("QComboBoxPrivateContainer"))
                return true;
        return false;
    };
    const QList<CCriteriaComboBox*> boxes = dlg->findChildren<CCriteriaComboBox*>();
    // Also makes sure that the loop has something to check and that front() below is not called on
    // an empty list.
    ASSERT_GE(boxes.size(), 10);
    for (CCriteriaComboBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(popupOf(box));
        // The toolkit's own box of that size, with the same font, style and items.
        QComboBox reference;
        // Style, font, items and minimum length all enter into the size, so each is copied before
        // the hints are compared.
        reference.setStyle(box->style());
        reference.setFont(box->font());
        for (int i = 0; i < box->count(); ++i)
            reference.addItem(box->itemText(i));
        reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        reference.setMinimumContentsLength(box->minimumContentsLength());
        EXPECT_EQ(box->sizeHint(), reference.sizeHint());
        EXPECT_EQ(box->minimumSizeHint(), reference.minimumSizeHint());
    }
    CCriteriaComboBox* box = boxes.front();
    QFont larger = box->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    // Taken before the font changes. A size remembered from the old font would come out the same
    // afterwards and fail the comparison.
    const int narrower = box->sizeHint().width();
    box->setFont(larger);
    EXPECT_GT(box->sizeHint().width(), narrower);
    box->showPopup();
    EXPECT_TRUE(popupOf(box));
    box->hidePopup();
}

// Closing the window writes the settings file. The second half makes writing impossible and checks
// that the user is told once, however often saving is tried.
TEST_F(KorvaneDlgTest, OptionsAreWrittenAtExitAndAFailedWriteIsReportedOnce)
{
    StartOn({folder});
    dlg->Options().logActivity = 1;
    dlg->close();
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("config/Korvane.ini"))));
    EXPECT_TRUE(messages.isEmpty());

    // A settings folder that cannot be made: the failure is told, once.
    WriteFile(QStringLiteral("blocker"), "not a folder");
    // The folder in the settings path is an ordinary file, so it can be neither created nor
    // entered. Both calls return false, so the caller learns of each failure, while the box
    // appears for the first alone.
    CKorvaneDlg other(ProgramSessionServices());
    QStringList otherMessages;
    other.SetMessageBoxHook([&otherMessages](const QString& text, unsigned) {
        otherMessages << text;
        return MessageBoxFlags::kIdOk;
    });
    other.SetSettingsPath(PathOf(QStringLiteral("blocker/Korvane.ini")));
    EXPECT_FALSE(other.SaveSettings());
    EXPECT_FALSE(other.SaveSettings());
    EXPECT_EQ(otherMessages.size(), 1);
}

// Saves the same favourites under two names and passes each on the command line. The suffix
// decides whether the file is loaded, and its letter case does not matter.
TEST_F(KorvaneDlgTest, AFavouritesFileOnTheCommandLineNeedsTheKvnSuffix)
{
    KorvaneCriteria saved;
    saved.addPrefix = QStringLiteral("前");
    for (const char* name : {"fav.KVN", "fav.txt"}) {
        SCOPED_TRACE(name);
        const QString path = PathOf(QString::fromLatin1(name));
        ASSERT_TRUE(CFavouritesFile::Save(path, saved, QString()).Ok());
        CKorvaneDlg window(ProgramSessionServices());
        window.SetSettingsPath(PathOf(QStringLiteral("config/Korvane.ini")));
        window.SetMessageBoxHook([](const QString&, unsigned) { return MessageBoxFlags::kIdOk; });
        window.Start({path});
        // fav.txt has the same valid content, so an empty prefix there shows that it was passed
        // over because of its name.
        EXPECT_EQ(window.Criteria().addPrefix,
                  QString::fromLatin1(name) == QLatin1String("fav.KVN") ? QStringLiteral("前") : QString());
        EXPECT_SOON_WITH_TIMEOUT(!window.IsListing(), 10000);
    }
}

// Reset does not restore every default: some switches keep their value. The test changes both
// kinds, presses the button and compares the complete criteria.
TEST_F(KorvaneDlgTest, ResetPutsEveryPanelBackKeepsWhatThePanelsKeepAndListsAgainForChangedFilters)
{
    WriteFile(QStringLiteral("files/a.txt"));
    WriteFile(QStringLiteral("files/b.jpg"));
    StartOn({folder});
    QLineEdit* mask = Control<QLineEdit>(1052);
    mask->clear();
    QTest::keyClicks(mask, QStringLiteral("*.txt"));
    // Typed keys alone do not emit editingFinished, which comes with Enter or loss of focus. It is
    // sent by hand so that the mask is applied and the folder listed again.
    emit mask->editingFinished();
    EXPECT_SOON_EQ(Names(), QStringList{QStringLiteral("a.txt")});

    // Starts from the window's current criteria, so the typed mask stays in them; the assertion
    // after SetCriteria relies on that.
    KorvaneCriteria changed = dlg->Criteria();
    changed.addPrefix = QStringLiteral("p_");
    changed.removeCropMode = CropMode::After;
    changed.removeCropText = QStringLiteral("-");
    changed.extensionEnabled = 0;
    changed.extensionMode = ExtensionMode::Upper;
    changed.segmentTo = QStringLiteral("3");
    changed.newLocationPath = PathOf(QStringLiteral("out/"));
    changed.changeAttributes = 1;
    changed.attributeChangeFlags = 5;
    dlg->SetCriteria(changed);
    ASSERT_EQ(dlg->Criteria().filterMask, QStringLiteral("*.txt"));

    Control<QPushButton>(1059)->click();
    // Three values survive: the crop mode, the switched-off extension box and the attribute flags.
    // Their partners, the crop text, the extension mode and the changeAttributes switch, go back,
    // so what is kept has no effect by itself.
    KorvaneCriteria expected; // the defaults, and what a panel's reset leaves
    expected.removeCropMode = CropMode::After;
    expected.extensionEnabled = 0;
    expected.attributeChangeFlags = 5;
    EXPECT_EQ(dlg->Criteria(), expected);
    EXPECT_EQ(Control<QLineEdit>(1052)->text(), QStringLiteral("*"));
    EXPECT_FALSE(Control<QCheckBox>(1294)->isChecked());
    // With the mask back at "*" the folder has to be listed again, or b.jpg, which the old mask
    // had left out, would not appear.
    EXPECT_SOON_EQ(Names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.jpg")}));
    for (const int panel :
         {PanelId::Add, PanelId::Remove, PanelId::NameSegment, PanelId::NewLocation, PanelId::Special})
        EXPECT_FALSE(IsPanelActive(dlg->Criteria(), panel)) << panel;
}
