// Reading the main window: the contrast of every colour the file list draws its names and states in,
// in both themes, on selected rows and not; the theme switched from the preferences.

#include "windowtest.h"

#include "app/preferences.h"
#include "app/processglobals.h"
#include "dialogs/previewdlg.h"
#include "engine/filelistcolumns.h"
#include "filelist/listitemdata.h"
#include "filelist/ui/filelistdelegate.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/kvnstatusbar.h"
#include "mainwnd/updownbuttons.h"
#include "theme/skin.h"
#include "theme/thememanager.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace
{

/// The main window with the program's theme installed, as it runs.
class ReadabilityTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ResetProcessGlobals();
        GetSkin().Clear();
        GetSkin().LoadDefaults();
        ApplyThemeGlobals(false);
        CThemeManager::Instance().Install();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        CThemeManager::Instance().SetDarkMode(false);
        ResetProcessGlobals();
    }

    /// Lists names whose new names both lose and gain characters, selects the rows whose number is
    /// in `selected` and waits for the new names.
    void ListChangedNames()
    {
        for (const char* name : {"photo_01.jpg", "photo_02.jpg", "photo_03.jpg", "photo_04.jpg"})
            WriteFile(QStringLiteral("files/") + QString::fromLatin1(name));
        StartOn(folder);
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1029")), QStringLiteral("photo_"));
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1030")), QStringLiteral("Trip_"));
        dlg->Command(32772)->trigger();
        EXPECT_SOON_EQ(dlg->Model().GetItemNewName(RowOf(QStringLiteral("photo_04.jpg"))),
                       QStringLiteral("Trip_04.jpg"));
    }
    /// Starts the window as a start on a screen of that size would: at `size` from its first showing.
    void StartAt(const QSize& size)
    {
        dlg->Start({folder});
        dlg->resize(size);
        dlg->show();
        WaitForListing();
    }
    CFileListDelegate* Delegate() const { return qobject_cast<CFileListDelegate*>(dlg->List()->itemDelegate()); }
};

/// Every text colour the list can draw on a row, with what it is drawn on.
struct ColourPair
{
    QString what;
    QColor text;
    QColor background;
};

std::vector<ColourPair> DrawnPairs(const QPalette& palette, FileListDrawOptions options)
{
    std::vector<ColourPair> pairs;
    ListItemData changed;
    changed.nameChanged = true;
    ListItemData invalid;
    invalid.nameChanged = true;
    invalid.newNameInvalid = true;
    ListItemData folders;
    folders.nameChanged = true;
    folders.newNameHasBackslash = true;
    ListItemData done;
    done.status = 1;
    ListItemData failed;
    failed.status = 2;
    struct State
    {
        const char* name;
        bool selected;
        bool focused;
    };
    for (const State state : {State{"unselected", false, true}, State{"selected", true, true},
                              State{"selected, list without focus", true, false}}) {
        for (const bool folder : {false, true}) {
            const FileListRowColours row =
                FileListRowColoursFor(palette, state.selected, state.focused, folder, options);
            const QString where = QString::fromLatin1(state.name) + (folder ? QStringLiteral(" folder") : QString());
            pairs.push_back({where + QStringLiteral(": text"), row.text, row.background});
            const struct
            {
                const char* name;
                const ListItemData* item;
                int column;
            } cells[] = {{"new name", &changed, kColumnNewName},
                         {"invalid new name", &invalid, kColumnNewName},
                         {"new folders", &folders, kColumnNewName},
                         {"status done", &done, kColumnStatus},
                         {"status failed", &failed, kColumnStatus}};
            for (const auto& cell : cells) {
                const QColor text =
                    ReadableOn(FileListCellColour(*cell.item, cell.column, row.text, options), row.background);
                pairs.push_back({where + QStringLiteral(": ") + QString::fromLatin1(cell.name), text, row.background});
                for (const bool bold : {false, true}) {
                    for (const bool fill : {false, true}) {
                        FileListDrawOptions diff = options;
                        diff.highlightBold = bold;
                        diff.highlightBackground = fill;
                        const FileListDiffColours runs = FileListDiffColoursFor(diff, row, text);
                        const QString mode =
                            QStringLiteral(" diff%1%2").arg(bold ? " bold" : "", fill ? " filled" : "");
                        pairs.push_back(
                            {where + mode + QStringLiteral(" inserted in ") + QString::fromLatin1(cell.name),
                             runs.insertedText, fill ? runs.insertedFill : row.background});
                        pairs.push_back({where + mode + QStringLiteral(" deleted in ") + QString::fromLatin1(cell.name),
                                         runs.deletedText, fill ? runs.deletedFill : row.background});
                    }
                }
            }
        }
    }
    return pairs;
}

