// The main window's controls as the user meets them: drops, selection, panel colours, rename pairs,
// the browse buttons of the edits, help popups, the rename run's popup and the menu commands.
#include "app/counters.h"
#include "app/inifile.h"
#include "app/preferences.h"
#include "app/processglobals.h"
#include "app/stringresources.h"
#include "app/syregkey.h"
#include "app/ui/griddialogquestions.h"
#include "app/ui/helppages.h"
#include "controls/fileeditctrl.h"
#include "controls/helptooltip.h"
#include "controls/hlinkctrl.h"
#include "controls/htmlwnd.h"
#include "controls/maskedit.h"
#include "controls/mrucombobox.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/controlhelp.h"
#include "dialogs/dialogstatus.h"
#include "dialogs/renamepairsdlg.h"
#include "dialogs/zoom.h"
#include "engine/favouritesfile.h"
#include "filelist/ui/droppedfiles.h"
#include "filelist/ui/filelistdelegate.h"
#include "filelist/ui/foldertreemodel.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/detachedcriteriawnd.h"
#include "mainwnd/recentmenus.h"
#include "mainwnd/windowhints.h"
#include "mainwnd/windowlogo.h"
#include "theme/buttonst.h"
#include "theme/skin.h"
#include "theme/themedcontrols.h"
#include "theme/thememanager.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace
{

// Adds to WindowTest what these tests share: skin values, a return to the light theme, a second
// program start, options written ahead of a start, and readers for selected rows and drawn title
// colours.
class WholeWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The skin's values, as the program's start loads them.
        GetSkin().LoadDefaults();
        // The base set-up follows the skin values, so whatever it builds already finds them
        // loaded.
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // The theme is process-wide and outlives the window. A test that an ASSERT ends early
        // never reaches its own switch back, so the light theme is restored here for the next
        // test.
        if (g_DarkMode)
            CThemeManager::Instance().SetDarkMode(false);
    }

    /// A new main window (a later start), answered and recorded as the first one.
    void NewWindow()
    {
        // The old window is destroyed before the next is made, so two never exist together.
        // Pointers to controls of the old window are invalid after this.
        dlg.reset();
        CreateWindow();
    }
    /// Writes one option into the settings file the next start reads.
    void WriteOption(const char* key, int value)
    {
        // The folder has to exist before the file can be created. An existing settings file is
        // kept, so several options can be written one after another, and the call must come before
        // Start to have an effect.
        MakeDir(QStringLiteral("config"));
        CINIFile ini;
        ini.SetPath(PathOf(QStringLiteral("config/Korvane.ini")));
        if (!QFileInfo::exists(ini.GetPath()))
            ini.CreateUnicodeFile();
        ASSERT_TRUE(ini.WriteInt(QString::fromUtf8(kOptionsSection), QString::fromUtf8(key), value));
    }
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : dlg->List()->selectionModel()->selectedRows())
            rows << index.row();
        // The selection model promises no row order, so the rows are sorted to make comparison
        // with a fixed list possible.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    /// The colour in the middle of a panel's title, as drawn.
    QColor TitleColour(int groupId) const
    {
        // Finds the title's fill by majority: a patch of 36 by 9 points, 324 in all, is sampled,
        // and the fill outnumbers the pixels of the glyphs drawn on it. The panel must be laid
        // out, since its size is a divisor.
        auto* box = dlg->findChild<QGroupBox*>(QString::number(groupId));
        const QImage picture = box->grab().toImage();
        // The title sits at the top left of the frame; look a little below the top, right of the edge.
        QMap<QRgb, int> counts;
        // Points are counted in widget units and scaled to the picture, which may be larger on a
        // high-density screen: at a ratio of 2, x = 10 reads picture column 20.
        for (int x = 4; x < 40; ++x)
            for (int y = 1; y < 10; ++y)
                ++counts[picture.pixel(x * picture.width() / box->width(), y * picture.height() / box->height())];
        QRgb most = 0;
        int best = -1;
        // The comparison is strict and the map runs in rising key order, so of two equally
        // frequent colours the one with the smaller value wins.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > best) {
                best = it.value();
                most = it.key();
            }
        return QColor(most);
    }
};

