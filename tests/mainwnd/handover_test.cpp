/*
 * Drives a real main window over a temporary folder and checks three areas: paths handed over by
 * "/here:" arguments, what closing writes, and the menus of recent favourites, folders and files.
 * A test first stores the files, settings or lists that a start reads, then makes the window with
 * StartOn() or CreateWindow(), and acts through its commands, menus or slots. Listing runs on
 * after the call that starts it, so path, names and selection are checked after WaitForListing()
 * or by polling. Where a test needs different stored lists, it destroys the window, stores them
 * and makes a new one, which also ends the life of menu pointers taken from the old window.
 */
#include "mainwnd/korvanedlg.h"
#include "mainwnd/recentmenus.h"
#include "session/recententrycommands.h"

#include "app/inifile.h"
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "dialogs/dialoglist.h"
#include "engine/favouritesfile.h"
#include "filelist/filelistmodel.h"
#include "platform/settingsstore.h"
#include "session/renamesession.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{

// Goes to the stored profile through the registry class and not through the window, so a test sees
// what was really written under the current user's section.
QString ProfileText(const char* section, const char* name)
{
    CSYRegKey key;
    QString value;
    key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QString::fromLatin1(section)));
    key.ReadText(QString::fromLatin1(name), value, 0xFFFFu);
    return value;
}

/// Stores `entries` as the recent list of `section` before a window reads it.
void StoreRecentList(const char* section, const char* format, int size, const QStringList& entries)
{
    CSYRecentFileList list(QString::fromLatin1(section), QString::fromLatin1(format), size);
    list.ReadList();
    // SetEntries() takes one entry fewer than the list's size, so a list of 40 stores at most 39
    // this way; a full list needs Add() for the last one.
    list.SetEntries(entries);
    // A failed ASSERT here leaves only this helper, not the test that called it. The helper
    // returns void because gtest's fatal assertions need that.
    ASSERT_TRUE(list.WriteList().Ok());
}

QStringList ActionTexts(const QMenu* menu)
{
    // Each action becomes its text, "#" and its object name, for example "a.kvn#33050", and a
    // separator becomes "--#" and its name. One comparison thus covers order, text and command
    // number.
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text()) + u'#' + action->objectName();
    return texts;
}

/// A main window on a temporary folder, made by the test once it has stored what a start reads.
class HandOverExitTest : public MainWindowFixture
{
protected:
    HandOverExitTest()
        : MainWindowFixture(WindowMade::ByTest)
    {}
};

} // namespace

