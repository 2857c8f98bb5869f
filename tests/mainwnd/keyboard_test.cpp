#include "mainwnd/keyboard.h"

#include "app/ui/processingstatus.h"
#include "dialogs/renamecomplete.h"
#include "engine/favouritesfile.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/recomputescheduler.h"
#include "script/scriptengine.h"
#include "script/scriptservices.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <memory>

namespace
{

/// Counts the key presses that reach it.
class KeyCounter : public QLineEdit
{
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        QLineEdit::keyPressEvent(event);
    }
};

void PostKey(QWidget* target, QEvent::Type type, int key)
{
    QCoreApplication::postEvent(target, new QKeyEvent(type, key, Qt::NoModifier));
}

/// Runs a loop of up to `items` items as the engine runs one (a watch, one question per item, no
/// events pumped by the loop itself); `atItem` is called before each item. Returns the item at
/// which Escape stopped it, or `items`.
int RunLoop(CEscapeWatch& escape, int items, const std::function<void(int)>& atItem)
{
    KeyReleaseWatch watch(&escape);
    for (int item = 0; item < items; ++item) {
        atItem(item);
        QThread::msleep(1); // unavoidable-wait: an item's work; the watch reads input once a loop has run a while
        if (watch.IsDown())
            return item;
    }
    return items;
}

TEST(EscapeWatchTest, AnEscapeDuringALoopStopsItAndReachesNoWindow)
{
    KeyCounter edit;
    edit.show();
    CEscapeWatch escape;
    const int stoppedAt = RunLoop(escape, 2000, [&edit](int item) {
        if (item == 3) {
            PostKey(&edit, QEvent::KeyPress, Qt::Key_Escape);
            PostKey(&edit, QEvent::KeyRelease, Qt::Key_Escape);
        }
    });
    EXPECT_GE(stoppedAt, 3);
    EXPECT_LT(stoppedAt, 1000) << "the press was not seen";
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.presses, 0) << "the Escape that stopped the loop went on to a window";

    // The next loop starts afresh: the old press does not stop it.
    EXPECT_EQ(RunLoop(escape, 50, [](int) {}), 50);
}