/// The largest contrast of any pixel inside `area` of `picture` with `background`: what the text
/// drawn there reaches at its strongest.
double StrongestContrast(const QImage& picture, const QRect& area, const QColor& background)
{
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, ColourContrast(picture.pixelColor(x, y), background));
    return strongest;
}

} // namespace

TEST_F(ReadabilityTest, EveryColourOfTheListKeepsItsContrastInBothThemesSelectedOrNot)
{
    StartOn(folder);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        CThemeManager::Instance().SetDarkMode(dark);
        const FileListDrawOptions options = Delegate()->Options();
        ASSERT_EQ(options.darkMode, dark);
        for (const ColourPair& pair : DrawnPairs(dlg->List()->palette(), options)) {
            SCOPED_TRACE(pair.what.toStdString());
            // Aimed above the minimum, so that the antialiased pixels of the glyphs still reach it.
            EXPECT_GE(ColourContrast(pair.text, pair.background), kReadableTextContrast)
                << pair.text.name().toStdString() << " on " << pair.background.name().toStdString();
        }
        // Where the default colours pass as they are, they are kept: the changed green of the light
        // theme on an unselected row, the diff colours of the dark theme.
        const FileListRowColours plain = FileListRowColoursFor(dlg->List()->palette(), false, true, false, options);
        EXPECT_EQ(ReadableOn(options.colourChanged, plain.background), options.colourChanged);
        // A colour that must change keeps its hue: the invalid red stays red.
        const FileListRowColours selected = FileListRowColoursFor(dlg->List()->palette(), true, true, false, options);
        const QColor invalid = ReadableOn(options.colourInvalid, selected.background);
        EXPECT_LT(std::abs(invalid.hslHue() - options.colourInvalid.hslHue()) % 360, 15)
            << invalid.name().toStdString();
        EXPECT_GT(invalid.hslSaturation(), 100) << invalid.name().toStdString();
    }
}

TEST_F(ReadabilityTest, TheNameDiffOnSelectedRowsIsReadableAsDrawn)
{
    ListChangedNames();
    dlg->resize(1366, 768);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        CThemeManager::Instance().SetDarkMode(dark);
        dlg->List()->setFocus();
        QCoreApplication::processEvents();
        const QImage picture = dlg->List()->viewport()->grab().toImage();
        if (const QString folderPath = qEnvironmentVariable("KORVANE_PICTURES"); !folderPath.isEmpty())
            dlg->List()->grab().save(
                QDir(folderPath).filePath(dark ? "list-selected-dark.png" : "list-selected-light.png"));
        const FileListDrawOptions options = Delegate()->Options();
        const int row = RowOf(QStringLiteral("photo_02.jpg"));
        const QRect cell = dlg->List()->visualRect(dlg->Model().index(row, kColumnNewName));
        const FileListRowColours colours =
            FileListRowColoursFor(dlg->List()->palette(), true, dlg->List()->viewport()->hasFocus(), false, options);
        // The inserted run "Trip_" sits on its fill; what is drawn on it stands out from it.
        QRect fill;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (picture.pixelColor(x, y) == options.colourInsertedBackground)
                    fill |= QRect(x, y, 1, 1);
        ASSERT_FALSE(fill.isEmpty()) << "the inserted run is drawn on its fill";
        EXPECT_GE(StrongestContrast(picture, fill, options.colourInsertedBackground), kMinimumTextContrast);
        EXPECT_EQ(picture.pixelColor(cell.right() - 1, cell.center().y()).rgb(), colours.background.rgb());
        EXPECT_GE(
            StrongestContrast(picture, cell.adjusted(fill.right() - cell.left() + 2, 0, 0, 0), colours.background),
            kMinimumTextContrast);
    }
}

