/*
 * Drives the main window's option commands through their numbered actions and checks what follows:
 * the field in Options(), the check mark, the columns, the messages and the dialogs. A test sets
 * answerBox or answerDialog before it triggers a command, because the prompt is answered during
 * the trigger, and afterwards looks at what was recorded in messages, dialogs and opened. Folder
 * listings run on after a command returns, so tests that depend on the rows wait for them. The log
 * path lives outside the window, so the tests that change it reset it at the end.
 */
#include "mainwnd/optioncommands.h"

#include "app/inifile.h"
#include "dialogs/dialoglinkextensions.h"
#include "engine/activitylog.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/droppedfiles.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QUrlQuery>

namespace
{

using OptionCommandsTest = WindowTest;
using O = MainWindowOptions;

TEST_F(OptionCommandsTest, EachToggleFlipsItsOptionAndItsCheckMark)
{
    struct Row
    {
        int command;
        // A pointer to member lets one loop read a different field for each command.
        int MainWindowOptions::*option;
    };
    const Row rows[] = {
        {32779, &O::autoSaveFavouriteOnExit},
        {32796, &O::storeFavouritePathnames},
        {32789, &O::displayIcons},
        {32807, &O::highlightActiveCriteria},
        {32821, &O::displayWarningMessage},
        {32822, &O::displayConfirmationMessage},
        {32961, &O::confirmEachOperation},
        {32997, &O::highlightNameChanges},
        {32998, &O::highlightNameChangesBold},
        {32999, &O::highlightNameChangesStrike},
        {32790, &O::displayGridlines},
        {32842, &O::groupAffectedFiles},
        {32873, &O::sortFilesFoldersTogether},
        {32804, &O::logicalSorting},
        {32794, &O::overwriteTargetFiles},
        {32993, &O::skipIfExists},
        {32932, &O::allowFolderCreation},
        {32954, &O::logActivity},
        {32841, &O::extractExifData},
        {32859, &O::extractId3Data},
        {32940, &O::extractWindowsProperties},
        {32905, &O::includeSugarJs},
        {32906, &O::includeDateJs},
        {32844, &O::preventDuplicates},
        {32865, &O::reverseOrder},
        {32864, &O::retainAutonumber},
        {32809, &O::autoSelectEntries},
        {32958, &O::autoSelectAfterDrop},
        {32814, &O::ignoreFolderExtensions},
        {32863, &O::ignoreFileExtensions},
    };
    Start();
    answerBox = 6; // Yes to the questions of the dangerous options
    const QString ini = PathOf(QStringLiteral("config/Korvane.ini"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        QAction* action = dlg->Command(row.command);
        ASSERT_NE(action, nullptr);
        // Two passes flip the option there and back, so both directions are tested and the next
        // row meets the options as they were. This matters for rows that affect one another, such
        // as 32794 and 32993.
        for (int pass = 0; pass < 2; ++pass) {
            const int before = dlg->Options().*row.option;
            // trigger() does nothing on a disabled action, and some commands are disabled while
            // the option they depend on is off.
            action->setEnabled(true);
            action->trigger();
            QCoreApplication::processEvents(); // Display Icons lists the folder again
            // A listing still running would make the window refuse list options in the next pass.
            WaitForListing();
            // Any nonzero value counts as on, so 1 becomes 0 and 0 becomes 1.
            EXPECT_EQ(dlg->Options().*row.option, before != 0 ? 0 : 1);
            EXPECT_EQ(action->isChecked(), dlg->Options().*row.option != 0);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(ini)) << "options are written at exit only";
}

// Both commands move an option away from its default, reverseOrder from 0 to 1 and includeSugarJs
// from 1 to 0, so the values read back cannot be mere defaults.
TEST_F(OptionCommandsTest, OptionsChangedByTheirCommandsReachTheSettingsFileAtExit)
{
    Start();
    dlg->Command(32865)->trigger();
    dlg->Command(32905)->trigger();
    // Closing the window is what writes the file; it is then read through a separate CINIFile.
    dlg->close();
    CINIFile ini;
    ini.SetPath(PathOf(QStringLiteral("config/Korvane.ini")));
    const MainWindowOptions stored = ReadMainWindowOptions(ini);
    EXPECT_EQ(stored.reverseOrder, 1);
    EXPECT_EQ(stored.includeSugarJs, 0);
}

TEST_F(OptionCommandsTest, DangerousOptionsAreAskedForAndExcludeEachOther)
{
    Start();
    O& options = dlg->Options();
    answerBox = 7; // No
    dlg->Command(32794)->trigger();
    EXPECT_EQ(options.overwriteTargetFiles, 0);
    // Triggering a checkable action flips its mark before the answer is known, so a refusal has to
    // take the mark back as well as leave the option alone.
    EXPECT_FALSE(dlg->Command(32794)->isChecked());
    EXPECT_EQ(messages.size(), 1);

    answerBox = 6; // Yes
    // Skipping is switched on first, so that the overwrite command below has something to clear.
    dlg->Command(32993)->trigger();
    EXPECT_EQ(options.skipIfExists, 1);
    dlg->Command(32794)->trigger();
    EXPECT_EQ(options.overwriteTargetFiles, 1);
    EXPECT_EQ(options.skipIfExists, 0) << "overwriting clears skipping";
    dlg->Command(32993)->trigger();
    EXPECT_EQ(options.overwriteTargetFiles, 0) << "skipping clears overwriting";

    messages.clear();
    dlg->Command(32993)->trigger(); // off: nothing is asked
    EXPECT_EQ(options.skipIfExists, 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OptionCommandsTest, HighlightStylesNeedHighlightingAndSwitchItOn)
{
    Start();
    O& options = dlg->Options();
    // Highlighting starts switched on, so this first trigger turns it off.
    dlg->Command(32997)->trigger();
    ASSERT_EQ(options.highlightNameChanges, 0);
    // Brings the enabled states up to date with the options before they are checked.
    dlg->UpdateOptionCommands();
    EXPECT_FALSE(dlg->Command(32998)->isEnabled());
    EXPECT_FALSE(dlg->Command(32999)->isEnabled());

    // Sent anyway (by its key, or another window), the style turns highlighting back on.
    dlg->Command(32998)->setEnabled(true);
    dlg->Command(32998)->trigger();
    EXPECT_EQ(options.highlightNameChangesBold, 1);
    EXPECT_EQ(options.highlightNameChanges, 1);
    // No call to UpdateOptionCommands stands between, so the style command itself has to refresh
    // its neighbour.
    EXPECT_TRUE(dlg->Command(32999)->isEnabled());

    // Clears both styles but leaves plain highlighting on.
    dlg->Command(33000)->trigger();
    EXPECT_EQ(options.highlightNameChanges, 1);
    EXPECT_EQ(options.highlightNameChangesBold, 0);
    EXPECT_EQ(options.highlightNameChangesStrike, 0);
}

TEST_F(OptionCommandsTest, MetadataOptionsShowTheirColumnAndReadTheListAgain)
{
    WriteFile(QStringLiteral("files/a.txt"));
    Start();
    struct Row
    {
        int command;
        int column;
    };
    for (const Row& row : {Row{32841, kColumnTimeTaken}, Row{32859, kColumnTrack}, Row{32940, kColumnItemDate}}) {
        SCOPED_TRACE(row.command);
        messages.clear();
        // The folder is read again with the option (no refresh asked of the user), on and off.
        dlg->Command(row.command)->trigger();
        EXPECT_TRUE(dlg->List()->IsColumnVisible(row.column));
        // The new reading may be under way or already finished with its single file; both are
        // right at this point.
        EXPECT_TRUE(dlg->IsListing() || dlg->Model().rowCount() == 1);
        // This may be sent while the first reading still runs, and it must hide the column even
        // so. Only the final state is waited for.
        dlg->Command(row.command)->trigger();
        EXPECT_FALSE(dlg->List()->IsColumnVisible(row.column));
        WaitForListing();
        EXPECT_EQ(dlg->Model().rowCount(), 1);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    // A list of dropped items cannot be read again: its user is told to refresh.
    ASSERT_EQ(dlg->List()->DropPaths({PathOf(QStringLiteral("files/a.txt"))}, true), 1);
    ASSERT_TRUE(dlg->Model().IsFilledDirectly());
    messages.clear();
    dlg->Command(32841)->trigger();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(dlg->IsListing());
    // Puts the option back to off.
    dlg->Command(32841)->trigger();
}

TEST_F(OptionCommandsTest, ListOptionsAreRefusedWhileAListingRuns)
{
    // The refusal can only be seen while the listing runs, so on a machine that finishes too early
    // the test is skipped instead of failing.
    if (!StartWithALongListing())
        GTEST_SKIP() << "the listing ended before the command could be sent";
    const int before = dlg->Options().displayGridlines;
    dlg->Command(32790)->trigger();
    EXPECT_EQ(dlg->Options().displayGridlines, before);
    // The mark has to return to the unchanged option, although the trigger itself flipped it.
    EXPECT_EQ(dlg->Command(32790)->isChecked(), before != 0);
    EXPECT_TRUE(messages.contains(QStringLiteral("请等待扫描完成。")));
    // Lets the listing end before the window is torn down.
    WaitForListing();
}

TEST_F(OptionCommandsTest, LinkingByExtensionKeepsOnlyAUsablePair)
{
    Start();
    O& options = dlg->Options();
    struct Row
    {
        const char* name;
        QString pairBefore;
        bool accept;
        int linkAfter;
        QString pairAfter;
    };
    const Row rows[] = {
        {"a usable pair is kept", QStringLiteral("jpg>xmp"), true, 1, QStringLiteral("jpg>xmp")},
        {"Cancel switches linking off and keeps the pair", QStringLiteral("jpg>xmp"), false, 0,
         QStringLiteral("jpg>xmp")},
        {"an unusable pair switches it off and is emptied", QStringLiteral(">"), true, 0, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set directly, without the command, so that the trigger below switches linking on and
        // therefore brings up the dialog, which finds the row's own pair in place.
        options.linkFilesByExtension = 0;
        options.linkedExtensions = row.pairBefore;
        answerDialog = [&row](QDialog& dialog) {
            if (!row.accept)
                return int(QDialog::Rejected);
            // accept() runs the dialog's own handling, and its result is passed on instead of a
            // fixed Accepted, so the command sees what the dialog decided.
            dialog.accept();
            return dialog.result();
        };
        dlg->Command(32968)->trigger();
        EXPECT_EQ(options.linkFilesByExtension, row.linkAfter);
        EXPECT_EQ(options.linkedExtensions, row.pairAfter);
        EXPECT_EQ(dlg->Command(32968)->isChecked(), row.linkAfter != 0);
        // The status bar shows the marker only while linking is on.
        EXPECT_EQ(dlg->StatusText(3).contains(QStringLiteral("[LE:")), row.linkAfter != 0);
    }
    dialogs.clear();
    // Linking is set on directly and the recorded dialogs are cleared, so a dialog seen below
    // could come only from switching off. The pair is still empty from the last row, which is why
    // an empty one is expected.
    options.linkFilesByExtension = 1;
    dlg->Command(32968)->trigger();
    EXPECT_EQ(options.linkFilesByExtension, 0);
    EXPECT_EQ(options.linkedExtensions, QString()) << "switching off keeps what is there";
    EXPECT_TRUE(dialogs.isEmpty()) << "switching off asks nothing";
}

TEST_F(OptionCommandsTest, FileSizeUnitsAreChosenOneAtATime)
{
    Start();
    // Size unit 5 is the default, so the run starts with 1 to make the first command a real
    // change.
    for (const auto& [command, unit] : {std::pair{32880, 1}, {32882, 3}, {32885, 5}}) {
        dlg->Command(command)->trigger();
        EXPECT_EQ(dlg->Model().GetSizeMode(), unit);
        EXPECT_EQ(dlg->Options().displayFileSizesAs, unit);
        // The commands act as one group: after 32882, for example, that one is checked and the
        // other four are not.
        for (const int other : {32880, 32881, 32882, 32883, 32885})
            EXPECT_EQ(dlg->Command(other)->isChecked(), other == command) << other;
    }
}

TEST_F(OptionCommandsTest, TheLogLinksSetThePathAndTheBoxShowsIt)
{
    Start();
    // Logging is off at the start, so this trigger switches it on, and the message it shows
    // carries the reset link.
    dlg->Command(32954)->trigger(); // logging on shows where the log goes
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ID_RESET_LOG_LOCATION")));

    const QString chosen = PathOf(QStringLiteral("logs/run.log"));
    // The folder has to be there for the chosen log path to lie in it.
    MakeDir(QStringLiteral("logs"));
    answerDialog = ChooseFile(chosen);
    dlg->Command(32951)->trigger();
    EXPECT_EQ(GetLogFilePath(), chosen);
    dlg->Command(32944)->trigger();
    EXPECT_EQ(GetLogFilePath(), DefaultLogFilePath()) << "the reset link always goes back to the default";
    // The path outlives this window, so without the reset a later test would log to a temporary
    // folder.
    ResetLogFilePathForTests();
}

TEST_F(OptionCommandsTest, ViewingTheLogOpensOnlyALogOrTextFileThatExists)
{
    Start();
    struct Row
    {
        const char* name;
        QString path;
        bool opened;
        QString message;
    };
    const QString log = WriteFile(QStringLiteral("k.log"), "x");
    // Neither k.exe nor gone.txt is written by the test. For k.exe the message is about its
    // extension and not about a missing file, which fixes the order of the two checks.
    const Row rows[] = {
        {"a log", log, true, QString()},
        {"another extension", PathOf(QStringLiteral("k.exe")), false,
         QStringLiteral("当前日志文件没有 .log 或 .txt 扩展名：")},
        {"a missing file", PathOf(QStringLiteral("gone.txt")), false, QStringLiteral("未找到文件：")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        opened.clear();
        SetLogFilePath(row.path);
        dlg->Command(32955)->trigger();
        EXPECT_EQ(!opened.isEmpty(), row.opened);
        EXPECT_EQ(messages.isEmpty(), row.message.isEmpty());
        // first() needs a list that is not empty; a missing message has already been reported by
        // the line above.
        if (!row.message.isEmpty() && !messages.isEmpty()) {
            EXPECT_EQ(messages.first(), row.message + row.path);
        }
    }
    ResetLogFilePathForTests();
}

// Needs no window, because the address is built from the host, the command and the version alone.
TEST(MakerPagesTest, AddressesKeepTheirPathAndEncodeTheVersion)
{
    struct Row
    {
        const char* name;
        QString host;
        int command;
        QString version;
        QString address;
    };
    // Commas in the version become dots and the blank becomes an encoded line feed, so "1,2,3
    // 64-bit" turns into "1.2.3%0A64-bit". Characters with a meaning in an address are escaped, &
    // as %26 and # as %23, so the text stays inside the one value. A host may end in no slash, one
    // or two and still gives a single slash before the page. A command that has no page gives an
    // empty address.
    const Row rows[] = {
        {"update page", QStringLiteral("https://example.test"), 32823, QStringLiteral("1,2,3 64-bit"),
         QStringLiteral("https://example.test/Version.php?Version=1.2.3%0A64-bit")},
        {"a version text cannot add keys or a fragment", QStringLiteral("https://example.test/"), 32823,
         QStringLiteral("1.0&from=x#top/../+"),
         QStringLiteral("https://example.test/Version.php?Version=1.0%26from%3Dx%23top%2F..%2F%2B")},
        {"forum", QStringLiteral("https://example.test//"), 32838, QString(),
         QStringLiteral("https://example.test/Forums/")},
        {"donation", QStringLiteral("https://example.test"), 32888, QString(),
         QStringLiteral("https://example.test/Donate.php?from=kvn")},
        {"no page", QStringLiteral("https://example.test"), 32801, QString(), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildMakerPageAddress(row.host, row.command, row.version), row.address);
    }
}

TEST_F(OptionCommandsTest, MakerPagesOpenOnTheHostOfTheSettings)
{
    Start();
    // No host has been stored yet, so the default is used.
    dlg->Command(32838)->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), QString::fromLatin1(kDefaultMakerHost) + QStringLiteral("/Forums/"));

    CSYRegKey key;
    // The host is stored after the window has started, so the next command must read the setting
    // when it runs, not keep the value from the start.
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Settings")), kRegSuccess);
    key.WriteString(QStringLiteral("web_host"), QStringLiteral("https://mirror.example.test"));
    dlg->Command(32823)->trigger();
    ASSERT_EQ(opened.size(), 2);
    const QUrl update = opened.last();
    EXPECT_EQ(update.host(), QStringLiteral("mirror.example.test"));
    EXPECT_EQ(update.path(), QStringLiteral("/Version.php"));
    // The value depends on the build, so it is only required to be there.
    EXPECT_FALSE(QUrlQuery(update).queryItemValue(QStringLiteral("Version")).isEmpty());
}

} // namespace

namespace
{

using RenamePairCommandsTest = WindowTest;

TEST_F(RenamePairCommandsTest, ImportedPairsSelectTheirRowsUntilTheyAreCleared)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name));
    // The second pair is in capitals while the file on disk is b.txt, so the selection checked
    // below also shows that names are matched without regard to case.
    const QString pairsFile = WriteFile(QStringLiteral("pairs.txt"), "a.txt|x.txt\r\nB.TXT|y.txt\r\n");
    Start();
    // Refreshes the commands first, since their enabled state follows the imported pairs. True
    // means that all three are enabled, whereas false needs just one of them to be off.
    const auto enabled = [this] {
        dlg->UpdateOptionCommands();
        return dlg->Command(32941)->isEnabled() && dlg->Command(32989)->isEnabled() && dlg->Command(32840)->isEnabled();
    };
    EXPECT_FALSE(enabled());

    answerDialog = ChooseFile(pairsFile);
    dlg->Command(32839)->trigger();
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("已导入 2 对。请根据导入的列表选择要重命名的项目。"));
    EXPECT_TRUE(enabled());
    auto* indicator = dlg->findChild<QLabel*>(QStringLiteral("1332"));
    ASSERT_NE(indicator, nullptr);
    // isHidden() looks at the label's own flag, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(indicator->isHidden());

    // c.txt has no pair, so it is the row that drops out.
    dlg->Command(32989)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}))
        << "only the rows the pairs rename are kept";

    messages.clear();
    dlg->Command(32840)->trigger();
    // Clearing the pairs must disable the commands again, hide the indicator and report it once.
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(messages, QStringList{QStringLiteral("导入双的数据已被删除。")});
}