TEST(EscapeWatchTest, AnEscapeStopsALoopOfQuickItemsAndOneWhoseItemsTurnSlow)
{
    // The watch reads the clock only every few questions while the items are quick; the events must
    // still go through when the items are all quick, and soon when they turn slow.
    struct Case
    {
        const char* what;
        int items;
        int slowFrom; // the items from here on take a millisecond each
        int within;   // the slow items the loop may run after the press
    };
    const Case cases[] = {
        {"quick items only", 200'000'000, 200'000'000, 0},
        {"quick items, then slow ones", 2'000'000, 1'000'000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyCounter edit;
        edit.show();
        CEscapeWatch escape;
        KeyReleaseWatch watch(&escape);
        const int pressAt = c.slowFrom < c.items ? c.slowFrom : 3;
        int stoppedAt = c.items;
        volatile int work = 0;
        for (int item = 0; item < c.items; ++item) {
            if (item == pressAt) {
                PostKey(&edit, QEvent::KeyPress, Qt::Key_Escape);
                PostKey(&edit, QEvent::KeyRelease, Qt::Key_Escape);
            }
            if (item >= c.slowFrom)
                QThread::msleep(1); // unavoidable-wait: a slow item's work
            else
                work = work + 1;
            if (watch.IsDown()) {
                stoppedAt = item;
                break;
            }
        }
        EXPECT_LT(stoppedAt, c.items) << "the press was not seen";
        if (c.slowFrom < c.items) {
            EXPECT_GE(stoppedAt, c.slowFrom);
            EXPECT_LT(stoppedAt - c.slowFrom, c.within) << "the slow items starved the events";
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(edit.presses, 0);
    }
}

TEST(EscapeWatchTest, AnEscapeHeldWhenALoopStartsDoesNotStopIt)
{
    KeyCounter edit;
    edit.show();
    CEscapeWatch escape;
    PostKey(&edit, QEvent::KeyPress, Qt::Key_Escape);
    QCoreApplication::processEvents(); // the press came before the loop
    QTimer::singleShot(60, &edit, [&edit] { PostKey(&edit, QEvent::KeyRelease, Qt::Key_Escape); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunLoop(escape, 100, [](int) {}), 100);
    EXPECT_GE(clock.elapsed(), 50) << "the loop did not wait for the key's release";
}

TEST(EscapeWatchTest, OtherInputDuringALoopStartsNothingUntilItEnds)
{
    QPushButton button(QStringLiteral("Rename"));
    button.resize(80, 30);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    const auto postClick = [&button] {
        const QPointF centre(40, 15);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(&button, new QMouseEvent(type, centre, button.mapToGlobal(centre),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    CEscapeWatch escape;
    int clicksInLoop = -1;
    RunLoop(escape, 60, [&](int item) {
        if (item == 2)
            postClick();
        clicksInLoop = static_cast<int>(clicked.count());
    });
    EXPECT_EQ(clicksInLoop, 0) << "the click ran in the middle of the loop";
    // The click was the user's: it is handed on once the loop has ended.
    EXPECT_SOON_EQ(clicked.count(), 1);
    EXPECT_EQ(escape.HeldInputCount(), 0);

    // Outside a loop the same click works at once.
    postClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked.count(), 2);
}

TEST(EscapeWatchTest, KeysDuringALoopArriveAfterItInTheirOrder)
{
    KeyCounter edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QAction command(&edit);
    command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    command.setShortcutContext(Qt::WidgetShortcut);
    edit.addAction(&command);
    QSignalSpy triggered(&command, &QAction::triggered);
    CEscapeWatch escape;
    QString textInLoop;
    int triggeredInLoop = -1;
    // The keys come as the desktop's do: while the loop lets the waiting events through.
    RunLoop(escape, 80, [&](int item) {
        if (item == 2)
            QTimer::singleShot(0, &edit, [&edit] { QTest::keyClicks(&edit, QStringLiteral("ab")); });
        if (item == 3)
            QTimer::singleShot(0, &edit, [&edit] { QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier); });
        if (item == 4)
            QTimer::singleShot(0, &edit, [&edit] { QTest::keyClicks(&edit, QStringLiteral("c")); });
        textInLoop = edit.text();
        triggeredInLoop = static_cast<int>(triggered.count());
    });
    EXPECT_EQ(textInLoop, QString()) << "keys reached the edit in the middle of the loop";
    EXPECT_EQ(triggeredInLoop, 0) << "a command ran in the middle of the loop";
    EXPECT_SOON_EQ(edit.text(), QStringLiteral("abc"));
    EXPECT_EQ(triggered.count(), 1);
    // Typing after the loop goes straight on, behind what was kept.
    QTest::keyClicks(&edit, QStringLiteral("d"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
}

TEST(EscapeWatchTest, ACommandThatComesDueInALoopRunsAfterItInItsOrder)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QStringList order;
    QObject::connect(&edit, &QLineEdit::textEdited, [&order](const QString& text) { order << text; });
    CEscapeWatch escape;
    // Posted before the loop, as a key's command is posted before the computation it sits behind
    // begins: it comes due while the loop lets the waiting events through.
    escape.PostCommand(&edit, [&order] { order << QStringLiteral("command"); });
    bool keySent = false;
    qsizetype ranInLoop = -1;
    RunLoop(escape, 80, [&](int) {
        if (!keySent && escape.HeldInputCount() == 1) {
            keySent = true;
            QTimer::singleShot(0, &edit, [&edit] { QTest::keyClicks(&edit, QStringLiteral("a")); });
        }
        ranInLoop = order.size();
    });
    EXPECT_EQ(ranInLoop, 0) << "the command or the key ran in the middle of the loop";
    ASSERT_TRUE(keySent) << "the command was not kept in the loop";
    EXPECT_SOON_EQ(order.size(), 2);
    EXPECT_EQ(order, QStringList({QStringLiteral("command"), QStringLiteral("a")}));

    // Outside a loop a command runs from the event loop, not on the caller's stack; a command
    // whose context is gone by then does not run.
    escape.PostCommand(&edit, [&order] { order << QStringLiteral("second"); });
    auto context = std::make_unique<QObject>();
    escape.PostCommand(context.get(), [&order] { order << QStringLiteral("gone"); });
    context.reset();
    EXPECT_EQ(order.size(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(order.last(), QStringLiteral("second"));
    EXPECT_EQ(order.size(), 3);
    EXPECT_EQ(escape.HeldInputCount(), 0);
}

TEST(EscapeWatchTest, ADialogOpenedWhileALoopWaitsCanBeAnswered)
{
    CEscapeWatch escape;
    int answer = -1;
    bool opened = false;
    RunLoop(escape, 100, [&](int item) {
        if (item != 0)
            return;
        // A timer's message box, as after Escape stopped a computation.
        QTimer::singleShot(5, [&] {
            opened = true;
            QDialog dialog;
            auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
            ok->resize(80, 30);
            QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            QTimer::singleShot(3000, &dialog, &QDialog::reject); // never hangs the test
            QTimer::singleShot(5, ok, [ok] {
                const QPointF centre(40, 15);
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(ok, new QMouseEvent(type, centre, ok->mapToGlobal(centre),
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            });
            answer = dialog.exec();
        });
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(answer, int(QDialog::Accepted));
}

TEST(AcceleratorTableTest, KeysMatchOnlyWithExactlyTheirModifiers)
{
    struct Row
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    const Row rows[] = {
        {Qt::Key_B, Qt::ControlModifier, 32850},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_S, Qt::ControlModifier, 57603},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, 32989},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 32922},
        {Qt::Key_Plus, Qt::ControlModifier, 0},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, 32981},
        {Qt::Key_0, Qt::ControlModifier, 32950},
        {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 0},
        {Qt::Key_F12, Qt::NoModifier, 33004},
        {Qt::Key_F12, Qt::ShiftModifier, 32874},
        {Qt::Key_F12, Qt::ControlModifier, 1376},
        {Qt::Key_F5, Qt::ControlModifier | Qt::MetaModifier, 32792},
        {Qt::Key_A, Qt::ControlModifier, 0},
    };
    for (const Row& row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers);
        EXPECT_EQ(FindAcceleratorCommand(event), row.command)
            << QKeySequence(row.key | row.modifiers).toString().toStdString();
    }
    EXPECT_EQ(MainAcceleratorTable().size(), 36u);
}

/// The key handling with its window services recorded.
class WindowKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        list = new QTableView(&window);
        list->setObjectName(QStringLiteral("1001"));
        edit = new QLineEdit(&window);
        mask = new QLineEdit(&window);
        mask->setObjectName(QStringLiteral("1052"));
        CMainWindowKeys::Actions actions;
        actions.isListing = [this] { return listing; };
        actions.stopListing = [this] {
            calls << QStringLiteral("stop");
            listing = false;
        };
        actions.runCommand = [this](int command, bool post) {
            calls << QString::number(command) + (post ? QStringLiteral(" posted") : QString());
            return true;
        };
        actions.listEnter = [this] { calls << QStringLiteral("enter"); };
        actions.expandList = [this] { calls << QStringLiteral("expand"); };
        actions.maximizeList = [this] { calls << QStringLiteral("maximise"); };
        keys = new CMainWindowKeys(&window, std::move(actions));
        window.show();
    }

    QWidget window;
    QTableView* list = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* mask = nullptr;
    CMainWindowKeys* keys = nullptr;
    bool listing = false;
    QStringList calls;
};

TEST_F(WindowKeysTest, EachKeyGoesWhereTheWindowSays)
{
    struct Row
    {
        const char* name;
        bool toList;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
    };
    const Row rows[] = {
        {"Ctrl+A in the list selects all rows", true, Qt::Key_A, Qt::ControlModifier, {"32772 posted"}},
        {"Ctrl+Z in the list undoes", true, Qt::Key_Z, Qt::ControlModifier, {"32775 posted"}},
        {"Ctrl+Shift+A in the list is no list key", true, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {"Ctrl+A in an edit is the edit's", false, Qt::Key_A, Qt::ControlModifier, {}},
        {"Ctrl+Alt+Up in the list moves the row up",
         true,
         Qt::Key_Up,
         Qt::ControlModifier | Qt::AltModifier,
         {"32917"}},
        {"Ctrl+Alt+Page Down moves it to the end",
         true,
         Qt::Key_PageDown,
         Qt::ControlModifier | Qt::AltModifier,
         {"32918"}},
        {"Delete in the list removes rows", true, Qt::Key_Delete, Qt::NoModifier, {"32920"}},
        {"Delete in an edit is the edit's", false, Qt::Key_Delete, Qt::NoModifier, {}},
        {"F2 in the list edits a name", true, Qt::Key_F2, Qt::NoModifier, {"32907"}},
        {"Up alone moves the cursor", true, Qt::Key_Up, Qt::NoModifier, {}},
        {"Enter in the list", true, Qt::Key_Return, Qt::NoModifier, {"enter"}},
        {"Enter in an edit", false, Qt::Key_Return, Qt::NoModifier, {}},
        {"F9 maximises the list from anywhere", false, Qt::Key_F9, Qt::NoModifier, {"maximise"}},
        {"Ctrl+F9 expands it", true, Qt::Key_F9, Qt::ControlModifier, {"expand"}},
        {"a table key from an edit", false, Qt::Key_R, Qt::ControlModifier, {"32837"}},
        {"a table key from the list", true, Qt::Key_F12, Qt::NoModifier, {"33004"}},
        {"F1 asks for the focused control's help", false, Qt::Key_F1, Qt::NoModifier, {"32801"}},
        {"Escape when nothing runs", true, Qt::Key_Escape, Qt::NoModifier, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calls.clear();
        QTest::keyClick(row.toList ? static_cast<QWidget*>(list) : edit, row.key, row.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, row.calls);
    }
}

TEST_F(WindowKeysTest, EscapeStopsARunningListingAndStillReachesTheControl)
{
    KeyCounter* counter = new KeyCounter;
    counter->setParent(&window);
    counter->show();
    listing = true;
    QTest::keyClick(counter, Qt::Key_Escape);
    EXPECT_EQ(calls, QStringList{QStringLiteral("stop")});
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(WindowKeysTest, EnterInTheMaskListsAgainUnlessAListingAlreadyRuns)
{
    QTest::keyClick(mask, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList{QStringLiteral("32774")});

    calls.clear();
    QTest::keyClick(mask, Qt::Key_Return);
    listing = true; // the edited mask started a listing before the queued refresh came
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(WindowKeysTest, AWindowItOwnsSharesTheKeysAndOthersDoNot)
{
    struct Row
    {
        const char* name;
        bool owned;
        Qt::WindowType type;
        bool modal;
        bool shared;
    };
    const Row rows[] = {
        {"an owned window (the detached criteria)", true, Qt::Window, false, true},
        {"an owned modeless dialog (the picture viewer)", true, Qt::Dialog, false, true},
        {"a modal dialog", true, Qt::Dialog, true, false},
        {"another program window", false, Qt::Window, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calls.clear();
        QWidget other(row.owned ? &window : nullptr, row.type);
        other.setWindowModality(row.modal ? Qt::ApplicationModal : Qt::NonModal);
        auto* otherEdit = new QLineEdit(&other);
        other.show();
        QTest::keyClick(otherEdit, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(calls, row.shared ? QStringList{QStringLiteral("32837")} : QStringList{});
    }
}

// ---- the main window ----

using MainWindowKeysTest = WindowTest;

TEST_F(MainWindowKeysTest, EveryKeyOfTheAcceleratorTableReachesItsCommandOnce)
{
    Start();
    struct Row
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int command;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Row rows[] = {
        {ctrl, Qt::Key_0, 32950},
        {ctrl, Qt::Key_8, 32808},
        {ctrl, Qt::Key_9, 32914},
        {ctrl, Qt::Key_B, 32850},
        {ctrl, Qt::Key_E, 32843},
        {ctrl, Qt::Key_H, 32997},
        {ctrlAlt, Qt::Key_I, 32839},
        {ctrl, Qt::Key_J, 32795},
        {ctrl, Qt::Key_L, 32954},
        {ctrlAlt, Qt::Key_L, 32955},
        {ctrl, Qt::Key_N, 57600},
        {ctrl, Qt::Key_O, 57601},
        {ctrl, Qt::Key_P, 32937},
        {ctrl, Qt::Key_R, 32837},
        {ctrl, Qt::Key_S, 57603},
        {ctrlAlt, Qt::Key_S, 32989},
        {ctrl, Qt::Key_T, 32828},
        {ctrl, Qt::Key_U, 32858},
        {ctrlAlt, Qt::Key_V, 32941},
        {ctrl | Qt::KeypadModifier, Qt::Key_Plus, 32922},
        {ctrl | Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Plus, 32981},
        {Qt::NoModifier, Qt::Key_F11, 32867},
        {ctrl, Qt::Key_F12, 1376},
        {Qt::ShiftModifier, Qt::Key_F12, 32874},
        {ctrl, Qt::Key_F3, 32836},
        {ctrl, Qt::Key_F4, 32848},
        {Qt::NoModifier, Qt::Key_F5, 32774},
        {ctrl, Qt::Key_F5, 32792},
        {ctrl, Qt::Key_F6, 32861},
        {Qt::NoModifier, Qt::Key_F7, 32913},
        {ctrl, Qt::Key_F7, 32890},
        {Qt::NoModifier, Qt::Key_F8, 32799},
        {ctrl, Qt::Key_F8, 32963},
        {ctrl, Qt::Key_W, 32846},
        {Qt::NoModifier, Qt::Key_F12, 33004},
    };
    // Pairs are held, so that the commands that need them are enabled.
    const QString pairsFile = WriteFile(QStringLiteral("pairs.txt"), "a.txt|b.txt\r\n");
    answerDialog = ChooseFile(pairsFile);
    dlg->Command(32839)->trigger();
    answerDialog = nullptr;
    // A favourite is current, so that Revert is enabled.
    const QString favourite = PathOf(QStringLiteral("current.kvn"));
    ASSERT_TRUE(CFavouritesFile::Save(favourite, dlg->Criteria(), QString()).Ok());
    dlg->OnLoadFavourite(favourite);
    // The commands only record that they ran: their own work (dialogs, listings) is tested elsewhere.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Row& row : rows) {
        QAction* action = dlg->Command(row.command);
        ASSERT_NE(action, nullptr) << row.command;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(true);
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    }
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("1029"));
    ASSERT_NE(edit, nullptr);
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(dlg->List())}) {
        for (size_t i = 0; i < std::size(rows); ++i) {
            const Row& row = rows[i];
            SCOPED_TRACE(row.command);
            dlg->Command(row.command)->setEnabled(true); // the window's own updates may disable it
            QTest::keyClick(target, row.key, row.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(spies[i]->count(), target == edit ? 1 : 2);
        }
    }
}

TEST_F(MainWindowKeysTest, CtrlLetterKeysOfTheListSelectItsRows)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name));
    Start();
    QTableView* list = dlg->List();
    const auto selected = [list] { return list->selectionModel()->selectedRows().size(); };
    const auto pressGives = [list, &selected](Qt::Key key, qsizetype rows) {
        QTest::keyClick(list, key, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == rows; }, 2000)) << char(key);
    };
    pressGives(Qt::Key_A, 3);
    pressGives(Qt::Key_D, 0);
    list->selectRow(0);
    pressGives(Qt::Key_I, 2);

    // In a criteria edit Ctrl+A selects the edit's text and leaves the rows alone.
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("1010"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("abc"));
    edit->deselect();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(selected(), 2);
}

/// Records the addresses the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QStringList names;

public slots:
    void Open(const QUrl& url) { names << url.fileName(); }
};

TEST_F(MainWindowKeysTest, EnterInTheListOpensUpToNineRowsAndStopsAtAFolder)
{
    for (int i = 0; i < 10; ++i)
        WriteFile(QStringLiteral("files/f%1.txt").arg(i));
    MakeDir(QStringLiteral("files/sub"));
    WriteFile(QStringLiteral("files/sub/inner.txt"));
    Start();
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    QTableView* list = dlg->List();
    const auto select = [this](const QStringList& names) {
        QList<int> rows;
        for (const QString& name : names)
            rows << RowOf(name);
        SelectRows(rows);
    };

    select({QStringLiteral("f1.txt"), QStringLiteral("f2.txt"), QStringLiteral("f3.txt")});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(recorder.names.size(), 3);

    recorder.names.clear();
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("f%1.txt").arg(i);
    select(ten);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(recorder.names.isEmpty()) << "ten rows are too many";

    select({QStringLiteral("sub"), QStringLiteral("f4.txt")});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(recorder.names.isEmpty()) << "the folder is shown and ends the run";
    WaitForListing();
    EXPECT_GE(RowOf(QStringLiteral("inner.txt")), 0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(MainWindowKeysTest, EscapeStopsAListingAndSaysTheListMayBeIncomplete)
{
    if (!StartWithALongListing())
        GTEST_SKIP() << "the listing ended before the key could be sent";
    QTest::keyClick(dlg->List(), Qt::Key_Escape);
    // The stop returns at once; the listing ends at the lister's next item.
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Scan aborted - list may be incomplete"));
    EXPECT_SOON(!dlg->IsListing());
    EXPECT_EQ(dlg->StatusText(2), QStringLiteral("Scan aborted - list may be incomplete"));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MainWindowKeysTest, TheWindowWatchesEscapeForItsLoops)
{
    Start();
    ICancelSource* escape = dlg->EscapeWatch();
    ASSERT_NE(escape, nullptr);
    escape->WaitForRelease();
    PostKey(dlg->List(), QEvent::KeyPress, Qt::Key_Escape);
    PostKey(dlg->List(), QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([escape] { return escape->IsDown(); }, 2000));
    escape->WaitForRelease();
    EXPECT_FALSE(escape->IsDown());
    EXPECT_TRUE(dlg->isVisible());
}

/// Types `text` into `edit` one key every `intervalMs` milliseconds, as a quick typist, and gives
/// how many of the keys came while the window was computing new names.
int TypeQuickly(CKorvaneDlg& dlg, QLineEdit* edit, const QString& text, int intervalMs)
{
    qsizetype next = 0;
    int duringComputation = 0;
    QTimer typist;
    typist.setInterval(intervalMs);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (next == text.size()) {
            typist.stop();
            return;
        }
        if (dlg.Recompute().IsRunning())
            ++duringComputation;
        QTest::keyClick(edit, text.at(next++).toLatin1());
    });
    typist.start();
    EXPECT_SOON_WITH_TIMEOUT(!typist.isActive(), 20000);
    return duringComputation;
}

TEST_F(MainWindowKeysTest, KeysTypedWhileALargeListIsComputedAllReachTheEdit)
{
    constexpr int kRows = 20000;
    for (int i = 0; i < kRows; ++i)
        WriteFile(QStringLiteral("files/%1.txt").arg(i));
    Start();
    ASSERT_EQ(dlg->Model().rowCount(), kRows);
    dlg->SelectAll();
    auto* prefix = dlg->findChild<QLineEdit*>(QStringLiteral("1039"));
    ASSERT_NE(prefix, nullptr);
    prefix->setFocus();

    // One key every few milliseconds, as a quick typist: most of them come while the names of the
    // first keys are still being computed.
    const QString typed = QStringLiteral("abcdefgh");
    EXPECT_GT(TypeQuickly(*dlg, prefix, typed, 5), 0) << "no key came while the names were computed";
    EXPECT_SOON_WITH_TIMEOUT(prefix->text() == typed, 20000);
    EXPECT_EQ(prefix->text(), typed);
    EXPECT_SOON_WITH_TIMEOUT(!dlg->Recompute().IsRunning() && !dlg->Recompute().IsQueued(), 20000);
    EXPECT_EQ(dlg->Criteria().addPrefix, typed);
    const int row = RowOf(QStringLiteral("0.txt"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(dlg->Model().GetItemNewName(row), typed + QStringLiteral("0.txt")) << "the names follow the last key";
}

TEST_F(MainWindowKeysTest, AQuickEscapeDuringALongRunStopsItAndTheRunSaysWhatItDid)
{
    // A press and release of Escape while the run's popup is up, sent where the desktop sends it:
    // to the popup when it took the focus, else to the window under it.
    const bool toPopup[] = {true, false};
    int round = 0;
    for (const bool popupHasFocus : toPopup) {
        SCOPED_TRACE(popupHasFocus ? "to the popup" : "to the window");
        const QString sub = QStringLiteral("files/run%1").arg(round++);
        constexpr int kFiles = 8;
        for (int i = 1; i <= kFiles; ++i)
            WriteFile(QStringLiteral("%1/%2.txt").arg(sub).arg(i));
        StartOn(PathOf(sub));
        messages.clear();
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.addPrefix = QStringLiteral("x_");
        dlg->SetCriteria(criteria);
        dlg->SelectAll();
        ASSERT_SOON(NewNameOf(QStringLiteral("1.txt")) == QStringLiteral("x_1.txt"));
        dlg->Options().displayWarningMessage = 0;
        dlg->Options().displayConfirmationMessage = 1;
        bool sent = false;
        dlg->Session().SetItemPause(PaceForRunPopup(*dlg, [&] {
            CStatusPopup* popup = dlg->RunPopup();
            if (sent || popup == nullptr || !popup->isVisible())
                return;
            sent = true;
            QWidget* target = popupHasFocus ? static_cast<QWidget*>(popup) : dlg->List();
            PostKey(target, QEvent::KeyPress, Qt::Key_Escape);
            PostKey(target, QEvent::KeyRelease, Qt::Key_Escape);
        }));
        QStringList completions;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&completions] {
            if (auto* complete = qobject_cast<CRenameComplete*>(QApplication::activeModalWidget());
                complete != nullptr && complete->isVisible()) {
                completions << complete->MessageLabel()->text();
                complete->OkButton()->click();
            }
        });
        answerer.start(5);
        dlg->OnRename();
        dlg->Session().SetItemPause({});
        answerer.stop();
        ASSERT_TRUE(sent) << "the popup never came up";
        EXPECT_EQ(messages, QStringList{QStringLiteral("重命名取消。")});
        int renamed = 0;
        for (int i = 1; i <= kFiles; ++i)
            renamed += QFileInfo::exists(PathOf(QStringLiteral("%1/x_%2.txt").arg(sub).arg(i))) ? 1 : 0;
        EXPECT_LT(renamed, kFiles) << "the run went on to the end";
        // The completion follows the stop and counts what was renamed before it.
        ASSERT_EQ(completions.size(), 1);
        EXPECT_TRUE(completions[0].startsWith(QStringLiteral("%1 个项目成功处理。").arg(renamed)))
            << completions[0].toStdString();
    }
}

/// The window with three files whose new names a slow script computes, all rows selected: every
/// recompute runs the script while the window's Escape watch lets events through.
class ScriptKeysTest : public WindowTest
{
protected:
    void StartWithASlowScript()
    {
        ASSERT_TRUE(StartScriptEngine());
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(QStringLiteral("files/") + QLatin1String(name));
        Start();
        ASSERT_EQ(dlg->Model().rowCount(), 3);
        // The script libraries are not installed beside the tests: their command takes sugar.js out.
        ASSERT_EQ(dlg->Options().includeDateJs, 0);
        dlg->Command(32905)->trigger();
        ASSERT_EQ(dlg->Options().includeSugarJs, 0);
        answerBox = MessageBoxFlags::kIdNo; // a failed script is not tried again
        KorvaneCriteria criteria = dlg->Criteria();
        criteria.javascriptRenaming = 1;
        criteria.script = QStringLiteral("var until = Date.now() + 60; while (Date.now() < until) {}\n"
                                         "newName = name + '_'; true");
        dlg->SetCriteria(criteria);
        dlg->SelectAll();
        ASSERT_SOON_WITH_TIMEOUT(NewNameOf(QStringLiteral("c.txt")) == QStringLiteral("c_.txt"), 10000);
    }
    bool Idle() const { return !dlg->Recompute().IsRunning() && !dlg->Recompute().IsQueued(); }
};

TEST_F(ScriptKeysTest, KeysTypedWhileAScriptComputesTheNamesAllReachTheEditInTheirOrder)
{
    StartWithASlowScript();
    auto* prefix = dlg->findChild<QLineEdit*>(QStringLiteral("1039"));
    ASSERT_NE(prefix, nullptr);
    prefix->setFocus();

    const QString typed = QStringLiteral("abcdefgh");
    EXPECT_GT(TypeQuickly(*dlg, prefix, typed, 15), 2) << "too few keys came while the script ran";
    EXPECT_SOON_WITH_TIMEOUT(prefix->text() == typed, 20000);
    EXPECT_EQ(prefix->text(), typed);
    EXPECT_SOON_WITH_TIMEOUT(Idle(), 20000);
    EXPECT_EQ(dlg->Criteria().addPrefix, typed);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ScriptKeysTest, ACtrlAAfterAClickDuringARecomputeActsAfterTheClick)
{
    StartWithASlowScript();
    QTableView* list = dlg->List();
    list->setFocus();
    dlg->SelectNone();
    ASSERT_SOON_WITH_TIMEOUT(Idle(), 10000);
    // Each row's name waits until the test lets that row (or every row) through, so each
    // computation below lasts until the test has done what it must do during it.
    const QString gate = QStringLiteral("KORVANE_TEST_ROW_GATE");
    ASSERT_TRUE(SetScriptEnvironmentValue(gate, QString()));
    const auto openGate = qScopeGuard([&gate] { SetScriptEnvironmentValue(gate, QStringLiteral("all")); });
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.script = QStringLiteral("while (getEnv('%1') != 'all' && getEnv('%1') != name) {}\n"
                                     "newName = name + '_'; true")
                          .arg(gate);
    dlg->SetCriteria(criteria);
    ASSERT_SOON_WITH_TIMEOUT(Idle(), 10000);
    const int runsBefore = dlg->Recompute().RunCount();
    list->selectionModel()->select(dlg->Model().index(RowOf(QStringLiteral("a.txt")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A click on another row, then Ctrl+A, both while the name of the first row is computed: the
    // click selects its row alone, and the Ctrl+A that came after it selects all rows, even though
    // the computation the click starts is still running when the Ctrl+A's command comes due.
    bool sent = false;
    int runsAtSend = 0;
    bool probePosted = false;
    bool probeRan = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        const CRecomputeScheduler& recompute = dlg->Recompute();
        if (!recompute.IsRunning() || recompute.RunCount() == runsBefore)
            return;
        if (!sent) {
            sent = true;
            runsAtSend = recompute.RunCount();
            const QRect cell = list->visualRect(dlg->Model().index(RowOf(QStringLiteral("b.txt")), 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            SetScriptEnvironmentValue(gate, QStringLiteral("a")); // the name without its extension
        } else if (recompute.RunCount() > runsAtSend && !probePosted) {
            // The computation the click started lets events through now. Queued events are handed
            // on in there once something new is queued: a call queued now lets the Ctrl+A's
            // command, queued before the computation began, come due first, and tells when it has.
            probePosted = true;
            QMetaObject::invokeMethod(
                &user, [&] { probeRan = true; }, Qt::QueuedConnection);
        } else if (probeRan) {
            SetScriptEnvironmentValue(gate, QStringLiteral("all"));
            user.stop();
        }
    });
    user.start();
    ASSERT_SOON_WITH_TIMEOUT(!user.isActive(), 10000);
    EXPECT_SOON_WITH_TIMEOUT(Idle() && list->selectionModel()->selectedRows().size() == 3, 10000);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace

#include "keyboard_test.moc"
