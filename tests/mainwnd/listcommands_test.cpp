/*
 * Drives the main window through its list: copying rows to the clipboard, selecting from it, the
 * context menu, moving rows by mouse and dropping files on it. Each fixture writes real files,
 * lists them with StartOn and leaves the window in dlg; a test then triggers commands by number,
 * calls the window or sends synthetic events, and reads back the model, the selection, the
 * clipboard and the recorded messages. Work that finishes later is awaited with EXPECT_SOON,
 * WaitForListing or processEvents before it is checked. The tests of a held list take a BusyScope
 * on the session, and the hold lasts as long as that object's block.
 */
#include "mainwindowtest.h"

#include "filelist/ui/shellcontextmenu.h"
#include "platform/pathtext.h"
#include "session/renamesession.h"
#include "toolkit/timeutilities.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace
{

/// The folder "v1.2" (a dot in a folder name) holding README and x.txt, listed, with the new name
/// of x.txt made y.txt and both rows selected.
class ListCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first: the folder helpers and dlg used below come from it.
        MainWindowTest::SetUp();
        versioned = MakeDir(QStringLiteral("files/v1.2"));
        WriteFile(QStringLiteral("files/v1.2/README"), "r");
        WriteFile(QStringLiteral("files/v1.2/x.txt"), "x");
        StartOn(versioned);
        // The replacement must leave the extension alone: x.txt has an x in "txt" too, yet the
        // expected new name is y.txt and not y.tyt. README has no lower-case x and so keeps its
        // name.
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1029")), QStringLiteral("x"));
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1030")), QStringLiteral("y"));
        dlg->SelectAll();
        const int row = RowOf(QStringLiteral("x.txt"));
        // The new name may arrive some time after the typing, so it is waited for here.
        EXPECT_SOON_EQ(dlg->Model().GetItemNewName(row), QStringLiteral("y.txt"));
        // The same check again as an ASSERT: a fatal failure in SetUp keeps the test body from
        // running on a list without its new name.
        ASSERT_EQ(dlg->Model().GetItemNewName(row), QStringLiteral("y.txt"));
    }
    /// The lines one row gives in `format`, for both rows in list order, joined by CR LF.
    QString Expected(const std::function<QString(const QString& name, const QString& newName)>& line) const
    {
        // Going through Names() ties the expected text to the order the list really has, so no
        // test needs to know how README and x.txt sort. The join puts a break between the two
        // lines and none after the last.
        QStringList lines;
        for (const QString& name : Names())
            lines << line(name, name == QStringLiteral("x.txt") ? QStringLiteral("y.txt") : name);
        return lines.join(QStringLiteral("\r\n"));
    }
    /// Opens the list's context menu and hands the menu shown to `look` before closing it.
    void WithContextMenu(const QStringList& paths, const std::function<void(QMenu*)>& look)
    {
        bool looked = false;
        // The call below does not return while its menu is open, so the look inside has to be
        // scheduled beforehand; the timer fires in the menu's own event loop.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu)
                look(menu);
            // Stays false when no popup was up at that moment, which fails the check at the end
            // instead of passing without `look` having run.
            looked = menu != nullptr;
            // Closing is what lets OnListContextMenu return. It comes after `look`, which needs
            // the menu and its actions still in place.
            if (menu)
                menu->close();
        });
        dlg->OnListContextMenu(paths, QPoint(10, 10));
        QCoreApplication::processEvents();
        EXPECT_TRUE(looked) << "a menu was shown";
    }
    static QStringList Texts(const QMenu* menu)
    {
        // Separators are left out, so a count of the texts is a count of the entries a user can
        // choose.
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    }

    QString versioned;
};

} // namespace