// One window goes through the cases in turn, each of them ending in the folder "other". The last
// call, without the prefix, names a different folder, so a path box that still shows "other"
// proves it was ignored.
TEST_F(HandOverExitTest, HandedOverPathsListTheirFolderAndSelectTheNamedItems)
{
    const QString other = MakeDir(QStringLiteral("other"));
    const QString x = WriteFile(QStringLiteral("other/x.txt"));
    // The space in the name shows that a path is not split at blanks, neither as an argument of
    // its own nor joined to the prefix.
    const QString y = WriteFile(QStringLiteral("other/y y.txt"));
    const QString sub = MakeDir(QStringLiteral("other/sub"));
    // This file must stay out of the expected names: it would appear only if the listing went down
    // into "sub".
    WriteFile(QStringLiteral("other/sub/deep.txt"));
    // Listed but never handed over, so selecting the whole folder would fail the check.
    WriteFile(QStringLiteral("other/z.txt"));
    struct Case
    {
        const char* what;
        QStringList arguments;
        QStringList selected;
    };
    // The cases vary the form of the arguments: prefix alone, prefix in upper case with a quoted
    // list joined by "|", and prefix directly before a path. Expected selections are in sorted
    // order, so "sub" comes before "x.txt" although it was handed over second. A single folder is
    // listed itself, not its parent, and so leaves nothing to select.
    const Case cases[] = {
        {"separate arguments", {QStringLiteral("/here:"), x, y}, {QStringLiteral("x.txt"), QStringLiteral("y y.txt")}},
        {"one joined list in quotes",
         {QStringLiteral("\"/HERE:") + x + u'|' + sub + u'"'},
         {QStringLiteral("sub"), QStringLiteral("x.txt")}},
        {"one file", {QStringLiteral("/here:") + y}, {QStringLiteral("y y.txt")}},
        {"one folder is shown itself", {QStringLiteral("/here:"), other}, {}},
    };
    StartOn({folder});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Subfolders on and Files off would hide what was handed over.
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.filterSubfolders = 1;
        criteria.filterFiles = 0;
        dlg->SetCriteria(criteria);
        // Lets the listing under the unsuitable filters end first, so that the wait after the
        // hand-over concerns the hand-over's own listing.
        WaitForListing();
        dlg->OnHandOver(c.arguments);
        WaitForListing();
        // The hand-over itself must have turned the two filters round, from 1 and 0 to 0 and 1.
        EXPECT_EQ(dlg->Criteria().filterSubfolders, 0);
        EXPECT_EQ(dlg->Criteria().filterFiles, 1);
        EXPECT_EQ(PathBox(), other);
        EXPECT_EQ(SortedNames(), (QStringList{QStringLiteral("sub"), QStringLiteral("x.txt"), QStringLiteral("y y.txt"),
                                              QStringLiteral("z.txt")}));
        EXPECT_EQ(SelectedNames(), c.selected);
        // The names wait only for the listing they belong to; once that has selected its items
        // they must be gone, or a later listing could select by them again.
        EXPECT_TRUE(dlg->HandOverNames().isEmpty());
        // The case before the last leaves "y y.txt" selected, while the last one expects no
        // selection; clearing here keeps one case from deciding the next.
        dlg->SelectNone();
    }
    // Without "/here:" a hand-over changes nothing.
    dlg->OnHandOver({folder});
    // Gives a listing started by mistake the time to end, so that it would show in the path box.
    WaitForListing();
    EXPECT_EQ(PathBox(), other);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(HandOverExitTest, TheProgramsOwnHereArgumentsSelectTheirItemsAfterTheFirstListing)
{
    const QString other = MakeDir(QStringLiteral("other"));
    const QString x = WriteFile(QStringLiteral("other/x.txt"));
    WriteFile(QStringLiteral("other/y.txt"));
    StartOn({QStringLiteral("/here:"), x});
    // The path is polled before the listing is waited for, because the hand-over may be taken up
    // only after StartOn() has returned.
    EXPECT_SOON_EQ(PathBox(), other);
    WaitForListing();
    EXPECT_EQ(SelectedNames(), QStringList{QStringLiteral("x.txt")});
    EXPECT_TRUE(dlg->HandOverNames().isEmpty());
}