TEST_F(RenamePairCommandsTest, AFileWithoutPairsIsReportedAndLeavesNone)
{
    // One line without a separator and one blank line: neither makes a pair, so the import ends
    // with a message and the commands that need pairs stay disabled.
    const QString pairsFile = WriteFile(QStringLiteral("empty.txt"), "no separator here\r\n\r\n");
    Start();
    answerDialog = ChooseFile(pairsFile);
    dlg->Command(32839)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("does not contain valid lines")));
    dlg->UpdateOptionCommands();
    EXPECT_FALSE(dlg->Command(32989)->isEnabled());
}

} // namespace

namespace
{

TEST_F(OptionCommandsTest, TheColumnMenuShowsAndHidesColumns)
{
    Start();
    // The column has to start hidden, or triggering its entry would hide it instead.
    ASSERT_FALSE(dlg->List()->IsColumnVisible(kColumnAttributes));
    const QString attributes = dlg->Model().headerData(kColumnAttributes, Qt::Horizontal).toString();
    bool listed = false;
    // Queued before the command, because the open menu holds up the trigger below until it closes.
    // The timer fires inside the menu's own event loop and works the menu from there. The captured
    // locals stay alive for as long as the trigger has not returned.
    QTimer::singleShot(0, dlg.get(), [this, &attributes, &listed] {
        auto* menu = dlg->List()->findChild<QMenu*>(QStringLiteral("32901"));
        if (menu == nullptr)
            return;
        for (QAction* entry : menu->actions()) {
            if (entry->text() == attributes) {
                // Becomes true only if the entry was found and was unchecked. If the menu or the
                // entry is missing it stays false, and the check after the trigger fails.
                listed = !entry->isChecked();
                entry->trigger();
            }
        }
        // Ends the menu's loop so that the trigger can return.
        menu->close();
    });
    dlg->Command(32901)->trigger();
    EXPECT_TRUE(listed);
    EXPECT_TRUE(dlg->List()->IsColumnVisible(kColumnAttributes));
}

} // namespace

