/*
 * Runs a real main window through the MainWindowTest fixture and checks how the folder tree, the
 * splitter bar and the file list share the room, how mount changes lead to a question or a new
 * reading, and when status texts, logo and version line show. A test usually prepares files, calls
 * StartOn(folder), then acts through numbered commands or direct calls. Replies to message boxes
 * come from the fixture's `answer` and their texts gather in `messages`, so a reply has to be in
 * place before the action that asks. Results that arrive through the event loop are awaited with
 * WaitForListing or EXPECT_SOON before they are checked.
 */
#include "mainwindowtest.h"

#include "app/preferences.h"
#include "app/syregkey.h"
#include "filelist/ui/foldertreemodel.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/volumewatch.h"
#include "mainwnd/windowlogo.h"
#include "support/renamerunfakes.h"
#include "theme/xsplitterwnd.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

namespace
{

int Saved(const char* section, const char* name)
{
    // The value starts at -1 so that a section that cannot be opened is not mistaken for a stored
    // 0 or 1.
    CSYRegKey key;
    int value = -1;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QString::fromLatin1(section))) == kRegSuccess)
        key.ReadDword(QString::fromLatin1(name), value);
    return value;
}

// Builds one line in the layout of Linux's mountinfo table. Only the mount point and the file
// system type vary, so these two decide every expectation here. The point goes in as it stands: a
// blank in it must already be written as \040, or it would split the field.
QByteArray MountLine(const char* point, const char* type)
{
    return QByteArray("36 25 8:1 / ") + point + " rw,relatime shared:1 - " + type + " /dev/sdb1 rw\n";
}

} // namespace

TEST_F(MainWindowTest, TheWindowShowsTheFileListViewAndTheFolderTree)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    StartOn(folder);
    auto* tree = dlg->findChild<CShellTreeCtrl*>(QStringLiteral("1000"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->SelectedFolder(), folder);
    ASSERT_NE(dlg->findChild<CShellListCtrl*>(QStringLiteral("1001")), nullptr);
    EXPECT_EQ(dlg->List()->FileListModel(), &dlg->Model());
    // The tree, the bar and the list side by side, one free pixel either side of the bar.
    const CxSplitterWnd* bar = dlg->Splitter();
    EXPECT_EQ(bar->objectName(), QStringLiteral("1014"));
    // right() is the last pixel inside a widget, hence the 2: with the bar at x = 200 the tree
    // ends at 198 and pixel 199 stays free. A bar ending at 204 likewise puts the list at 206.
    EXPECT_EQ(tree->geometry().right(), bar->x() - 2);
    EXPECT_EQ(dlg->List()->x(), bar->geometry().right() + 2);
    const int treeWidth = tree->width();
    dlg->resize(dlg->width() + 200, dlg->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->width(), treeWidth) << "the list takes the extra width";
    EXPECT_EQ(dlg->List()->geometry().right(), bar->parentWidget()->width() - 1);

    // The menu commands reach the list's own column commands.
    EXPECT_TRUE(dlg->List()->IsColumnVisible(kColumnSize));
    dlg->List()->ShowColumn(kColumnType, true);
    EXPECT_TRUE(dlg->List()->IsColumnVisible(kColumnType));
    dlg->Command(32981)->trigger(); // spread over the width
    int sum = 0;
    for (int column = 0; column < kFileListColumnCount; ++column)
        if (dlg->List()->IsColumnVisible(column))
            sum += dlg->List()->columnWidth(column);
    // Only a lower bound with 20 pixels of slack: the columns have whole-pixel widths, and the
    // test asks that they fill the view, not that they match it exactly.
    EXPECT_GE(sum, dlg->List()->viewport()->width() - 20);
}

TEST_F(MainWindowTest, HidingTheTreeGivesTheListItsRoomAndShowingPutsTheBarBack)
{
    StartOn(folder);
    CxSplitterWnd* bar = dlg->Splitter();
    const int position = bar->x();
    dlg->Command(32867)->trigger();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(dlg->Tree()->isHidden());
    // Without the tree the list may start no further right than one bar width and a pixel, so the
    // room of both tree and bar has gone to it.
    EXPECT_LE(dlg->List()->x(), bar->width() + 1);
    EXPECT_EQ(Saved("Main Window", "Splitter Hidden"), 1);
    dlg->Command(32867)->trigger();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->x(), position);
    // With the bar at 200 and 5 wide, it covers 200 to 204, pixel 205 is free and the list starts
    // at 206, which is 200 + 5 + 1.
    EXPECT_EQ(dlg->List()->x(), position + bar->width() + 1);
    EXPECT_EQ(Saved("Main Window", "Splitter Hidden"), 0);
}