TEST_F(ListCommandsTest, EveryCopyFormatGivesItsLinesInRowOrder)
{
    // The slash is added here because `versioned` is the folder's path without one at its end.
    const QString base = versioned + u'/';
    struct Case
    {
        int format;
        QString expected;
    };
    // Each lambda spells out the line its format should give, apart from the window's own code.
    // The two names cover both shapes: one with an extension and one without a dot.
    const Case cases[] = {
        // The extension goes from the name only: the folder "v1.2" keeps its dot.
        {1, Expected([&](const QString& name, const QString&) {
             // The test for a dot is needed: section(u'.', 0, -2) turns "x.txt" into "x", but
             // gives an empty text for "README", which has a single section.
             return base + (name.contains(u'.') ? name.section(u'.', 0, -2) : name);
         })},
        {2, Expected([&](const QString& name, const QString&) { return base + name; })},
        {3, Expected([](const QString& name, const QString&) {
             // Format 3 is the bare name without extension, format 4 the same with it; README
             // comes out alike in both.
             return name == QStringLiteral("x.txt") ? QStringLiteral("x") : name;
         })},
        {4, Expected([](const QString& name, const QString&) { return name; })},
        {5, Expected([](const QString& name, const QString&) {
             // The new name without its extension: "y" from y.txt, while README stays whole.
             return name == QStringLiteral("x.txt") ? QStringLiteral("y") : name;
         })},
        {6, Expected([](const QString&, const QString& newName) { return newName; })},
        {7, Expected([](const QString& name, const QString&) {
             // Old and new name, both without extension, with a tab between: "x\ty" and
             // "README\tREADME".
             return name == QStringLiteral("x.txt") ? QStringLiteral("x\ty") : name + u'\t' + name;
         })},
        {8, Expected([](const QString& name, const QString& newName) { return name + u'\t' + newName; })},
        {10, QString()}, // an unknown format gives empty lines
    };
    for (const Case& c : cases) {
        // Names the format in a failure message, since every pass runs the same three checks.
        SCOPED_TRACE(c.format);
        // The text is checked by itself first, then once more as it lies on the clipboard, so a
        // failure tells the making of the text from the copying.
        EXPECT_EQ(dlg->ListClipboardText(c.format), c.expected);
        EXPECT_TRUE(dlg->CopyListToClipboard(c.format));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected);
    }
    // Cutting the whole path at its last dot would leave ".../v1" for this row, as README has no
    // dot of its own.
    EXPECT_TRUE(dlg->ListClipboardText(1).contains(QStringLiteral("/v1.2/README")));

    // The copy menu's commands run the same formats.
    dlg->Command(32857)->trigger();
    // Index 7 is format 8, old name, tab and new name: the table starts at format 1.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cases[7].expected);
}

TEST_F(ListCommandsTest, TheFullCopyHasAHeaderAndEveryColumnAndACustomColumnWhenThereIsOne)
{
    dlg->Command(32862)->trigger();
    // A line break after the last row would show up here as a fourth, empty element.
    QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << "a header and two rows, no final line break";
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\t")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tStatus\tNew Name")));
    const int row = RowOf(QStringLiteral("x.txt"));
    const QStringList fields = lines[1 + row].split(u'\t');
    // Fields 0 to 14. The checks below take the columns whose values the fixture or the model can
    // tell; the header's ends were compared above.
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields[0], QStringLiteral("x.txt"));
    EXPECT_EQ(fields[1], QStringLiteral("v1.2"));
    EXPECT_EQ(fields[2], versioned + QStringLiteral("/x.txt"));
    EXPECT_EQ(fields[4], dlg->Model().GetItemSizeText(row));
    // Compared through the same formatter and the model's own time, so the test depends on neither
    // the time zone nor the moment the file was written.
    EXPECT_EQ(fields[6], CTimeUtilities::FormatFileTime(dlg->Model().GetItemModified(row)));
    EXPECT_EQ(fields[14], QStringLiteral("y.txt"));

    // With content set, a "Custom" column joins behind "New Name" and each row grows from 15
    // fields to 16.
    dlg->Model().SetCustomColumnContent(QStringLiteral("<File Name>"));
    lines = dlg->ListClipboardText(9).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tNew Name\tCustom")));
    EXPECT_EQ(lines[1].split(u'\t').size(), 16);
}