TEST_F(HandOverExitTest, AHandedOverFolderThatCannotBeListedDropsItsNames)
{
    WriteFile(QStringLiteral("files/x.txt"));
    WriteFile(QStringLiteral("files/a.txt"));
    const QString notAFolder = WriteFile(QStringLiteral("plain.txt"));
    StartOn({folder});
    // Three ways to have no folder to list: the parent does not exist, the parent is a plain file,
    // and the names come without a folder. The names used also exist in the folder shown, so names
    // kept by mistake would select something at the refresh.
    for (const QStringList& arguments : {QStringList{QStringLiteral("/here:"), PathOf(QStringLiteral("gone/x.txt"))},
                                         QStringList{QStringLiteral("/here:"), notAFolder + QStringLiteral("/x.txt")},
                                         QStringList{QStringLiteral("/here:x.txt|a.txt")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        dlg->OnHandOver(arguments);
        // Checked without waiting: the names must be dropped within the call, before another
        // listing can start.
        EXPECT_TRUE(dlg->HandOverNames().isEmpty());
        EXPECT_TRUE(dlg->StatusText(2).startsWith(QStringLiteral("找不到文件夹：")))
            << dlg->StatusText(2).toStdString();
        // The folder listed next holds an item of that name: it is not selected.
        dlg->OnRefreshFiles();
        WaitForListing();
        EXPECT_EQ(PathBox(), folder);
        EXPECT_EQ(SelectedNames(), QStringList());
    }

    // The user lists another folder before the hand-over's listing has ended: its names never
    // select the other folder's item of the same name.
    MakeDir(QStringLiteral("other"));
    // Both folders now hold an "x.txt", which makes a selection by leftover names visible.
    const QString otherX = WriteFile(QStringLiteral("other/x.txt"));
    dlg->OnHandOver({QStringLiteral("/here:"), otherX});
    // The names are still pending here, which shows that the next scan really comes in before the
    // hand-over's listing has used them.
    EXPECT_EQ(dlg->HandOverNames(), QStringList{QStringLiteral("x.txt")});
    dlg->StartFolderScan(folder);
    WaitForListing();
    EXPECT_EQ(PathBox(), folder);
    EXPECT_EQ(SelectedNames(), QStringList());
    EXPECT_TRUE(dlg->HandOverNames().isEmpty());
}

TEST_F(HandOverExitTest, AHandOverWaitsUntilTheRowsAreFree)
{
    const QString other = MakeDir(QStringLiteral("other"));
    const QString x = WriteFile(QStringLiteral("other/x.txt"));
    WriteFile(QStringLiteral("files/a.txt"));
    StartOn({folder});
    {
        // A list-wide operation that lets events through holds the rows.
        const CRenameSession::BusyScope busy(dlg->Session(), SessionBusy::Recomputing);
        // Without the scope entered the rows would be free, and the checks below would say nothing
        // about waiting.
        ASSERT_TRUE(busy.Entered());
        dlg->OnHandOver({QStringLiteral("/here:"), x});
        QTest::qWait(250); // unavoidable-wait: retries come on a timer and leave no trace while the rows are held
        EXPECT_EQ(PathBox(), folder);
        EXPECT_EQ(SortedNames(), QStringList{QStringLiteral("a.txt")});
    }
    // The scope has ended with the block and nothing hands the path over again, so only a retry of
    // the first request can bring the window to "other".
    EXPECT_SOON_EQ(PathBox(), other);
    WaitForListing();
    EXPECT_EQ(SelectedNames(), QStringList{QStringLiteral("x.txt")});
}

TEST_F(HandOverExitTest, ClosingWritesTheSettingsInOrder)
{
    WriteFile(QStringLiteral("files/a.jpg"));
    const QString favourite = PathOf(QStringLiteral("fav.kvn"));
    KorvaneCriteria stored;
    stored.addPrefix = QStringLiteral("old");
    ASSERT_TRUE(CFavouritesFile::Save(favourite, stored, QString()).Ok());
    {
        // The last run's favourite is loaded at the start.
        MakeDir(QStringLiteral("config"));
        CINIFile ini;
        ini.SetPath(PathOf(QStringLiteral("config/Korvane.ini")));
        ini.CreateUnicodeFile();
        // The window finds the favourite by this path at its start, so the entry has to be in the
        // file before StartOn().
        ASSERT_TRUE(ini.WriteString(QString::fromUtf8(kOptionsSection), QStringLiteral("Favourite Path"), favourite));
    }
    StartOn({folder});
    // "old" exists only in the stored favourite, so this proves that the start followed the path
    // in the settings file.
    ASSERT_EQ(dlg->Criteria().addPrefix, QStringLiteral("old"));
    QStringList trace;
    // The window adds the name of each closing step through this pointer, which lets the test
    // check the order and, later, that nothing was added.
    dlg->SetExitTrace(&trace);
    // The viewer is open: its option must reach the file before closing the viewer turns it off.
    dlg->Command(32846)->trigger();
    ASSERT_EQ(dlg->Options().displayPictureViewer, 1);
    dlg->Options().autoSaveFavouriteOnExit = 1;
    dlg->Options().logActivity = 1;
    KorvaneCriteria changed = dlg->Criteria();
    // Changed in the window only; "new" can reach the favourite's file only through the automatic
    // save at exit.
    changed.addPrefix = QStringLiteral("new");
    dlg->SetCriteria(changed);

    dlg->Command(32771)->trigger(); // File Exit
    EXPECT_FALSE(dlg->isVisible());
    // The order carries meaning: "Options" must come before "ClosePictureViewer", since closing
    // the viewer sets its option to 0 and a later write would store that.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("DetachedWindowOpen"), QStringLiteral("ListSize"),
                                  QStringLiteral("StopListing"), QStringLiteral("FavouritePaths"),
                                  QStringLiteral("LastFolder"), QStringLiteral("Options"),
                                  QStringLiteral("AutoSaveFavourite"), QStringLiteral("ClosePictureViewer"),
                                  QStringLiteral("WindowPlacement"), QStringLiteral("RecentLists")}));

    CINIFile ini;
    ini.SetPath(PathOf(QStringLiteral("config/Korvane.ini")));
    const QString section = QString::fromUtf8(kOptionsSection);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Favourite Path"), QString()), favourite);
    // Read together with the check of the option in memory below: 1 in the file and 0 in the
    // window is possible only if the options were written before the viewer was closed.
    EXPECT_EQ(ini.ReadInt(section, QStringLiteral("Display Picture Viewer"), -1), 1);
    EXPECT_EQ(ini.ReadInt(section, QStringLiteral("Log Activity"), -1), 1);
    EXPECT_EQ(dlg->Options().displayPictureViewer, 0);
    EXPECT_EQ(ProfileText("Settings", "last_path_selected"), folder);
    KorvaneCriteria saved;
    QString savedFolder;
    ASSERT_TRUE(CFavouritesFile::Load(favourite, saved, savedFolder).Ok());
    EXPECT_EQ(saved.addPrefix, QStringLiteral("new"));

    // The steps run once, however often the window is closed.
    dlg->close();
    // Still the ten steps of the first exit; a second run would have made the list longer.
    EXPECT_EQ(trace.size(), 10);
}