TEST_F(ReadabilityTest, TheBusyStatusBarAndThePreferencesHeaderAreReadableAsDrawn)
{
    BuildPreferenceTable();
    StartOn(folder);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        CThemeManager::Instance().SetDarkMode(dark);
        // The status bar while a long recompute runs: its own busy colour under the theme's text.
        auto* bar = dlg->findChild<CKvnStatusBar*>();
        ASSERT_NE(bar, nullptr);
        bar->SetBusy(true);
        dlg->SetStatusText(QStringLiteral("Computing new name(s)... press ESC to cancel."), false);
        QCoreApplication::processEvents();
        const QColor busy = dark ? QColor(0x40, 0x4E, 0x24) : QColor(0xDD, 0xE5, 0xD0);
        auto* pane = bar->findChild<QLabel*>(QStringLiteral("pane2"));
        const QImage picture = pane->grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.width() - 4, picture.height() / 2).rgb(), busy.rgb());
        EXPECT_GE(StrongestContrast(picture, picture.rect().adjusted(2, 2, -2, -2), busy), kMinimumTextContrast);
        bar->SetBusy(false);
        QCoreApplication::processEvents();
        EXPECT_NE(bar->palette().color(QPalette::Window).rgb(), busy.rgb());

        // The header line of the preferences (Ctrl+F12) on its yellow, darkened in the dark theme.
        double header = 0;
        answerDialog = [&header](QDialog& dialog) {
            auto* label = dialog.findChild<QLabel*>(QStringLiteral("1383"));
            EXPECT_NE(label, nullptr);
            if (label != nullptr) {
                const QImage drawn = label->grab().toImage();
                header = StrongestContrast(drawn, drawn.rect(), label->palette().color(QPalette::Window));
            }
            return int(QDialog::Rejected);
        };
        QTest::keyClick(dlg.get(), Qt::Key_F12, Qt::ControlModifier);
        EXPECT_GE(header, kMinimumTextContrast);
        answerDialog = {};
    }
}

TEST_F(ReadabilityTest, DarkModeChosenInThePreferencesSwitchesAtOnce)
{
    BuildPreferenceTable();
    StartOn(folder);
    const QColor lightBase = dlg->List()->palette().color(QPalette::Base);
    struct Case
    {
        int darkmode; ///< 1 dark, 2 light
        bool dark;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.darkmode);
        messages.clear();
        answerDialog = [&c](QDialog&) {
            EXPECT_TRUE(WritePreference(QStringLiteral("kvn.darkmode"), c.darkmode));
            return int(QDialog::Accepted);
        };
        QTest::keyClick(dlg.get(), Qt::Key_F12, Qt::ControlModifier);
        EXPECT_EQ(g_DarkMode, c.dark);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(Delegate()->Options().darkMode, c.dark);
        EXPECT_EQ(dlg->List()->palette().color(QPalette::Base) == lightBase, !c.dark);
    }
}

TEST_F(ReadabilityTest, NoTwoItemsOfTheFileMenuShareAMnemonic)
{
    StartOn(folder);
    for (QAction* top : dlg->findChild<QMenuBar*>()->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr || top->text() != QStringLiteral("文件(&F)"))
            continue;
        emit menu->aboutToShow(); // menus filled on opening
        QMap<QChar, QStringList> keys;
        for (const QAction* action : menu->actions()) {
            const QString text = action->text().section(u'\t', 0, 0);
            const qsizetype amp = text.indexOf(u'&');
            if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] != u'&')
                keys[text[amp + 1].toUpper()] << text;
        }
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << top->text().toStdString() << ": " << it.value().join(u'|').toStdString();
    }
}

TEST_F(ReadabilityTest, AnySummaryKeepsTheStatusBarOneLineHigh)
{
    StartOn(folder);
    dlg->resize(1024, 700);
    QCoreApplication::processEvents();
    auto* bar = dlg->findChild<QWidget*>(QString::number(0xE801));
    auto* pane = bar->findChild<QLabel*>(QStringLiteral("pane2"));
    const int barHeight = bar->height();
    const QRect list = dlg->List()->geometry();
    QString summary =
        QStringLiteral("1 个项目已处理, 0 个项目已重命名。 1 个项目无需更改名称。\n\n3 个错误。\n\n已用时间：0s 12ms");
    for (int i = 0; i < 5; ++i)
        summary += QStringLiteral(" 很长的文字") + PathOf(QStringLiteral("files/a-long-name-%1.txt").arg(i));
    dlg->SetStatusText(summary, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->height(), barHeight);
    EXPECT_EQ(dlg->List()->geometry(), list) << "nothing else moves";
    EXPECT_EQ(dlg->StatusText(2), summary) << "the whole text is kept";
    EXPECT_FALSE(pane->text().contains(u'\n'));
    EXPECT_TRUE(pane->text().endsWith(QStringLiteral("…"))) << pane->text().toStdString();
    EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width());
    EXPECT_EQ(pane->toolTip(), summary);
}