TEST_F(MainWindowTest, ANewVolumeAsksOnceWhetherToReadTheTreeAgainAndAGoneOneDoesNot)
{
    QByteArray table = MountLine("/", "ext4") + MountLine("/proc", "proc");
    // The reader holds `table` by reference, so each later change to the string is what the next
    // OnVolumesChanged call finds. It is set before StartOn to keep the real machine's mounts out
    // of the test.
    dlg->Volumes().SetMountTableReader([&table] { return table; });
    StartOn(folder);

    table += MountLine("/media/me/USB\\040STICK", "vfat");
    int asked = 0;
    answer = [&](const QString&) {
        ++asked;
        // A second volume while the question is open asks nothing further.
        table += MountLine("/mnt/backup", "ext4");
        // This call comes from inside the handler of the first question. If it asked again, the
        // handler would run once more and `asked` would reach 2.
        dlg->Volumes().OnVolumesChanged();
        return MessageBoxFlags::kIdYes;
    };
    dlg->Volumes().OnVolumesChanged();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("已检测到新驱动器，是否要刷新文件夹树？")});
    WaitForListing();
    EXPECT_EQ(dlg->Tree()->SelectedFolder(), folder) << "the tree was read again and keeps its folder";

    // A volume that goes asks nothing, and the list of another folder stays as it is.
    WriteFile(QStringLiteral("files/a.txt"), "a");
    dlg->OnRefreshFiles();
    WaitForListing();
    table += MountLine(folder.toUtf8().constData(), "nfs4");
    answer = {};
    dlg->Volumes().OnVolumesChanged();
    messages.clear();
    // The selection serves as the probe: reading the list again loses it. It is made after the
    // folder's own mount has been taken in and the messages cleared, so only the next change is
    // judged.
    dlg->SelectAll();
    // The stick and the backup volume leave together while the mount at the listed folder remains,
    // so neither the tree's folder nor the list is affected.
    table = MountLine("/", "ext4") + MountLine(folder.toUtf8().constData(), "nfs4");
    dlg->Volumes().OnVolumesChanged();
    WaitForListing();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(dlg->List()->selectionModel()->hasSelection()) << "the list was not read again";

    // The volume that holds the listed folder goes: the tree and the list are read again.
    table = MountLine("/", "ext4");
    dlg->Volumes().OnVolumesChanged();
    WaitForListing();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(dlg->List()->selectionModel()->hasSelection());
    EXPECT_EQ(dlg->Tree()->SelectedFolder(), folder);
}

TEST(VolumeMountPointsTest, UserVolumesAndNetworkSharesCountTheSystemsOwnMountsDoNot)
{
    const QByteArray table = MountLine("/", "ext4") + MountLine("/proc", "proc") + MountLine("/boot/efi", "vfat") +
                             MountLine("/media/me/My\\040Disk", "exfat") + MountLine("/mnt/data", "ext4") +
                             MountLine("/run/media/me/CARD", "vfat") + MountLine("/srv/share", "nfs4") +
                             MountLine("/home/me/remote", "fuse.sshfs") + "garbage line\n";
    // Neither type nor place decides alone. Of the ext4 lines "/" is left out but /mnt/data
    // counts, and of the vfat lines /boot/efi is left out but CARD counts; nfs4 and fuse.sshfs
    // count outside the usual media folders. The result keeps the table's order, turns \040 into a
    // blank and passes over the malformed line.
    EXPECT_EQ(CVolumeWatch::VolumeMountPoints(table),
              QStringList({"/media/me/My Disk", "/mnt/data", "/run/media/me/CARD", "/srv/share", "/home/me/remote"}));
}

TEST_F(MainWindowTest, EscapeDuringARecomputeDeselectsEverythingAfterAMoment)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    WriteFile(QStringLiteral("files/b.txt"), "b");
    StartOn(folder);
    FakeEscape escape; // held from the start of the recompute
    escape.down = true;
    dlg->SetEscapeSource(&escape);
    dlg->SelectAll();
    EXPECT_SOON(messages.contains(QStringLiteral("选择已取消。")));
    EXPECT_FALSE(dlg->List()->selectionModel()->hasSelection());
    EXPECT_EQ(dlg->StatusText(0), QStringLiteral("2 个对象 (0 个选择)"));
    // `escape` is a local object and the window keeps a pointer to it, so the source must be taken
    // back before the test returns. The checks above are EXPECTs, which let a failed test still
    // reach this line.
    dlg->SetEscapeSource(nullptr);
}

TEST_F(MainWindowTest, SelectionChangesThatGoOnForHalfASecondSaySo)
{
    for (int i = 0; i < 3; ++i)
        WriteFile(QStringLiteral("files/f%1").arg(i), "x");
    StartOn(folder);
    const QString text = QStringLiteral("Selecting items(s)... press ESC to cancel.");
    SelectRows({0});
    SelectRows({1});
    EXPECT_NE(dlg->StatusText(2), text) << "a short burst says nothing";
    QTest::qWait(300); // unavoidable-wait: the burst ends when the selection timer finds no change for a while

    SelectRows({0});
    // qSleep blocks without running events, so the selection timer cannot fire and end the burst,
    // while the clock moves past half a second. With qWait the timer would run and the next
    // selection would start a new burst.
    QTest::qSleep(600); // unavoidable-wait: the window is held, and a burst is measured in wall time
    SelectRows({2});
    EXPECT_EQ(dlg->StatusText(2), text);
}