TEST_F(ListCommandsTest, WithNothingSelectedTheClipboardKeepsWhatItHolds)
{
    // A known text put there first makes any write by the copies below visible, even one of an
    // empty text.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    dlg->SelectNone();
    // All nine formats have to refuse, the full copy with its header too: a header without rows
    // would also replace the held text.
    for (int format = 1; format <= 9; ++format)
        EXPECT_FALSE(dlg->CopyListToClipboard(format));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(ListCommandsTest, SelectFromClipboardSelectsTheRowsItsLinesBegin)
{
    // Lower case finds README, so case does not count. The CR LF at the end leaves an empty second
    // line; taken as a beginning it would fit x.txt as well, so it must select nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("readme\r\n"));
    dlg->Command(32845)->trigger();
    EXPECT_EQ(SelectedNames(), QStringList{QStringLiteral("README")});
    // The current row moves along with the selection.
    EXPECT_EQ(dlg->List()->currentIndex().row(), RowOf(QStringLiteral("README")));
    // A name no row begins: the old selection goes all the same.
    QGuiApplication::clipboard()->setText(QStringLiteral("zzz"));
    dlg->Command(32845)->trigger();
    EXPECT_EQ(SelectedNames(), QStringList());
}

TEST_F(ListCommandsTest, TheContextMenuPutsTheCopyMenuBeforeTheDesktopsEntries)
{
    const QStringList paths{versioned + QStringLiteral("/README")};
    SelectRows({RowOf(QStringLiteral("README"))});
    // A failed ASSERT in this lambda leaves the lambda alone; WithContextMenu still closes the
    // menu afterwards and the test goes on.
    WithContextMenu(paths, [](QMenu* menu) {
        const QStringList texts = Texts(menu);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), QStringLiteral("剪贴板复制"));
        const QAction* copies = menu->actions().first();
        // The first entry must be a submenu before its entries can be counted on the next line.
        ASSERT_NE(copies->menu(), nullptr);
        // One entry for each of the formats 1 to 9.
        EXPECT_EQ(Texts(copies->menu()).size(), 9);
        EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("trash")), nullptr) << "the desktop's entries follow";
    });
    // Items that are all gone from the disk: the copy menu alone.
    WithContextMenu({}, [](QMenu* menu) { EXPECT_EQ(menu->objectName(), QStringLiteral("155")); });

    // Items the desktop's trash entry took leave the list; the others stay.
    const int rows = dlg->Model().rowCount();
    WithContextMenu(paths, [](QMenu* menu) {
        QAction* trash = menu->findChild<QAction*>(QStringLiteral("trash"));
        ASSERT_NE(trash, nullptr);
        // Triggered while the menu is still open; the results are checked once the menu has closed
        // and the call has returned.
        trash->trigger();
    });
    EXPECT_FALSE(QFileInfo::exists(paths.first()));
    // RowOf gives -1 for a name that is not listed.
    EXPECT_EQ(RowOf(QStringLiteral("README")), -1);
    EXPECT_EQ(dlg->Model().rowCount(), rows - 1);

    // Nothing at all without a selection.
    dlg->SelectNone();
    // Called directly and not through WithContextMenu, which would fail when no menu comes up.
    dlg->OnListContextMenu(paths, QPoint(10, 10));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ListCommandsTest, NoContextMenuWhileARunOrAListWideEditHoldsTheRows)
{
    // Its trash entry would take rows out of the list under the run.
    SelectRows({RowOf(QStringLiteral("README"))});
    // A menu shown would hold the call until closed: this closes it and tells.
    int shown = 0;
    // A repeating timer, since one timer has to watch four calls: two kinds of hold with two calls
    // each. It counts a menu only if one opens, as that menu's event loop is what lets it fire.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            ++shown;
            menu->close();
        }
    });
    closer.start(50);
    for (const SessionBusy held : {SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(int(held));
        // Lives for one pass of the loop, so the first hold is given back before the next kind is
        // taken.
        const CRenameSession::BusyScope busy(dlg->Session(), held);
        // Without the hold the calls below would meet an idle list and prove nothing about a busy
        // one.
        ASSERT_TRUE(busy.Entered());
        dlg->OnListContextMenu({versioned + QStringLiteral("/README")}, QPoint(10, 10));
        // On an idle list with a selection, empty paths still bring up the copy menu; while the
        // rows are held not even that may appear.
        dlg->OnListContextMenu({}, QPoint(10, 10));
        EXPECT_EQ(shown, 0);
    }
    EXPECT_EQ(Names().size(), 2);
}