TEST_F(HandOverExitTest, TheQuickAccessMenuFollowsItsListAndEditor)
{
    CreateWindow();
    QMenu* menu = dlg->RecentMenus().QuickAccessMenu();
    ASSERT_NE(menu, nullptr);
    // The button must carry the very menu that RecentMenus() hands out, not a copy, since the
    // tests trigger its actions directly.
    EXPECT_EQ(dlg->findChild<QPushButton*>(QStringLiteral("1412"))->menu(), menu);
    EXPECT_EQ(ActionTexts(menu), QStringList{QStringLiteral("&Add/Remove .kvn files for quick access#33099")});

    KorvaneCriteria stored;
    stored.addPrefix = QStringLiteral("A");
    const QString a = PathOf(QStringLiteral("a.kvn"));
    ASSERT_TRUE(CFavouritesFile::Save(a, stored, QString()).Ok());
    const QString gone = PathOf(QStringLiteral("gone.kvn"));
    // The old window goes before the list is stored, so that the next one reads it at its start.
    // The menu belonged to that window and is fetched again below.
    dlg.reset();
    StoreRecentList("Shortcuts", "File%d", 40, {a, gone});
    StartOn({folder});
    menu = dlg->RecentMenus().QuickAccessMenu();
    // Entries are numbered from 33050 in list order and show only the file name. "gone.kvn" is
    // shown although no such file exists; that is found out only when it is chosen.
    EXPECT_EQ(ActionTexts(menu),
              (QStringList{QStringLiteral("a.kvn#33050"), QStringLiteral("gone.kvn#33051"), QStringLiteral("--#33010"),
                           QStringLiteral("&Add/Remove .kvn files for quick access#33099")}));

    menu->actions().at(0)->trigger();
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("A"));
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Favourite %1 opened").arg(a));
    // The menu never opens on screen here, so the signal is sent by hand; the check marks are
    // brought up to date on it.
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_FALSE(menu->actions().at(1)->isChecked());

    // A stale entry is reported and leaves the user's criteria alone.
    KorvaneCriteria mine = dlg->Criteria();
    mine.replaceText = QStringLiteral("keep");
    dlg->SetCriteria(mine);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(dlg->Criteria().replaceText, QStringLiteral("keep"));
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("A"));
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Favourite %1 not found").arg(gone));

    // The editor gets every entry; its order on OK becomes the list's and the menu's, Cancel keeps both.
    QStringList given;
    // The answer changes the rows and then rejects, so the test shows that a cancelled editor's
    // changes are thrown away, not merely that an untouched list stays the same.
    answerDialog = [&given](QDialog& dialog) {
        auto& list = static_cast<CDialogList&>(dialog);
        given = list.rows;
        list.rows = {given.at(1), given.at(0), QStringLiteral("/x/third.kvn")};
        return int(QDialog::Rejected);
    };
    menu->actions().last()->trigger();
    EXPECT_EQ(given, (QStringList{a, gone}));
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("a.kvn"));
    answerDialog = [](QDialog& dialog) {
        auto& list = static_cast<CDialogList&>(dialog);
        EXPECT_EQ(list.maximumRows, 40);
        // From a, gone the rows become gone, a, third, which tests a new order and a new entry in
        // one go.
        list.rows = {list.rows.at(1), list.rows.at(0), QStringLiteral("/x/third.kvn")};
        return int(QDialog::Accepted);
    };
    menu->actions().last()->trigger();
    // Fetched anew, so the check does not depend on whether the change kept the same menu object.
    menu = dlg->RecentMenus().QuickAccessMenu();
    EXPECT_EQ(ActionTexts(menu).mid(0, 4),
              (QStringList{QStringLiteral("gone.kvn#33050"), QStringLiteral("a.kvn#33051"),
                           QStringLiteral("third.kvn#33052"), QStringLiteral("--#33011")}));

    // A full list of 40: the editor is given the 40th entry too, and keeps it.
    QStringList forty;
    for (int i = 1; i <= 40; ++i)
        forty << QStringLiteral("/f/%1.kvn").arg(i);
    dlg.reset();
    StoreRecentList("Shortcuts", "File%d", 40, forty.mid(0, 39));
    {
        // The list's own SetEntries() fills 39; the 40th goes to the top of it.
        CSYRecentFileList list(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 40);
        list.ReadList();
        // Add() puts its entry at the top, so the stored order is 40, 1, 2 up to 39; the move
        // below gives the expected list the same order.
        list.Add(forty.at(39));
        ASSERT_TRUE(list.WriteList().Ok());
        forty.move(39, 0);
    }
    CreateWindow();
    answerDialog = [&given](QDialog& dialog) {
        given = static_cast<CDialogList&>(dialog).rows;
        return int(QDialog::Accepted);
    };
    // Calls the handler with the editor's command number instead of going through the menu action.
    dlg->Session().RecentEntries()->OnQuickAccess(33099);
    EXPECT_EQ(given, forty);
    // 40 entries, the separator and the editor's own entry make 42.
    EXPECT_EQ(dlg->RecentMenus().QuickAccessMenu()->actions().size(), 42);
    // With 40 at index 0 and 1 at index 1, index 39 holds 39: accepting unchanged rows has not cut
    // off the last entry.
    EXPECT_EQ(dlg->RecentMenus().QuickAccessMenu()->actions().at(39)->text(), QStringLiteral("39.kvn"));
}