TEST_F(WholeWindowTest, DroppedItemsAreSelectedByTheDropOptionNotByTheListingOne)
{
    WriteFile(QStringLiteral("files/a.txt"));
    const QString one = WriteFile(QStringLiteral("other/one.txt"));
    const QString more = MakeDir(QStringLiteral("more"));
    WriteFile(QStringLiteral("more/m1.txt"));
    WriteFile(QStringLiteral("more/m2.txt"));
    struct Row
    {
        int afterDrop;
        int afterListing;
        bool selects;
    };
    Start();
    // The two options are set opposite to each other in both rounds. If the drop followed the
    // listing option, each round would give the reverse of what is expected.
    for (const Row& row : {Row{1, 0, true}, Row{0, 1, false}}) {
        SCOPED_TRACE(row.afterDrop);
        dlg->Options().autoSelectAfterDrop = row.afterDrop;
        dlg->Options().autoSelectEntries = row.afterListing;
        dlg->List()->clearSelection();
        ASSERT_EQ(dlg->List()->DropPaths({one}, true), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(SelectedRows(), row.selects ? QList<int>{0} : QList<int>{});

        // The return value counts dropped paths, not rows: one folder gives 1, while its two files
        // fill rows 0 and 1.
        ASSERT_EQ(dlg->List()->DropPaths({more}, true), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(SelectedRows(), row.selects ? (QList<int>{0, 1}) : QList<int>{});
    }
}

TEST_F(WholeWindowTest, WithoutFullRowSelectAClickStillSelectsTheRowAndOnlyItsNameShowsIt)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name));
    WriteOption("Full Row Select", 0);
    Start();
    ASSERT_EQ(dlg->Options().fullRowSelect, 0);
    KorvaneCriteria criteria = dlg->Criteria();
    // A prefix gives a selected row a new name. That lets the Rename button, enabled only when
    // there is something to rename, show further down that the click really selected the row for
    // the program.
    criteria.addPrefix = QStringLiteral("x_");
    dlg->SetCriteria(criteria);

    QTableView* list = dlg->List();
    const int row = RowOf(QStringLiteral("b.txt"));
    // Looks for the first visible column after the name, so that the click lands on a cell outside
    // the name whichever columns are hidden.
    int column = 1;
    while (column < dlg->Model().columnCount() && list->isColumnHidden(column))
        ++column;
    const QRect cell = list->visualRect(dlg->Model().index(row, column));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(list->selectionModel()->isRowSelected(row, {}));
    ASSERT_SOON_WITH_TIMEOUT(Control<QPushButton>(1060)->isEnabled(), 5000);

    // The highlight covers the name only; the other cells keep the list's background.
    list->setFocus();
    const QImage picture = list->viewport()->grab().toImage();
    const QColor highlight =
        FileListRowColoursFor(list->palette(), true, true, false, FileListDrawOptions()).background;
    const QRect nameCell = list->visualRect(dlg->Model().index(row, 0));
    // Both samples lie 2 pixels inside a cell's edge at half height, at the name's left and the
    // other cell's right, to read background rather than text.
    EXPECT_EQ(QColor(picture.pixel(nameCell.left() + 2, nameCell.center().y())), highlight);
    EXPECT_NE(QColor(picture.pixel(cell.right() - 2, cell.center().y())), highlight);

    // Ctrl+0 keeps the selected row.
    dlg->Command(32950)->trigger();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("b.txt")});
}

TEST_F(WholeWindowTest, AnActivePanelsTitleIsDrawnWholeInsideItsFill)
{
    Start();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        CThemeManager::Instance().SetDarkMode(dark);
        const QColor fill(0x00, 0x45, 0xFF);
        for (CPanelBox* panel : dlg->findChildren<CPanelBox*>()) {
            // Hidden panels are passed over: what is checked here is what is drawn on screen.
            if (!panel->isVisible())
                continue;
            SCOPED_TRACE(panel->title().toStdString());
            panel->SetHighlight(true, fill);
            const QImage picture = panel->grab().toImage();
            const QRect title = panel->TitleRect();
            // The frame's two lines stay left of the fill, and the title's first glyph starts on
            // the fill: a column of fill, then text.
            EXPECT_GE(title.left(), 2);
            // Goes through the title column by column from the left and stops at the first pixel
            // that is not the fill. If no text is found, the value stays -1 and the first
            // expectation below fails.
            int firstText = -1;
            for (int x = title.left(); x <= title.right() && firstText < 0; ++x)
                for (int y = title.top(); y <= title.bottom(); ++y)
                    if (picture.pixelColor(x, y).rgb() != fill.rgb()) {
                        firstText = x;
                        break;
                    }
            // Together the two limits allow 1 to 5 columns of fill before the text: for a title at
            // left = 8 the first glyph may start from 9 to 13.
            EXPECT_GT(firstText, title.left()) << "the first glyph is cut at the fill's edge";
            EXPECT_LT(firstText, title.left() + 6) << "the title starts at the fill's left";
            panel->SetHighlight(false, QColor());
        }
    }
    CThemeManager::Instance().SetDarkMode(false);
}

TEST_F(WholeWindowTest, TheDarkThemeHighlightsActivePanelsWithItsOwnColourAndCommand32813EditsIt)
{
    Start();
    CThemeManager::Instance().SetDarkMode(true);
    ASSERT_TRUE(g_DarkMode);
    dlg->Options().colourActiveCriteria = 0x0000FF;     // red: must not be used
    dlg->Options().colourActiveCriteriaDark = 0x00C000; // green
    KorvaneCriteria criteria = dlg->Criteria();
    // The prefix makes its panel, 1025, an active one, so that its title takes the highlight
    // colour.
    criteria.addPrefix = QStringLiteral("x_");
    dlg->SetCriteria(criteria);
    QCoreApplication::processEvents();
    EXPECT_EQ(TitleColour(1025), QColor(0, 0xC0, 0));

    // The fixture calls this in place of running a dialog, and the returned code is the dialog's
    // result. Dialogs other than the colour chooser are rejected, so an unexpected one changes no
    // colour.
    answerDialog = [](QDialog& dialog) {
        auto* colours = qobject_cast<QColorDialog*>(&dialog);
        if (colours == nullptr)
            return int(QDialog::Rejected);
        colours->setCurrentColor(QColor(0, 0, 0xD0));
        colours->accept();
        return int(QDialog::Accepted);
    };
    dlg->Command(32813)->trigger();
    // Options keep blue in the high byte and red in the low one, the reverse of QRgb: QColor(0, 0,
    // 0xD0) is stored as 0xD00000. The light theme's colour must not change with it.
    EXPECT_EQ(dlg->Options().colourActiveCriteriaDark, 0xD00000);
    EXPECT_EQ(dlg->Options().colourActiveCriteria, 0x0000FF);
    QCoreApplication::processEvents();
    EXPECT_EQ(TitleColour(1025), QColor(0, 0, 0xD0));

    // Back in the light theme the light colour is used again, at once.
    CThemeManager::Instance().SetDarkMode(false);
    // The repaint comes through the event loop, so the events are handled before the title is
    // grabbed.
    QCoreApplication::processEvents();
    EXPECT_EQ(TitleColour(1025), QColor(0xFF, 0, 0));
}