namespace
{

/// Rows r0 ... r5 in the temporary folder, listed in that order.
class RowDragTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // One-digit numbers, so that order by name is also order by number.
        for (int i = 0; i < 6; ++i)
            WriteFile(QStringLiteral("files/r%1").arg(i), "x");
        StartOn(folder);
        // The drag tests name rows by position, so a list in another order must stop them here.
        ASSERT_EQ(Names(), QStringList({"r0", "r1", "r2", "r3", "r4", "r5"}));
        dlg->OnMaximizeList(); // room below the last row
        // Lets the new layout take effect before a test asks for row rectangles.
        QCoreApplication::processEvents();
    }
    // In viewport coordinates, which is what Mouse expects.
    QPoint Centre(int row) const { return dlg->List()->visualRect(dlg->Model().index(row, 0)).center(); }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) const
    {
        // The viewport gets the events because an item view takes its mouse input there. sendEvent
        // returns after they are handled, so the result can be checked at once.
        QWidget* viewport = dlg->List()->viewport();
        // As Qt has it, a move is caused by no button, and `buttons` holds those still down after
        // the event: the left one for a press or move, none for a release.
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport, &event);
    }
    void Drag(int row, QPoint to) const
    {
        Mouse(QEvent::MouseButtonPress, Centre(row), Qt::LeftButton);
        // Twelve pixels is more than Qt's default start distance of ten, so a list that waits for
        // that distance is dragging before the pointer goes on to its target.
        Mouse(QEvent::MouseMove, Centre(row) + QPoint(0, 12), Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

} // namespace

TEST_F(RowDragTest, ARowDraggedOntoAnotherTakesItsPlaceAndBelowTheLastGoesToTheEnd)
{
    // r4 leaves row 4 and takes row 1; r1, r2 and r3 each move down by one, and r0 and r5 stay.
    Drag(4, Centre(1));
    EXPECT_EQ(Names(), QStringList({"r0", "r4", "r1", "r2", "r3", "r5"}));
    EXPECT_EQ(dlg->List()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(dlg->List()->selectionModel()->isRowSelected(1, {})) << "the moved row stays selected";

    const QRect last = dlg->List()->visualRect(dlg->Model().index(5, 0));
    // The release point 30 pixels below the last row must still lie inside the viewport, or the
    // next drag would be one that ends outside the list.
    ASSERT_LT(last.bottom() + 30, dlg->List()->viewport()->height());
    Drag(0, QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_EQ(Names(), QStringList({"r4", "r1", "r2", "r3", "r5", "r0"}));

    // Released outside the list: nothing moves.
    Drag(2, QPoint(-40, -40));
    EXPECT_EQ(Names(), QStringList({"r4", "r1", "r2", "r3", "r5", "r0"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(RowDragTest, OnlyASingleRowCanBeDragged)
{
    // Two rows are selected before the press and again after it, because a plain press can change
    // the selection.
    SelectRows({1, 2});
    Mouse(QEvent::MouseButtonPress, Centre(2), Qt::LeftButton);
    SelectRows({1, 2}); // as after a press with Shift held
    Mouse(QEvent::MouseMove, Centre(2) + QPoint(0, 30), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre(0), Qt::NoButton);
    // A single message for the whole attempt, and the order below is untouched although the
    // release was over row 0.
    EXPECT_EQ(messages, QStringList{QStringLiteral("您只能拖放单个项目。")});
    EXPECT_EQ(Names(), QStringList({"r0", "r1", "r2", "r3", "r4", "r5"}));
}

TEST_F(MainWindowTest, TheHelpMenuShowsTheTipOfTheDayAndTheHelpsIndexIsItsContents)
{
    StartOn(folder);
    dlg->Command(32793)->trigger();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("CTipDlg")});
    int contents = 0;
    // Counts how often command 32849 is triggered. The two commands after it must each pass
    // through that action, which makes two.
    QObject::connect(dlg->Command(32849), &QAction::triggered, [&contents] { ++contents; });
    dlg->Command(57666)->trigger();
    dlg->Command(32787)->trigger();
    EXPECT_EQ(contents, 2);
}

TEST_F(MainWindowTest, DroppedItemsJoinTheListAndAreCounted)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    const QString other = MakeDir(QStringLiteral("other"));
    WriteFile(QStringLiteral("other/dropped.txt"), "d");
    StartOn(folder);
    ASSERT_EQ(dlg->Model().rowCount(), 1);
    // The result is the number of items taken; the second argument stands for Ctrl, which would
    // put the drop in place of the rows.
    EXPECT_EQ(dlg->List()->DropPaths({other + QStringLiteral("/dropped.txt")}, false), 1);
    EXPECT_EQ(Names(), QStringList({"a.txt", "dropped.txt"}));
    // "Auto Select Entries After Drag and Drop" is on by default: the dropped item is selected.
    EXPECT_EQ(dlg->StatusText(0), QStringLiteral("2 个对象 (1 个选择)"));
    EXPECT_EQ(dlg->List()->selectionModel()->selectedRows(),
              QModelIndexList{dlg->Model().index(RowOf(QStringLiteral("dropped.txt")), 0)});
    // Still 1: an item already listed counts as taken although it adds no row.
    EXPECT_EQ(dlg->List()->DropPaths({other + QStringLiteral("/dropped.txt")}, false), 1);
    EXPECT_EQ(dlg->Model().rowCount(), 2) << "an item already listed is not added twice";
}

namespace
{

/// Drops `data` on the window's list as a file manager does; whether the list took the drop.
class ListDropTest : public MainWindowTest
{
protected:
    bool Drop(const QMimeData& data, Qt::KeyboardModifiers modifiers) const
    {
        QWidget* viewport = dlg->List()->viewport();
        // The enter event goes first, as in a real drag, where a widget has to accept it before a
        // drop can follow.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &drop);
        // Qt creates a drop event as ignored, so true means that the list accepted it.
        return drop.isAccepted();
    }
};

} // namespace

TEST_F(ListDropTest, ADroppedFileWhoseNameIsNotUtf8IsListedAndSelected)
{
    WriteFile(QStringLiteral("files/a.txt"));
    // In UTF-8 the byte E9 must be followed by continuation bytes; here a dot follows, so the name
    // is not valid UTF-8.
    const QByteArray bytes = QFile::encodeName(MakeDir(QStringLiteral("other"))) + "/caf\xE9.txt";
    QFile dropped;
    // Opened through fopen with the raw bytes, so the name reaches the disk without passing
    // through a QString. AutoCloseHandle makes close() close the C file too.
    ASSERT_TRUE(dropped.open(::fopen(bytes.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    dropped.close();
    StartOn(folder);
    dlg->List()->clearSelection();
    // A file manager percent-encodes the byte that is not UTF-8.
    QMimeData data;
    // Written as raw list data so that the exact bytes are under the test's control: the name
    // becomes caf%E9.txt, and the slashes are left out of the encoding.
    data.setData(QStringLiteral("text/uri-list"), "file://" + bytes.toPercentEncoding("/") + "\r\n");
    EXPECT_TRUE(Drop(data, Qt::NoModifier));
    QCoreApplication::processEvents();
    const QString name = Platform::PathText(QByteArray("caf\xE9.txt"));
    EXPECT_EQ(Names(), QStringList({"a.txt", name}));
    const QModelIndexList selected = dlg->List()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The way back matters more than the shown name: the path in the model must turn into the very
    // bytes on the disk, or the file could not be found again.
    EXPECT_EQ(Platform::PathBytes(dlg->Model().GetItemPath(selected[0].row())), bytes);
}

TEST_F(ListDropTest, DroppedFilesJoinTheSelectionAndADroppedFolderSelectsAll)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(QStringLiteral("files/") + QLatin1String(name));
    MakeDir(QStringLiteral("other"));
    const QString one = WriteFile(QStringLiteral("other/0_one.txt"));
    const QString two = WriteFile(QStringLiteral("other/z_two.txt"));
    const QString more = MakeDir(QStringLiteral("more"));
    WriteFile(QStringLiteral("more/m.txt"));
    StartOn(folder);
    // What follows rests on this default, so another value stops the test here.
    ASSERT_EQ(dlg->Options().autoSelectAfterDrop, 1);
    const auto selectedNames = [this] {
        QStringList names;
        for (const QModelIndex& index : dlg->List()->selectionModel()->selectedRows())
            names << dlg->Model().GetItemName(index.row());
        // Sorted because selectedRows() promises no order.
        names.sort();
        return names;
    };
    dlg->List()->clearSelection();
    for (const char* name : {"b.txt", "c.txt"})
        dlg->List()->selectionModel()->select(dlg->Model().index(RowOf(QLatin1String(name)), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The first row after the drop (0_one.txt sorts first) is selected because it was dropped;
    // a.txt, never dropped nor selected, stays out of a rename right after the drop.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
    EXPECT_TRUE(Drop(files, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(), QStringList({"0_one.txt", "a.txt", "b.txt", "c.txt", "z_two.txt"}));
    // Four of five: b.txt and c.txt were selected before and the two dropped files join them.
    EXPECT_EQ(selectedNames(), QStringList({"0_one.txt", "b.txt", "c.txt", "z_two.txt"}));
    EXPECT_SOON_EQ(dlg->StatusText(0), QStringLiteral("5 个对象 (4 个选择)"));

    // Without the option the drop leaves the selection as it was.
    dlg->Options().autoSelectAfterDrop = 0;
    // Emptied first, so a selection made by the drop would show up as a name in the list.
    dlg->List()->clearSelection();
    const QString three = WriteFile(QStringLiteral("other/three.txt"));
    QMimeData third;
    third.setUrls({QUrl::fromLocalFile(three)});
    EXPECT_TRUE(Drop(third, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedNames(), QStringList());

    // A folder dropped with the option on selects every row.
    dlg->Options().autoSelectAfterDrop = 1;
    QMimeData folderData;
    folderData.setUrls({QUrl::fromLocalFile(more)});
    EXPECT_TRUE(Drop(folderData, Qt::NoModifier));
    EXPECT_SOON_EQ(selectedNames().size(), dlg->Model().rowCount());
    // The equal counts say that all rows are selected; m.txt among them says that the folder's
    // content has come in.
    EXPECT_TRUE(selectedNames().contains(QStringLiteral("m.txt")));
}

TEST_F(ListDropTest, DropsDuringAListingWaitForItsEndAndFollowInTheirOrder)
{
    // Padded to two digits, f00.txt to f39.txt.
    for (int i = 0; i < 40; ++i)
        WriteFile(QStringLiteral("files/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "f");
    const QString one = WriteFile(QStringLiteral("other/one.txt"), "1");
    const QString two = WriteFile(QStringLiteral("other/two.txt"), "2");
    StartOn(folder);
    const int listed = dlg->Model().rowCount();
    ASSERT_EQ(listed, 40);
    struct Drop
    {
        QStringList paths;
        bool ctrl;
    };
    // `rows` is the count after the listing and all drops: 40 + 1 = 41, then 1, then 2. In the
    // last case Ctrl leaves one.txt alone, and of the next drop's two files one.txt is already
    // there. Run in the other order, Ctrl would leave a single row.
    const struct
    {
        const char* name;
        std::vector<Drop> drops;
        int rows;
        QStringList dropped;
    } cases[] = {
        {"added to the listing's rows", {{{one}, false}}, listed + 1, {"one.txt"}},
        {"with Ctrl in place of the listing's rows", {{{one}, true}}, 1, {"one.txt"}},
        {"one after the other", {{{one}, true}, {{two, one}, false}}, 2, {"one.txt", "two.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listing for each case, so that no case builds on the rows the one before it left.
        dlg->StartFolderScan(folder);
        // The drops must meet a listing that is still running, or they would not have to wait.
        ASSERT_TRUE(dlg->Session().IsListing());
        for (const Drop& drop : c.drops) {
            // The count comes back at once for a queued drop too, and includes a file that will
            // turn out to be listed already.
            EXPECT_EQ(dlg->List()->DropPaths(drop.paths, drop.ctrl), int(drop.paths.size()));
            // The drop returns at once: no wait for the listing inside it.
            EXPECT_TRUE(dlg->Session().IsListing());
        }
        WaitForListing();
        EXPECT_SOON_EQ(dlg->Model().rowCount(), c.rows);
        for (const QString& name : c.dropped)
            EXPECT_EQ(SortedNames().count(name), 1) << name.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}

TEST_F(ListDropTest, ADropWhileARunOrAListWideEditHoldsTheRowsIsRefusedWhole)
{
    WriteFile(QStringLiteral("files/a.txt"), "a");
    const QString other = MakeDir(QStringLiteral("other"));
    const QString one = WriteFile(QStringLiteral("other/one.txt"), "1");
    const QString two = WriteFile(QStringLiteral("other/two.txt"), "2");
    StartOn(folder);
    ASSERT_EQ(Names(), QStringList{QStringLiteral("a.txt")});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
    for (const SessionBusy held : {SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(int(held));
        // Cleared for each pass, so the two messages expected below belong to this pass: two drops
        // of two files each, where one message per file would make four.
        messages.clear();
        {
            const CRenameSession::BusyScope busy(dlg->Session(), held);
            ASSERT_TRUE(busy.Entered());
            // A refusal is -1 and not 0, so it can be told from a count of items.
            EXPECT_EQ(dlg->List()->DropPaths({one, two}, false), -1);
            // Ctrl would empty the list first: nothing of it happens either.
            EXPECT_FALSE(Drop(data, Qt::ControlModifier)) << "the file manager is told the drop was not taken";
            EXPECT_EQ(Names(), QStringList{QStringLiteral("a.txt")});
            // Told once per drop, not once per item.
            EXPECT_SOON_EQ(messages, QStringList(2, CRenameSession::BusyText()));
        }
        // Checked after the hold has ended, when a drop that had been queued would come through.
        EXPECT_EQ(Names(), QStringList{QStringLiteral("a.txt")}) << "a refused drop comes back for nobody";
    }

    // A listing is no reason: the drop is taken and joins the rows once the listing has ended.
    messages.clear();
    dlg->StartFolderScan(folder);
    ASSERT_TRUE(dlg->Session().IsListing());
    EXPECT_EQ(dlg->List()->DropPaths({one}, false), 1);
    // The call above has already counted the file, but the rows do not have it yet.
    EXPECT_FALSE(SortedNames().contains(QStringLiteral("one.txt"))) << "queued until the listing ends";
    WaitForListing();
    EXPECT_SOON(SortedNames().contains(QStringLiteral("one.txt")));
    EXPECT_TRUE(SortedNames().contains(QStringLiteral("a.txt"))) << "the listing's own rows are all there";

    // Idle again: the drop is taken.
    EXPECT_TRUE(Drop(data, Qt::NoModifier));
    // The drop carries both files. two.txt is new, as its earlier drops were refused, and one.txt
    // is already in from the listing.
    EXPECT_TRUE(SortedNames().contains(QStringLiteral("two.txt")));
    EXPECT_EQ(SortedNames().count(QStringLiteral("one.txt")), 1) << "an item listed already is not listed twice";
    // Gives a message still under way the chance to arrive before the list of messages is found
    // empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(RowDragTest, ARowIsNotMovedWhileARunOrAListWideEditHoldsTheRows)
{
    {
        const CRenameSession::BusyScope busy(dlg->Session(), SessionBusy::Recomputing);
        ASSERT_TRUE(busy.Entered());
        // The whole gesture falls within the hold and brings no message: the single one expected
        // at the end belongs to the later release.
        Drag(4, Centre(1));
        EXPECT_EQ(Names(), QStringList({"r0", "r1", "r2", "r3", "r4", "r5"})) << "no drag starts";
        // Left without its release, so the hold ends with a press still open.
        Mouse(QEvent::MouseButtonPress, Centre(4), Qt::LeftButton);
    }
    // A drag under way when the rows are taken moves nothing on its release.
    SelectRows({4}); // the list's own mouse handling may have selected more meanwhile
    Mouse(QEvent::MouseButtonPress, Centre(4), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Centre(4) + QPoint(0, 12), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Centre(1), Qt::LeftButton);
    {
        // Taken between the last move and the release, so the drag began on a free list and only
        // its end meets the hold.
        const CRenameSession::BusyScope busy(dlg->Session(), SessionBusy::Renaming);
        ASSERT_TRUE(busy.Entered());
        Mouse(QEvent::MouseButtonRelease, Centre(1), Qt::NoButton);
    }
    EXPECT_EQ(Names(), QStringList({"r0", "r1", "r2", "r3", "r4", "r5"}));
    // Unlike a drag refused from the start, one cut off at its release tells the user why nothing
    // moved, and does so once.
    EXPECT_EQ(messages, QStringList{CRenameSession::BusyText()});
}