TEST_F(HandOverExitTest, TheRecentFoldersMenuGoesToItsFolders)
{
    CreateWindow();
    auto* button = dlg->findChild<QPushButton*>(QStringLiteral("1413"));
    EXPECT_EQ(button->menu(), dlg->RecentMenus().RecentFoldersMenu());
    EXPECT_EQ(ActionTexts(dlg->RecentMenus().RecentFoldersMenu()),
              QStringList{QStringLiteral("No recent folders#33149")});
    dlg->RecentMenus().RecentFoldersMenu()->actions().at(0)->trigger();
    // 33100 is the number of the first entry, which an empty list does not have. Neither this nor
    // the placeholder may bring up a message.
    dlg->Session().RecentEntries()->OnRecentFolder(33100);
    EXPECT_TRUE(messages.isEmpty());

    const QString other = MakeDir(QStringLiteral("other"));
    WriteFile(QStringLiteral("other/o.txt"));
    dlg.reset();
    StoreRecentList("Recent Folders", "Folder%d", 10, {other, folder});
    StartOn({folder});
    // Folders are shown with their full path, unlike favourites. Starting on `folder` has not
    // moved it to the top: the stored order stands.
    EXPECT_EQ(ActionTexts(dlg->RecentMenus().RecentFoldersMenu()),
              (QStringList{other + QStringLiteral("#33100"), folder + QStringLiteral("#33101")}));
    dlg->RecentMenus().RecentFoldersMenu()->actions().at(0)->trigger();
    WaitForListing();
    EXPECT_EQ(PathBox(), other);
    EXPECT_EQ(SortedNames(), QStringList{QStringLiteral("o.txt")});
    // A folder entered in the path box shows in the menu the next time it opens.
    const QString third = MakeDir(QStringLiteral("third"));
    dlg->findChild<QLineEdit*>(QStringLiteral("1288"))->setText(third);
    QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("1288")), Qt::Key_Return);
    // The menu takes up the new folder when it is about to open, so the signal stands in for the
    // user opening it.
    emit dlg->RecentMenus().RecentFoldersMenu()->aboutToShow();
    EXPECT_EQ(dlg->RecentMenus().RecentFoldersMenu()->actions().at(0)->text(), third);
}