TEST_F(WholeWindowTest, ImportedPairsNameTheirFileInTheIndicatorTipAndTheViewer)
{
    WriteFile(QStringLiteral("files/a.txt"));
    const QString pairs = WriteFile(QStringLiteral("pairs/list.txt"), "a.txt|b.txt\n");
    Start();
    answerDialog = ChooseFile(pairs);
    dlg->Command(32839)->trigger();
    ASSERT_TRUE(Control<QLabel>(1332)->isVisible());
    QString tip;
    // The tip is asked for directly and handed back through the second argument, so the test needs
    // no mouse hovering and no tip delay.
    dlg->Hints().OnHelpTipDisplay(1332, tip);
    EXPECT_TRUE(tip.contains(QStringLiteral("list.txt"))) << tip.toStdString();

    QString fileLine;
    // The viewer exists only while the callback runs, so its text is copied out there and checked
    // after the command has returned.
    answerDialog = [&fileLine](QDialog& dialog) {
        if (auto* viewer = qobject_cast<CRenamePairsDlg*>(&dialog))
            fileLine = viewer->FileLineText();
        return int(QDialog::Rejected);
    };
    dlg->Command(32941)->trigger();
    EXPECT_TRUE(fileLine.contains(QStringLiteral("list.txt"))) << fileLine.toStdString();
}

// ---- missing behaviour ----

/// A dialog answer for the Zoom editor: its text becomes `text` and it is accepted.
std::function<int(QDialog&)> ZoomAnswer(const QString& text, unsigned* recentId = nullptr)
{
    // The text is captured by value because the lambda runs long after this function has returned.
    // `recentId` is only a pointer, so the variable behind it must still exist when the dialog
    // comes up.
    return [text, recentId](QDialog& dialog) {
        auto* zoom = qobject_cast<CZoom*>(&dialog);
        if (zoom == nullptr)
            return int(QDialog::Rejected);
        if (recentId != nullptr)
            *recentId = zoom->RecentId();
        // Prepare runs before the text is set, so nothing it fills in can replace the answer.
        zoom->Prepare();
        zoom->Combo()->setCurrentText(text);
        zoom->accept();
        return int(QDialog::Accepted);
    };
}