namespace
{

TEST_F(OptionCommandsTest, ShiftF12CyclesTheLogoBackToHidden)
{
    Start();
    // Wide enough for the logo, which a narrow window would keep hidden whatever the toggle says.
    dlg->resize(2600, 900);
    QCoreApplication::processEvents();
    QWidget* logo = dlg->findChild<QWidget*>(QStringLiteral("1267"));
    ASSERT_NE(logo, nullptr);
    QAction* toggle = dlg->Command(32874);
    ASSERT_NE(toggle, nullptr);
    // The starting state is not assumed: the toggle is stepped until the logo is hidden, four
    // times at most, since the cycle has four states. The recording below then starts from a known
    // point.
    for (int i = 0; i < 4 && logo->isVisible(); ++i)
        toggle->trigger();
    ASSERT_FALSE(logo->isVisible());
    QList<bool> shown;
    for (int i = 0; i < 4; ++i) {
        toggle->trigger();
        shown << logo->isVisible();
    }
    EXPECT_EQ(shown, (QList<bool>{true, true, true, false})) << "banner, picture, picture placed wide, hidden";

    // On a window too narrow for it the banner stays hidden.
    dlg->resize(900, 700);
    QCoreApplication::processEvents();
    // From hidden, this step leads to the banner, which 900 pixels cannot hold.
    toggle->trigger();
    EXPECT_FALSE(logo->isVisible());
}

} // namespace