TEST_F(HandOverExitTest, StoredListsWithEmptyEntriesOpenWhatTheirMenusShow)
{
    const QString other = MakeDir(QStringLiteral("other"));
    WriteFile(QStringLiteral("other/o.txt"));
    KorvaneCriteria stored;
    stored.addPrefix = QStringLiteral("B");
    const QString b = PathOf(QStringLiteral("b.kvn"));
    ASSERT_TRUE(CFavouritesFile::Save(b, stored, QString()).Ok());
    CreateWindow(); // the profile the lists are stored in
    dlg.reset();
    {
        // As a settings file edited by hand, or left by an older version, holds them.
        CSYRegKey key;
        key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Recent Folders")));
        // Folder2 is left out, so position in the menu and number in the store differ: the menu's
        // second entry comes from Folder3. Opening by the stored number would hit the gap.
        ASSERT_EQ(key.WriteString(QStringLiteral("Folder1"), folder), kRegSuccess);
        ASSERT_EQ(key.WriteString(QStringLiteral("Folder3"), other), kRegSuccess);
        CSYRegKey shortcuts;
        shortcuts.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Shortcuts")));
        // Here the first place is empty as well: File2 and File4 must become the first and second
        // entries of the menu.
        ASSERT_EQ(shortcuts.WriteString(QStringLiteral("File2"), PathOf(QStringLiteral("a.kvn"))), kRegSuccess);
        ASSERT_EQ(shortcuts.WriteString(QStringLiteral("File4"), b), kRegSuccess);
    }
    StartOn({folder});
    ASSERT_EQ(ActionTexts(dlg->RecentMenus().RecentFoldersMenu()),
              (QStringList{folder + QStringLiteral("#33100"), other + QStringLiteral("#33101")}));
    dlg->RecentMenus().RecentFoldersMenu()->actions().at(1)->trigger();
    WaitForListing();
    EXPECT_EQ(PathBox(), other);

    QMenu* menu = dlg->RecentMenus().QuickAccessMenu();
    // Stops the test before at(1) is called on a menu that is too short.
    ASSERT_GE(menu->actions().size(), 2);
    ASSERT_EQ(menu->actions().at(1)->text(), QStringLiteral("b.kvn"));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("B"));
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
    EXPECT_TRUE(menu->actions().at(1)->isChecked()) << "the entry loaded is the one checked";
}

TEST_F(HandOverExitTest, TheRecentFilesMenuOpensThroughTheApplication)
{
    KorvaneCriteria stored;
    stored.addPrefix = QStringLiteral("R");
    const QString recent = PathOf(QStringLiteral("recent.kvn"));
    ASSERT_TRUE(CFavouritesFile::Save(recent, stored, QString()).Ok());
    // The test owns this list and the window is only given its address, so the list must outlive
    // the window.
    CSYRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 8);
    list.ReadList();
    CreateWindow();
    QStringList loaded;
    // Plays the application's part: it notes the path and then loads it, so `loaded` tells a load
    // through the menu from a direct call of OnLoadFavourite().
    dlg->Session().RecentEntries()->SetRecentFiles(&list, [&](const QString& path) {
        loaded << path;
        dlg->OnLoadFavourite(path);
        return true;
    });
    QMenu* menu = dlg->RecentMenus().RecentFilesMenu();
    emit menu->aboutToShow();
    EXPECT_EQ(ActionTexts(menu), QStringList{QStringLiteral("空的#57616")});

    // Every load feeds the list; the menu opens its entries through the application.
    dlg->OnLoadFavourite(recent);
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("R"));
    // The direct load has entered the path in the list without going through the callback above.
    EXPECT_EQ(list.GetEntry(0), recent);
    KorvaneCriteria mine = dlg->Criteria();
    // Moves the prefix away from "R", so that its return proves the menu entry loaded the
    // favourite again.
    mine.addPrefix = QStringLiteral("mine");
    dlg->SetCriteria(mine);
    emit menu->aboutToShow();
    // The entry has replaced the placeholder, which was also a single action; the size alone would
    // not tell them apart, but triggering it below does.
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(loaded, QStringList{recent});
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("R"));
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Favourite %1 opened").arg(recent));

    // Sets the prefix to "mine" once more, so that a failed load which touched the criteria would
    // show.
    dlg->SetCriteria(mine);
    dlg->OnLoadFavourite(PathOf(QStringLiteral("missing.kvn")));
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("mine"));
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Favourite %1 not found").arg(PathOf(QStringLiteral("missing.kvn"))));
    dlg.reset(); // before the list it was given
}