TEST_F(WholeWindowTest, TheCriteriaTextsOpenTheirZoomEditorFromTheirButtonHereAndInTheDetachedWindow)
{
    Start();
    const int ids[] = {1010, 1011, 1029, 1030, 1019, 1039, 1077, 1040, 1052, 1207, 1163, 1020, 1105, 1058};
    for (const int id : ids) {
        SCOPED_TRACE(id);
        auto* edit = dlg->findChild<CSelectEditCtrl*>(QString::number(id));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->Button()->isVisible());
        EXPECT_EQ(edit->Button()->toolTip(), QStringLiteral("Select Recent Entries"));
        unsigned recentId = 0;
        // Each field gets its own text, such as z1010, so a text that ended up in the wrong field
        // would be noticed.
        answerDialog = ZoomAnswer(QStringLiteral("z%1").arg(id), &recentId);
        // Cleared for each field, so that the list below proves exactly one dialog per click and
        // that it was the Zoom editor.
        dialogs.clear();
        QTest::mouseClick(edit->Button(), Qt::LeftButton);
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("CZoom")});
        EXPECT_EQ(edit->text(), QStringLiteral("z%1").arg(id));
        // The Add texts share the recent entries of the Prefix.
        EXPECT_EQ(recentId, unsigned(id == 1077 || id == 1040 ? 1039 : id));
    }
    EXPECT_EQ(dlg->Criteria().addPrefix, QStringLiteral("z1039"));
    // The other texts of the panels stay plain edits.
    EXPECT_EQ(dlg->findChild<CSelectEditCtrl*>(QStringLiteral("1064")), nullptr);

    dlg->ToggleDetachedWindow();
    CDetachedDialogMain* detached = dlg->DetachedWindow();
    ASSERT_NE(detached, nullptr);
    auto* edit = detached->findChild<CSelectEditCtrl*>(QStringLiteral("1029"));
    ASSERT_NE(edit, nullptr);
    answerDialog = ZoomAnswer(QStringLiteral("aus dem Fenster"));
    dialogs.clear();
    // The detached copy of the edit may become usable only after some events. The button's handler
    // is then called directly, without a mouse click.
    ASSERT_SOON(edit->isEnabled());
    edit->ButtonClicked();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("CZoom")});
    // The text reaches the window's criteria with a delay, so it is awaited and not read at once.
    ASSERT_SOON_EQ(dlg->Criteria().replaceText, QStringLiteral("aus dem Fenster"));

    // The detached window's controls have their help tips.
    ASSERT_NE(dlg->Hints().DetachedHelpTip(), nullptr);
    EXPECT_TRUE(dlg->Hints().DetachedHelpTip()->ShowTip(edit));
    EXPECT_TRUE(dlg->Hints().DetachedHelpTip()->ShownText().contains(QStringLiteral("aus dem Fenster")));
    auto* check = detached->findChild<QWidget*>(QStringLiteral("1031"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(dlg->Hints().DetachedHelpTip()->ShowTip(check));
    EXPECT_FALSE(dlg->Hints().DetachedHelpTip()->ShownText().isEmpty());
    dlg->Hints().DetachedHelpTip()->HideTip();
}

TEST_F(WholeWindowTest, TheNumericFieldsTakeOnlyDigitsAndMinusExceptTheNameSegment)
{
    Start();
    for (const int id : {1079, 1057, 1102, 1048, 1171, 1073, 1072, 1061, 1197, 1165, 1184, 1194}) {
        SCOPED_TRACE(id);
        auto* edit = dlg->findChild<CMaskEdit*>(QString::number(id));
        ASSERT_NE(edit, nullptr);
        // 1184 and 1194 are the two fields without a mask: their mask is empty and "1a" is
        // accepted, while the others refuse it.
        const bool masked = id != 1184 && id != 1194;
        EXPECT_EQ(edit->Mask(), masked ? QStringLiteral("0123456789-") : QString());
        EXPECT_TRUE(edit->IsTextAllowed(QStringLiteral("-12")));
        EXPECT_EQ(edit->IsTextAllowed(QStringLiteral("1a")), !masked);
    }
    // What is typed into a masked field.
    auto* add = Control<CMaskEdit>(1079);
    add->clear();
    QTest::keyClicks(add, QStringLiteral("-1a2"));
    // The refused letter is dropped and typing goes on: "-", "1" and "2" are kept from "-1a2".
    EXPECT_EQ(add->text(), QStringLiteral("-12"));
}

TEST_F(WholeWindowTest, ThePathBoxBrowsesForAFolderAndListsIt)
{
    WriteFile(QStringLiteral("files/a.txt"));
    const QString other = MakeDir(QStringLiteral("other"));
    WriteFile(QStringLiteral("other/o.txt"));
    Start();
    auto* box = dlg->findChild<CFileEditCtrl*>(QStringLiteral("1288"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetFlags() & CFileEditCtrl::kFolder);
    ASSERT_TRUE(box->Button()->isVisible());
    answerDialog = [&other](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        // Only a chooser in folder mode is accepted, so a file dialog would be rejected and the
        // expectations on the path below would fail.
        if (files == nullptr || files->fileMode() != QFileDialog::Directory)
            return int(QDialog::Rejected);
        files->selectFile(other);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(box->Button(), Qt::LeftButton);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("QFileDialog")});
    EXPECT_EQ(box->text(), other);
    ASSERT_SOON_EQ_WITH_TIMEOUT(Names(), QStringList{QStringLiteral("o.txt")}, 10000);
    // The folder joins the recent folders of the path bar.
    emit dlg->RecentMenus().RecentFoldersMenu()->aboutToShow();
    EXPECT_EQ(dlg->RecentMenus().RecentFoldersMenu()->actions().value(0)->text(), other);

    // A cancelled dialog changes nothing.
    answerDialog = nullptr;
    QTest::mouseClick(box->Button(), Qt::LeftButton);
    EXPECT_EQ(box->text(), other);
}

TEST_F(WholeWindowTest, ASlowSecondClickOnTheSelectedNameRenamesInPlace)
{
    for (const char* name : {"a.txt", "b.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name));
    MakeDir(QStringLiteral("files/sub"));
    Start();
    dlg->activateWindow();
    // A slow click counts only in an active window that already has the focus, so the window must
    // really be active before clicks are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QTableView* list = dlg->List();
    list->setFocus();
    QCoreApplication::processEvents();
    // The click that activated the window never renames.
    SelectRows({RowOf(QStringLiteral("a.txt"))});
    const QRect first = list->visualRect(dlg->Model().index(RowOf(QStringLiteral("a.txt")), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    // The row is already selected, yet nothing is pending, because this is the first click since
    // the window became active. It also uses up that exception, so the rows below are judged by
    // their own conditions.
    EXPECT_FALSE(dlg->IsSlowClickPending());
    const auto clickOn = [&](const QString& name, int column) {
        const QRect cell = list->visualRect(dlg->Model().index(RowOf(name), column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    struct Row
    {
        const char* name;
        QStringList selected;
        int column;
        bool edits;
    };
    // Finds a visible column other than the name for the second case, which clicks the right row
    // in the wrong cell.
    int other = 1;
    while (list->isColumnHidden(other))
        ++other;
    const Row rows[] = {
        {"a.txt", {"a.txt"}, 0, true},
        {"a.txt", {"a.txt"}, other, false},      // not on the name
        {"sub", {"sub"}, 0, false},              // a folder
        {"a.txt", {"a.txt", "b.txt"}, 0, false}, // two rows selected
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<int> rowsToSelect;
        for (const QString& name : row.selected)
            rowsToSelect << RowOf(name);
        SelectRows(rowsToSelect);
        list->setFocus();
        // The press of the second click; its double-click time must pass without a second press.
        clickOn(QString::fromLatin1(row.name), row.column);
        // Checked straight after the click: the state is already set then, while the editor itself
        // opens only after the double-click time has passed.
        EXPECT_EQ(dlg->IsSlowClickPending(), row.edits);
        if (row.edits) {
            ASSERT_SOON(dlg->List()->LabelEditor() != nullptr);
            EXPECT_NE(qobject_cast<CEditDark*>(dlg->List()->LabelEditor()), nullptr);
            // Cancelling leaves a.txt under its name, which the next cases look up with RowOf.
            dlg->List()->CancelLabelEdit();
        }
    }

    // A double click opens the row; it does not start the editor.
    SelectRows({RowOf(QStringLiteral("a.txt"))});
    list->setFocus();
    const QRect cell = list->visualRect(dlg->Model().index(RowOf(QStringLiteral("a.txt")), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // The single click before it leaves an edit pending, and the double click has to withdraw it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(dlg->IsSlowClickPending());

    // A slow second press that goes on into a drag of the row opens no editor under the drag.
    SelectRows({RowOf(QStringLiteral("a.txt"))});
    list->setFocus();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cell.center());
    // The waiting starts with the press, not the release, which is why a drag that follows has to
    // cancel it.
    EXPECT_TRUE(dlg->IsSlowClickPending());
    // Twice the drag distance, so that the move is clearly past the threshold at which Qt starts a
    // drag.
    const QPoint away = cell.center() + QPoint(0, 2 * QApplication::startDragDistance());
    // Built by hand so that the move carries the left button as held down; the button that caused
    // the event is NoButton, as for every mouse move in Qt.
    QMouseEvent move(QEvent::MouseMove, QPointF(away), list->viewport()->mapToGlobal(QPointF(away)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_FALSE(dlg->IsSlowClickPending());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, away);
    EXPECT_EQ(dlg->List()->LabelEditor(), nullptr);
}

TEST_F(WholeWindowTest, TheNameEditorEndsWithoutRenamingOnTabAndRenamesOnEnter)
{
    WriteFile(QStringLiteral("files/a.txt"));
    Start();
    SelectRows({0});
    dlg->Command(32907)->trigger();
    auto* editor = qobject_cast<CEditDark*>(dlg->List()->LabelEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->StartingText(), QStringLiteral("a.txt"));
    editor->setText(QStringLiteral("tabbed.txt"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // The editor may go away only after events have run, so its end is awaited. Then both names
    // are checked: the old file is still there and the new one was not made.
    ASSERT_SOON(dlg->List()->LabelEditor() == nullptr);
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/tabbed.txt"))));

    SelectRows({0});
    dlg->Command(32907)->trigger();
    // The first editor is gone, so the pointer must be fetched again before it is used.
    editor = qobject_cast<CEditDark*>(dlg->List()->LabelEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("entered.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_SOON(QFileInfo::exists(PathOf(QStringLiteral("files/entered.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("files/a.txt"))));
}

TEST_F(WholeWindowTest, F1ShowsTheFocusedControlsHelpInAPaleYellowPopup)
{
    Start();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    for (const int id : {1010, 1147, 1288}) {
        SCOPED_TRACE(id);
        auto* control = dlg->findChild<QWidget*>(QString::number(id));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        // The key goes to whichever widget holds the focus, since a compound control may pass its
        // focus to a child.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QLabel* popup = ControlHelpPopup();
        ASSERT_NE(popup, nullptr);
        // The help text is the program string with the same number as the control. It is escaped
        // before the comparison because the popup shows it as HTML.
        EXPECT_EQ(popup->text(), LoadProgramString(id).toHtmlEscaped());
        EXPECT_EQ(popup->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xD0));
        QTest::keyClick(popup, Qt::Key_Escape);
        // The closed popup must be gone before the next round, or ControlHelpPopup could return
        // the old one with the previous text.
        ASSERT_SOON(ControlHelpPopup() == nullptr);
    }
    // Without this, empty strings on both sides would let the comparison above pass with no help
    // text at all.
    EXPECT_FALSE(LoadProgramString(1010).isEmpty());
}

TEST_F(WholeWindowTest, TheJumpAndTipDialogsShowTheirHelpPopupAndTheZoomEditorItsPage)
{
    Start();
    QStringList popups;
    QStringList pages;
    SetHelpCacheFolder(PathOf(QStringLiteral("cache")));
    // Pages are recorded by file name and no browser is opened; true reports the page as opened.
    // The lambda refers to a local list, so the opener must be taken back before the test ends.
    SetHelpPageOpener([&pages](const QUrl& page) {
        pages << page.fileName();
        return true;
    });
    answerDialog = [&popups](QDialog& dialog) {
        // As exec() shows it: modal, so that the main window's keys stay out of it.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // A dialog without a focus widget gets the key itself, so the pointer is never null.
        QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
        if (QLabel* popup = ControlHelpPopup()) {
            popups << QString::fromLatin1(dialog.metaObject()->className());
            popup->close();
        }
        dialog.hide();
        return int(QDialog::Rejected);
    };
    dlg->Command(32795)->trigger(); // Jump to Path
    dlg->Command(32793)->trigger(); // Tip of the day
    // Compared before Zoom is opened, so the list holds just the two dialogs with a popup, in the
    // order they were called.
    EXPECT_EQ(popups, (QStringList{QStringLiteral("CJumpToPath"), QStringLiteral("CTipDlg")}));

    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("1010"));
    edit->setFocus();
    dlg->Command(32799)->trigger(); // Zoom
    EXPECT_EQ(pages, QStringList{QStringLiteral("allrenamingoptions.htm")});
    // Both settings are global. Left in place, the opener would write to a list that no longer
    // exists and the cache would point into this test's folder.
    SetHelpPageOpener({});
    SetHelpCacheFolder({});
}

TEST_F(WholeWindowTest, TheOpenAndRecentFolderButtonsAreSkinnedAndOpenTheirMenus)
{
    Start();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        // The theme is switched with the window open, so the buttons have to exchange their skin
        // section while they live, not just when they are created.
        CThemeManager::Instance().SetDarkMode(dark);
        for (const int id : {1412, 1413}) {
            auto* button = dlg->findChild<CButtonST*>(QString::number(id));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->GetSkinSection(),
                      dark ? QStringLiteral("defaultdarkmodebutton") : QStringLiteral("defaultbutton_maindlg"));
        }
    }
    CThemeManager::Instance().SetDarkMode(false);
    auto* recent = dlg->findChild<CButtonST*>(QStringLiteral("1413"));
    // The same menu object is expected, not an equal copy, so entries added through RecentMenus
    // show under the button too.
    EXPECT_EQ(recent->menu(), dlg->RecentMenus().RecentFoldersMenu());
    auto* open = dlg->findChild<CButtonST*>(QStringLiteral("1412"));
    EXPECT_EQ(open->menu(), dlg->RecentMenus().QuickAccessMenu());
}

TEST_F(WholeWindowTest, TheLightThemesMenusShowTheImagesOfTwelveCommands)
{
    Start();
    const int commands[] = {57600, 57603, 57601, 32848, 32836, 32861, 32890, 1376, 32849, 32838, 32774, 32867};
    for (const bool dark : {false, true}) {
        CThemeManager::Instance().SetDarkMode(dark);
        for (const int id : commands) {
            SCOPED_TRACE(id);
            ASSERT_NE(dlg->Command(id), nullptr);
            // Reads as two rules in one: in the light theme isNull() must be false, so there is an
            // image, and in the dark theme it must be true.
            EXPECT_EQ(dlg->Command(id)->icon().isNull(), dark);
        }
    }
    CThemeManager::Instance().SetDarkMode(false);
    EXPECT_TRUE(dlg->Command(32775)->icon().isNull()) << "only the twelve";
}

TEST_F(WholeWindowTest, TheUpdateQuestionComesOnceThirtyDaysHavePassed)
{
    // The question is a preference (on by default): the table the program's start builds.
    BuildPreferenceTable();
    // The counter holds a day number, seconds since 1970 divided by 86400, so that differences are
    // whole days.
    const int today = int(QDateTime::currentSecsSinceEpoch() / 86400);
    struct Row
    {
        int stored;
        int answer;
        bool asked;
        int storedAfter;
        bool opens;
    };
    // A stored 0 means no day is known yet: today is stored and nothing is asked. At a difference
    // of 30 there is still no question, at 31 it comes. Both answers store today, so No also puts
    // it off for another period, and only Yes opens the page.
    const Row rows[] = {
        {0, MessageBoxFlags::kIdYes, false, today, false},
        {today - 30, MessageBoxFlags::kIdYes, false, today - 30, false},
        {today - 31, MessageBoxFlags::kIdNo, true, today, false},
        {today - 31, MessageBoxFlags::kIdYes, true, today, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        ClearCounterCache();
        WriteCounter(QStringLiteral("kvn.check_update"), row.stored);
        // The cache is emptied before and after writing, so the window's start has to read the
        // stored value and not one remembered from the previous row.
        ClearCounterCache();
        messages.clear();
        opened.clear();
        answerBox = row.answer;
        // The check belongs to the program's start, so each row needs a new window. The messages,
        // opened pages and the answer are set before it, so they apply to this start only.
        NewWindow();
        Start();
        // Waiting for the counter shows that the check has run. Without it the rows that expect no
        // question could pass before anything was decided.
        ASSERT_SOON_EQ(int(GetCheckUpdateCount()), row.storedAfter);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.contains(QStringLiteral("您想检查<b>程序更新</b>吗？")), row.asked);
        if (row.opens)
            ASSERT_SOON(!opened.isEmpty() && opened.first().toString().contains(QStringLiteral("Version.php")));
        else
            EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(WholeWindowTest, TheUpdateQuestionComesInTheProgramsHtmlBoxOnceTheWindowShows)
{
    BuildPreferenceTable();
    const int today = int(QDateTime::currentSecsSinceEpoch() / 86400);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        CThemeManager::Instance().SetDarkMode(dark);
        ClearCounterCache();
        WriteCounter(QStringLiteral("kvn.check_update"), today - 31);
        ClearCounterCache();
        NewWindow();
        // Answered in the program's own box, as the user sees it.
        dlg->SetMessageBoxHook({});
        struct Seen
        {
            bool windowShown = false;
            bool html = false;
            bool markupShown = false;
        };
        // Stays empty until the box has been met. This tells "not asked yet" from "asked with a
        // wrong result" and makes the timer look at the first box only.
        std::optional<Seen> seen;
        QTimer poll;
        poll.setInterval(10);
        // The real box blocks its caller in an event loop of its own, so a timer that keeps firing
        // there has to inspect and answer it. Without the click on No the test would not go on.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr || box->objectName() != QStringLiteral("ProgramMessageBox") || seen)
                return;
            Seen now;
            now.windowShown = dlg->isVisible();
            // The program's box shows an HTML text in its HTML view; a plain label would show the tags.
            now.html = box->findChild<CHTMLWnd*>() != nullptr;
            for (const QLabel* label : box->findChildren<QLabel*>())
                now.markupShown = now.markupShown || (label->textFormat() == Qt::PlainText &&
                                                      label->text().contains(QStringLiteral("<b>")));
            seen = now;
            if (auto* no = box->findChild<QAbstractButton*>(QString::number(MessageBoxFlags::kIdNo)))
                no->click();
        });
        poll.start();
        // The window's own Start is called here, not the fixture's, so that the moment before
        // show() can be observed.
        dlg->Start({folder});
        // Nothing is asked while the start runs, before the window shows.
        QCoreApplication::processEvents();
        // One round of events has run with the window still hidden. A question asked too early
        // would have been seen or would still be open at this point.
        EXPECT_FALSE(seen.has_value());
        dlg->show();
        ASSERT_SOON(seen.has_value());
        EXPECT_TRUE(seen->windowShown);
        EXPECT_TRUE(seen->html) << "the question is HTML";
        EXPECT_FALSE(seen->markupShown);
        EXPECT_SOON_EQ(int(GetCheckUpdateCount()), today);
        EXPECT_TRUE(opened.isEmpty()) << "answered No";
        WaitForListing();
    }
}

TEST_F(WholeWindowTest, TheAboutBoxsLicenceLinkOpensTheLicenceText)
{
    Start();
    const QString program = MakeDir(QStringLiteral("program"));
    dlg->SetProgramFolder(program);
    // Sets the answer and clears the opened addresses on every call, so both uses below can expect
    // exactly one address.
    const auto clickLicence = [this] {
        answerDialog = [](QDialog& dialog) {
            auto* about = qobject_cast<CAboutDlg*>(&dialog);
            if (about == nullptr)
                return int(QDialog::Rejected);
            auto* link = about->findChild<CHLinkBtn*>(QStringLiteral("1273"));
            EXPECT_NE(link, nullptr);
            // The link's signal is sent directly with its id, which spares the test from laying
            // out the dialog and finding the link on screen.
            if (link != nullptr)
                emit link->Clicked(1273);
            return int(QDialog::Accepted);
        };
        opened.clear();
        dlg->Command(32788)->trigger();
    };
    // The program folder is still empty here, so the link leads to the web page. Once license.txt
    // exists, the same click opens the local file.
    clickLicence();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toString().endsWith(QStringLiteral("/License.php")))
        << opened.first().toString().toStdString();

    const QString text = WriteFile(QStringLiteral("program/license.txt"), "licence");
    clickLicence();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(text));
}

TEST_F(WholeWindowTest, CommandsOfTheFileAndViewMenus)
{
    Start();
    // The default font: a check mark, the stored choice for the next start, and the restart text.
    QAction* font = dlg->Command(32975);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->text(), QStringLiteral("使用默认系统字体(&D)"));
    EXPECT_TRUE(font->isChecked());
    // The action is checked at the start, so triggering it clears the mark and must store 0.
    font->trigger();
    EXPECT_FALSE(font->isChecked());
    EXPECT_EQ(messages.value(0), QStringLiteral("请重新启动 Korvane 以应用新的字体类型。"));
    CSYRegKey key;
    // Starts at -1, so a value that was never written is not taken for the expected 0.
    int stored = -1;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Settings"))), kRegSuccess);
    key.ReadDword(QStringLiteral("font_default"), stored);
    EXPECT_EQ(stored, 0);

    // Revert: in the action menu, enabled only with a current favourite; the button is "恢复".
    QAction* revert = dlg->Command(32843);
    ASSERT_NE(revert, nullptr);
    EXPECT_EQ(revert->text(), QStringLiteral("恢复所有条件到最后一次保存(&V)\tCtrl+E"));
    QMenu* actions = nullptr;
    // Looks for the menu that holds the action and checks its title afterwards, so a wrong place
    // and a wrong title fail separately.
    for (QAction* menu : dlg->findChild<QMenuBar*>()->actions())
        if (menu->menu() != nullptr && menu->menu()->actions().contains(revert))
            actions = menu->menu();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->title(), QStringLiteral("操作(&A)"));
    // The menu sets the state of its entries when it is about to open, so the signal is sent
    // before isEnabled is read.
    emit actions->aboutToShow();
    EXPECT_FALSE(revert->isEnabled());
    EXPECT_EQ(Control<QPushButton>(1160)->text(), QStringLiteral("恢复"));
    const QString favourite = PathOf(QStringLiteral("set.kvn"));
    KorvaneCriteria saved = dlg->Criteria();
    saved.addPrefix = QStringLiteral("saved_");
    ASSERT_TRUE(CFavouritesFile::Save(favourite, saved, QString()).Ok());
    dlg->OnLoadFavourite(favourite);
    EXPECT_TRUE(revert->isEnabled());
    KorvaneCriteria changed = dlg->Criteria();
    // The criteria are moved away from the saved ones first; otherwise Ctrl+E would have nothing
    // to bring back and the check would pass without it.
    changed.addPrefix = QStringLiteral("changed_");
    dlg->SetCriteria(changed);
    QTest::keyClick(Control(1010), Qt::Key_E, Qt::ControlModifier);
    ASSERT_SOON_EQ(dlg->Criteria().addPrefix, QStringLiteral("saved_"));
    dlg->Command(57600)->trigger(); // File New: no favourite is current
    emit actions->aboutToShow();
    EXPECT_FALSE(revert->isEnabled());

    // Exit is 32771.
    EXPECT_EQ(dlg->Command(57665), nullptr);
    ASSERT_NE(dlg->Command(32771), nullptr);
    // Exit comes last because it closes the window that the other checks use.
    dlg->Command(32771)->trigger();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(WholeWindowTest, PreferencesApplyTheLogoAgain)
{
    BuildPreferenceTable();
    Start();
    // The logo shows only in a wide window. The width makes it visible first, so that its
    // disappearance can be put down to the preference.
    dlg->resize(2400, 900);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->Logo()->isVisible());
    answerDialog = [](QDialog& dialog) {
        if (qobject_cast<CGridDialogQuestions*>(&dialog) == nullptr)
            return int(QDialog::Rejected);
        // 1 hides the logo and 0 shows it. The value is written while the dialog is open, so the
        // window has to apply it after the dialog was accepted.
        EXPECT_TRUE(WritePreference(QStringLiteral("kvn.view_logo"), 1));
        return int(QDialog::Accepted);
    };
    dlg->Command(1376)->trigger();
    EXPECT_FALSE(dlg->Logo()->isVisible());
    // The preference is put back to 0, because it is stored outside this window.
    EXPECT_TRUE(WritePreference(QStringLiteral("kvn.view_logo"), 0));
}

TEST_F(WholeWindowTest, TheRightClickedFolderLooksSelectedWhileItsMenuIsOpen)
{
    WriteFile(QStringLiteral("files/a.txt"));
    const QString sub = MakeDir(QStringLiteral("files/sub"));
    Start();
    CShellTreeCtrl* tree = dlg->Tree();
    const QString listed = tree->SelectedFolder();
    ASSERT_EQ(listed, folder);
    tree->expand(tree->currentIndex());
    // A folder's children are read with a delay. "sub" needs a row in the tree before it can be
    // marked.
    ASSERT_SOON(tree->FolderModel()->IsLoaded(tree->currentIndex()));
    const QStringList namesBefore = Names();
    QStringList marked;
    // Armed before the call below, which returns only when the menu has closed. The callback waits
    // for the menu, notes what is marked and closes it.
    QTimer::singleShot(0, [&] {
        ASSERT_SOON(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        for (const QModelIndex& index : tree->selectionModel()->selectedIndexes())
            marked << tree->FolderModel()->PathOf(index);
        // The current folder is added after the selected ones, so the expected pair means exactly
        // one selected row, `sub`, with the current row still on the listed folder.
        marked << tree->FolderModel()->PathOf(tree->currentIndex());
        QApplication::activePopupWidget()->close();
    });
    dlg->OnTreeContextMenu(sub, QPoint(10, 10));
    EXPECT_EQ(marked, (QStringList{sub, listed})) << "marked, while the current folder stays";
    EXPECT_EQ(tree->SelectedFolder(), listed);
    QStringList after;
    for (const QModelIndex& index : tree->selectionModel()->selectedIndexes())
        after << tree->FolderModel()->PathOf(index);
    EXPECT_EQ(after, QStringList{listed});
    EXPECT_EQ(Names(), namesBefore) << "nothing else was listed";
}

/// What a long rename run showed: its popup's lines and whether the window took input meanwhile.
struct RunPopupRecord
{
    QString firstLine;
    QStringList secondLines;
    // Starts as true and is combined with "and", so one sight of the disabled window keeps it
    // false. If the popup never showed, it stays true and the test that expects false fails.
    bool windowEnabled = true;
    QImage picture;
};

/// Renames the listed files, each item held until the run's popup is up, watching the popup after
/// each item.
RunPopupRecord RenameSlowly(CKorvaneDlg& window)
{
    RunPopupRecord record;
    // The callback runs while the rename is in progress, and it holds `record` by reference. It
    // ignores the items handled before the popup is visible.
    window.Session().SetItemPause(PaceForRunPopup(window, [&] {
        CStatusPopup* popup = window.RunPopup();
        if (popup == nullptr || !popup->isVisible())
            return;
        record.windowEnabled = record.windowEnabled && window.isEnabled();
        if (auto* first = popup->findChild<QLabel*>(QStringLiteral("1291")))
            record.firstLine = first->text();
        // The second line may be the same over several items; each text is kept once, in order of
        // appearance.
        if (!record.secondLines.contains(popup->SecondLine()))
            record.secondLines << popup->SecondLine();
        // Only the first picture is taken. The popup is a separate window that grab() does not
        // include, so it is painted on at its place, converted from screen to window coordinates.
        if (record.picture.isNull()) {
            // The window with the popup over it, where it stands.
            record.picture = window.grab().toImage();
            QPainter painter(&record.picture);
            painter.drawImage(window.mapFromGlobal(popup->geometry().topLeft()), popup->grab().toImage());
        }
    }));
    window.Options().displayWarningMessage = 0;
    window.Options().displayConfirmationMessage = 0;
    // New names are computed after the selection, and the button becomes enabled once they are
    // there. OnRename must wait for that or it would find nothing to do.
    window.SelectAll();
    EXPECT_SOON(window.findChild<QPushButton*>(QStringLiteral("1060"))->isEnabled());
    window.OnRename();
    // The pause refers to the local `record`, so it must be removed before this function returns.
    window.Session().SetItemPause({});
    return record;
}

TEST_F(WholeWindowTest, ALongRenameRunShowsTheStatusPopupAndTheWindowWaits)
{
    for (int i = 1; i <= 4; ++i)
        WriteFile(QStringLiteral("files/%1.txt").arg(i));
    Start();
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.addPrefix = QStringLiteral("r_");
    dlg->SetCriteria(criteria);
    answerBox = MessageBoxFlags::kIdYes;
    const RunPopupRecord record = RenameSlowly(*dlg);
    EXPECT_EQ(record.firstLine, QStringLiteral("正在重命名文件和文件夹...请稍候...按 ESC 取消。"));
    EXPECT_TRUE(record.secondLines.contains(QStringLiteral("Processing ....")));
    EXPECT_FALSE(record.windowEnabled);
    // The run is over: the popup is gone, the window takes input again, every file was renamed.
    EXPECT_EQ(dlg->RunPopup(), nullptr);
    EXPECT_TRUE(dlg->isEnabled());
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("files/r_%1.txt").arg(i)))) << i;
}