TEST_F(MainWindowTest, TheCustomLogoIsTheFirstOfTheThreeFilesThatLoads)
{
    BuildPreferenceTable();
    ASSERT_TRUE(WritePreference(QStringLiteral("kvn.view_logo.type"), 1).Ok());
    const QString program = MakeDir(QStringLiteral("program"));
    dlg->SetProgramFolder(program);
    StartOn(folder);
    EXPECT_FALSE(dlg->Logo()->LoadLogoImage()) << "no file: no logo";
    EXPECT_TRUE(dlg->Logo()->Picture().isNull());

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(program + QStringLiteral("/kvn.png")));
    EXPECT_TRUE(dlg->Logo()->LoadLogoImage());
    EXPECT_EQ(dlg->Logo()->Picture().size(), QSize(30, 20));
    // The second picture has another size, 40 by 10 against 30 by 20, so the size alone tells
    // which of the two files was loaded while both exist.
    picture = picture.scaled(40, 10);
    ASSERT_TRUE(picture.save(program + QStringLiteral("/kvn.bmp"), "BMP"));
    EXPECT_TRUE(dlg->Logo()->LoadLogoImage());
    EXPECT_EQ(dlg->Logo()->Picture().size(), QSize(40, 10)) << "the bitmap comes first";

    // The files stay in the program folder, so this also shows that type 0 does not depend on
    // them.
    ASSERT_TRUE(WritePreference(QStringLiteral("kvn.view_logo.type"), 0).Ok());
    EXPECT_TRUE(dlg->Logo()->LoadLogoImage()) << "the built-in logo";
    EXPECT_FALSE(dlg->Logo()->Picture().isNull());
}

TEST_F(MainWindowTest, TheVersionLineAndTheLogoNeedAWideWindow)
{
    StartOn(folder);
    auto* version = dlg->findChild<QWidget*>(QStringLiteral("1333"));
    ASSERT_NE(version, nullptr);
    dlg->resize(1000, 800);
    QCoreApplication::processEvents();
    // isHidden asks about the widget's own state, not that of its parents, so a window that is not
    // shown could not make this pass by itself.
    EXPECT_TRUE(version->isHidden());
    EXPECT_TRUE(dlg->Logo()->isHidden());
    dlg->resize(2200, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(version->isHidden());
    EXPECT_FALSE(dlg->Logo()->isHidden());
}

TEST_F(MainWindowTest, AFolderMadeAfterTheTreeReadItsParentIsFoundWhenItsRowIsOpened)
{
    MakeDir(QStringLiteral("files/early"));
    StartOn(folder);
    // Expanding down to "early" makes the tree read its parent now. "later" is created afterwards,
    // so the tree's loaded rows do not contain it and opening the list row has to find it anew.
    ASSERT_TRUE(dlg->Tree()->ExpandToPath(folder + QStringLiteral("/early")).isValid()); // the tree reads "files"
    MakeDir(QStringLiteral("files/later"));
    WriteFile(QStringLiteral("files/later/inside.txt"), "x");
    dlg->OnRefreshFiles();
    WaitForListing();
    const int row = RowOf(QStringLiteral("later"));
    ASSERT_GE(row, 0);
    dlg->OnListDblClk(row);
    WaitForListing();
    EXPECT_EQ(dlg->Tree()->SelectedFolder(), folder + QStringLiteral("/later"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("inside.txt")});
}

TEST_F(MainWindowTest, TheTreesMenuOffersTheDesktopsEntriesForTheFolder)
{
    StartOn(folder);
    bool looked = false;
    // The timer is armed first because the signal below does not return until the menu closes; the
    // callback runs in the menu's own event loop and must close it, or the test would hang.
    // `looked` proves that the callback found a menu.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        looked = menu != nullptr;
        if (!menu)
            return;
        EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("openFolder")), nullptr);
        EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("copyPath")), nullptr);
        menu->close();
    });
    emit dlg->Tree()->FolderContextMenuRequested(folder, QPoint(10, 10));
    EXPECT_TRUE(looked);
    EXPECT_EQ(dlg->Tree()->SelectedFolder(), folder) << "the selection stays";
}

TEST_F(MainWindowTest, AWindowMadeNarrowerThanTheTreeKeepsTheBarAndTheListInside)
{
    StartOn(folder);
    CxSplitterWnd* bar = dlg->Splitter();
    QWidget* pane = bar->parentWidget();
    dlg->resize(1400, 900);
    QCoreApplication::processEvents();
    const int position = bar->x();
    // The pane becomes 50 pixels narrower than the bar's old position, so the bar has to move.
    // With position 300 the pane is 250 wide, its last pixel is 249, and the bar may end at 239 at
    // the latest.
    pane->resize(position - 50, pane->height()); // as a narrower window gives it
    EXPECT_LE(bar->geometry().right(), pane->width() - 1 - 10);
    EXPECT_GE(dlg->List()->width(), 5);
    EXPECT_EQ(dlg->Tree()->geometry().right(), bar->x() - 2);
}