TEST_F(ReadabilityTest, TheStatusBarShowsTheLastTextWrittenWhetherEventsOrAPaintComeFirst)
{
    StartOn(folder);
    dlg->resize(1024, 700);
    QCoreApplication::processEvents();
    auto* bar = dlg->findChild<QWidget*>(QString::number(0xE801));
    auto* pane = bar->findChild<QLabel*>(QStringLiteral("pane2"));
    QString longText = QStringLiteral("很长的文字");
    while (pane->fontMetrics().horizontalAdvance(longText) < 3 * pane->width())
        longText += QStringLiteral(" 很长的文字 a-long-name.txt");
    const QString shortText = QStringLiteral("Computing new name(s)... 2000 ... press ESC to cancel.");
    struct Case
    {
        const char* what;
        QStringList writes; // in one turn of the event loop; the last one must show
        bool paintFirst;    // the pane paints (a grab) before the events go through
    };
    const Case cases[] = {
        {"a short text after a long one", {longText, shortText}, false},
        {"a long text after a short one", {shortText, longText}, false},
        {"a thousand progress texts", {}, false},
        {"a short text after a long one, painted at once", {longText, shortText}, true},
        {"a long text after a short one, painted at once", {shortText, longText}, true},
        {"a line break, painted at once", {QStringLiteral("一\n二")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList writes = c.writes;
        if (writes.isEmpty())
            for (int i = 1; i <= 1000; ++i)
                writes << QStringLiteral("Computing new name(s)... %1 ... press ESC to cancel.").arg(i * 1000);
        for (const QString& text : writes) {
            dlg->SetStatusText(text, false);
            EXPECT_EQ(dlg->StatusText(2), text) << "the pane's text is the one written at once";
        }
        if (c.paintFirst)
            bar->grab();
        else
            QCoreApplication::processEvents();
        const QString last = writes.last();
        const QString line = QString(last).replace(u'\n', u' ');
        if (pane->fontMetrics().horizontalAdvance(line) <= pane->contentsRect().width() - 2) {
            EXPECT_EQ(pane->text(), line);
            EXPECT_EQ(pane->toolTip(), last == line ? QString() : last);
        } else {
            EXPECT_TRUE(pane->text().endsWith(QStringLiteral("…"))) << pane->text().toStdString();
            EXPECT_TRUE(line.startsWith(pane->text().chopped(1))) << pane->text().toStdString();
            EXPECT_EQ(pane->toolTip(), last);
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(ReadabilityTest, ThePreviewsColumnsShowTheirTextsWhole)
{
    ListChangedNames();
    dlg->Options().displayWarningMessage = 0;
    // Each preview is handled once it shows: the first one's columns are made narrow by the user,
    // the second one is measured.
    std::vector<std::function<void(CPreviewDlg&)>> steps = {
        [](CPreviewDlg& preview) {
            for (int k = 0; k < preview.Grid()->model()->columnCount(); ++k)
                preview.Grid()->setColumnWidth(k, 20);
        },
        [](CPreviewDlg& preview) {
            QTableView* grid = preview.Grid();
            const QFontMetrics metrics(grid->font());
            for (int k = 0; k < grid->model()->columnCount(); ++k)
                for (int r = 0; r < grid->model()->rowCount(); ++r) {
                    const QString text = grid->model()->index(r, k).data().toString();
                    EXPECT_GE(grid->columnWidth(k), metrics.horizontalAdvance(text) + 4) << text.toStdString();
                }
            if (const QString folderPath = qEnvironmentVariable("KORVANE_PICTURES"); !folderPath.isEmpty())
                preview.grab().save(QDir(folderPath).filePath(g_DarkMode ? "preview-dark.png" : "preview-light.png"));
        },
    };
    size_t handled = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
        if (preview == nullptr || !preview->isVisible() || handled >= steps.size())
            return;
        steps[handled++](*preview);
        preview->reject();
    });
    poll.start();
    dlg->Command(32937)->trigger();
    EXPECT_SOON(handled == 1);
    // Longer names than before.
    auto* with = dlg->findChild<QLineEdit*>(QStringLiteral("1030"));
    QTest::keyClicks(with, QStringLiteral("Holiday at the sea side "));
    EXPECT_SOON(
        dlg->Model().GetItemNewName(RowOf(QStringLiteral("photo_04.jpg"))).startsWith(QStringLiteral("Trip_Holiday")));
    CThemeManager::Instance().SetDarkMode(true);
    dlg->Command(32937)->trigger();
    EXPECT_SOON(handled == 2);
}

namespace
{

/// The controls of the criteria band that are shown but not whole: narrower or lower than they
/// need, or reaching outside the widget that holds them.
QStringList CutControls(QWidget* band)
{
    QStringList cut;
    for (QWidget* widget : band->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(band) || widget->objectName().isEmpty())
            continue;
        const bool text = qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr;
        const bool field = qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr ||
                           qobject_cast<CUpDownButtons*>(widget) != nullptr;
        if (!text && !field)
            continue;
        // A browse button inside an edit takes the edit's height and a picture; the edit sizes it.
        if (qobject_cast<QLineEdit*>(widget->parentWidget()) != nullptr)
            continue;
        QSize need = widget->minimumSizeHint();
        // A small button made narrow on purpose ("R", "…", "→") needs the room of its text only.
        if (auto* button = qobject_cast<QPushButton*>(widget);
            button != nullptr && button->minimumWidth() > 0 && button->minimumWidth() == button->maximumWidth())
            need = QSize(button->fontMetrics().horizontalAdvance(button->text()) + 4, 0);
        const QRect inside = widget->parentWidget()->rect();
        if (widget->width() < need.width() || !inside.contains(widget->geometry()))
            cut << QStringLiteral("%1 %2x%3 needs %4x%5")
                       .arg(widget->objectName())
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(need.width())
                       .arg(need.height());
    }
    for (CPanelBox* panel : band->findChildren<CPanelBox*>())
        if (panel->isVisibleTo(band) && panel->TitleRect().right() >= panel->Corner()->x())
            cut << panel->objectName() + QStringLiteral(" title");
    return cut;
}

/// The rows of the list that its viewport shows whole.
int ListRows(CKorvaneDlg& dlg)
{
    return dlg.List()->viewport()->height() / dlg.List()->verticalHeader()->defaultSectionSize();
}

} // namespace

TEST_F(ReadabilityTest, TheWindowFitsASmallScreenWithNothingCut)
{
    // A 1366 x 768 screen leaves about 700 pixels for the client area of a maximised window.
    const QSize smallScreen(1366, 700);
    StartAt(smallScreen);
    // Too low for the whole band and ten rows, a first start gives the list the room of New
    // Location, Name Segment and Special: the expanded list of Ctrl+F9.
    EXPECT_EQ(dlg->ListSizeState(), 1);
    EXPECT_GE(ListRows(*dlg), 10);
    QWidget* band = dlg->findChild<QWidget*>(QStringLiteral("1271"))->parentWidget();
    const auto* frame = qobject_cast<const QAbstractScrollArea*>(band->parentWidget()->parentWidget());
    ASSERT_NE(frame, nullptr);
    const auto picture = [&](const char* name) {
        if (const QString folderPath = qEnvironmentVariable("KORVANE_PICTURES"); !folderPath.isEmpty())
            for (const bool dark : {false, true}) {
                CThemeManager::Instance().SetDarkMode(dark);
                dlg->resize(smallScreen);
                QCoreApplication::processEvents();
                dlg->grab().save(
                    QDir(folderPath)
                        .filePath(
                            QStringLiteral("window-1366-%1-%2.png").arg(QLatin1String(name), dark ? "dark" : "light")));
            }
        CThemeManager::Instance().SetDarkMode(false);
    };
    // Both list sizes that show the band: as started, and with the whole band (Ctrl+F9).
    for (const int state : {1, 0}) {
        SCOPED_TRACE(state == 1 ? "expanded" : "normal");
        if (dlg->ListSizeState() != state)
            dlg->OnExpandList();
        ASSERT_EQ(dlg->ListSizeState(), state);
        dlg->resize(smallScreen);
        QCoreApplication::processEvents();
        // At 1366 pixels the band does not scroll sideways; with the whole band the list still has
        // eight rows.
        EXPECT_FALSE(frame->horizontalScrollBar()->isVisible());
        EXPECT_GE(ListRows(*dlg), state == 1 ? 10 : 8);
        const QSize smallest = dlg->minimumSize();
        EXPECT_LE(smallest.width(), smallScreen.width());
        EXPECT_LE(smallest.height(), smallScreen.height());
        for (const QSize size : {smallest, QSize(1024, 700), smallScreen, QSize(1920, 1040)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            dlg->resize(size);
            QCoreApplication::processEvents();
            for (const bool active : {false, true}) {
                for (CPanelBox* panel : band->findChildren<CPanelBox*>())
                    panel->SetHighlight(active, QColor(0x00, 0x45, 0xFF));
                EXPECT_EQ(CutControls(band), QStringList());
            }
            for (CPanelBox* panel : band->findChildren<CPanelBox*>())
                panel->SetHighlight(false, QColor());
            EXPECT_GE(ListRows(*dlg), 2);
            // Narrower than its panels need, the band scrolls sideways instead of squeezing them, and
            // its scroll bar takes room of its own.
            EXPECT_GE(band->width(), band->minimumSizeHint().width());
            EXPECT_LE(frame->geometry().bottom(), dlg->findChild<QWidget*>(QStringLiteral("1257"))->geometry().top());
            EXPECT_EQ(band->height(), band->sizeHint().height());
        }
    }
    picture("full-band");
    dlg->OnExpandList();
    picture("expanded");
}

TEST_F(ReadabilityTest, TheWholeBandShowsWithoutScrollingDownToTheWindowsMinimumWidth)
{
    StartAt(QSize(1366, 700));
    QWidget* band = dlg->findChild<QWidget*>(QStringLiteral("1271"))->parentWidget();
    const auto* frame = qobject_cast<const QAbstractScrollArea*>(band->parentWidget()->parentWidget());
    ASSERT_NE(frame, nullptr);
    auto* rename = dlg->findChild<QPushButton*>(QStringLiteral("1060"));
    ASSERT_NE(rename, nullptr);
    // The band's first row, the widest, fits a window on a screen 1024 pixels wide as the program
    // starts there; with the test's font it takes what the panels' texts need.
    for (const int state : {1, 0}) {
        SCOPED_TRACE(state == 1 ? "expanded" : "normal");
        if (dlg->ListSizeState() != state)
            dlg->OnExpandList();
        ASSERT_EQ(dlg->ListSizeState(), state);
        dlg->resize(1366, 700);
        QCoreApplication::processEvents();
        const int need = band->minimumSizeHint().width();
        // A screen that holds the band holds the window at its minimum width with the whole band.
        const int room = dlg->screen()->availableGeometry().width() - 16;
        EXPECT_GE(dlg->minimumSize().width(), std::min(need, room));
        for (const int width : {std::max(dlg->minimumSize().width(), need), 1024}) {
            if (width < need)
                continue;
            SCOPED_TRACE(width);
            dlg->resize(width, 700);
            QCoreApplication::processEvents();
            EXPECT_FALSE(frame->horizontalScrollBar()->isVisible());
            EXPECT_TRUE(dlg->rect().contains(QRect(rename->mapTo(dlg.get(), QPoint()), rename->size())));
            EXPECT_EQ(CutControls(band), QStringList());
        }
    }
}

TEST_F(ReadabilityTest, TheListSizeAtStartIsTheStoredOneElseWhatTheWindowHasRoomFor)
{
    struct Case
    {
        int stored; ///< "Expand List Top" stored by an earlier run, -1 for none
        QSize size;
        int state; ///< the list size shown: 0 normal, 1 expanded
    };
    const Case cases[] = {
        {-1, QSize(1366, 700), 1},
        {-1, QSize(1360, 1000), 0},
        {0, QSize(1366, 700), 0},
        {1, QSize(1360, 1000), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("stored %1 at %2x%3").arg(c.stored).arg(c.size.width()).arg(c.size.height()).toStdString());
        Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
        if (c.stored >= 0) {
            CSYRegKey key;
            ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Main Window")),
                      kRegSuccess);
            ASSERT_EQ(key.WriteDword(QStringLiteral("Expand List Top"), c.stored), kRegSuccess);
        }
        CreateWindow();
        StartAt(c.size);
        EXPECT_EQ(dlg->ListSizeState(), c.state);
        if (c.stored < 0 && c.state == 0) {
            EXPECT_GE(ListRows(*dlg), 10);
        }
        // What the window started with is stored for the next start.
        dlg->close();
        CSYRegKey key;
        ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Main Window")),
                  kRegSuccess);
        int stored = -1;
        key.ReadDword(QStringLiteral("Expand List Top"), stored);
        EXPECT_EQ(stored, c.state);
        dlg.reset();
    }
}