TEST_F(WholeWindowTest, PicturesOfTheWindowInBothThemes)
{
    const QString pictures = qEnvironmentVariable("KORVANE_WINDOW_PICTURES");
    if (pictures.isEmpty())
        GTEST_SKIP() << "set KORVANE_WINDOW_PICTURES to a folder to write the pictures";
    QDir().mkpath(pictures);
    for (int i = 1; i <= 4; ++i)
        WriteFile(QStringLiteral("files/照片 %1.jpg").arg(i));
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Each theme gets its own window, and the theme is set before Start, so the pictures show
        // a start in that theme and not a switch to it.
        NewWindow();
        CThemeManager::Instance().SetDarkMode(dark);
        Start();
        dlg->resize(1366, 740);
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.addPrefix = QStringLiteral("假期_");
        dlg->SetCriteria(criteria);
        dlg->SelectAll();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg->grab().save(pictures + QStringLiteral("/window-%1.png").arg(theme)));
        // The criteria band up close: the browse buttons of the edits, the skinned buttons.
        QWidget* band = dlg->findChild<QWidget*>(QStringLiteral("1008"))->parentWidget()->parentWidget();
        EXPECT_TRUE(band->grab().save(pictures + QStringLiteral("/band-%1.png").arg(theme)));
        QWidget* pathBar = dlg->findChild<QWidget*>(QStringLiteral("1288"))->parentWidget();
        EXPECT_TRUE(pathBar->grab().save(pictures + QStringLiteral("/pathbar-%1.png").arg(theme)));
        // Yes answers the question that Undo asks at the end of the round. With another answer the
        // files would keep their prefix and the second theme would begin with changed names.
        answerBox = MessageBoxFlags::kIdYes;
        const RunPopupRecord record = RenameSlowly(*dlg);
        ASSERT_FALSE(record.picture.isNull());
        EXPECT_TRUE(record.picture.save(pictures + QStringLiteral("/run-popup-%1.png").arg(theme)));
        // Back to the names of the next theme's run.
        dlg->OnUndo();
    }
    CThemeManager::Instance().SetDarkMode(false);
}

} // namespace
