/*
 * Drives the script test dialog the way a user would, with the script engine running for the whole
 * test program. The fixture feeds a script and a sample name into a dialog, runs its test and
 * reads back the result text, while a message sink collects complaints that would otherwise open a
 * box. Tests without the fixture build their own dialogs, because theme, message box style and
 * stored placement must be set before the object under test exists. Where a call blocks in a modal
 * loop, a timer started beforehand answers the box from inside that loop.
 */
#include "app/processglobals.h"
#include "controls/fileeditctrl.h"
#include "platform/settingsstore.h"
#include "script/scriptengine.h"
#include "script/ui/escapewatch.h"
#include "script/ui/javascriptdialog.h"
#include "script/ui/scriptuserinterface.h"
#include "theme/thememanager.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{

class ScriptEngineEnvironment final : public ::testing::Environment
{
public:
    // A fatal failure here makes googletest skip the tests, so none of them runs without an
    // engine.
    void SetUp() override { ASSERT_TRUE(StartScriptEngine()); }
    void TearDown() override { StopScriptEngine(); }
};
// Initialising this variable is what registers the environment before main runs the tests.
// Googletest takes ownership of the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

// The last expression is the script's answer: true applies the new name, false leaves the sample
// as it was.
const QString kSampleScript = QStringLiteral("// Upper-case names, numbered\n"
                                             "newName = name.toUpperCase() + '_' + counter;\n"
                                             "true");

class JavaScriptDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a sink OnTest reports through a modal box, which would block a test that has
        // nobody to close it.
        m_dialog.SetMessageSink([this](const QString& text) { m_messages << text; });
        m_dialog.SetScriptText(kSampleScript);
    }

    // Runs one script on one sample through the same handler as the dialog's test action. After a
    // failed run the returned text is still that of the last successful one, so tests for errors
    // must look at m_messages instead.
    QString Test(const QString& script, const QString& sample)
    {
        m_dialog.SetScriptText(script);
        m_dialog.SetSampleText(sample);
        m_dialog.OnTest();
        return m_dialog.ResultText();
    }

    CJavaScriptDialog m_dialog;
    QStringList m_messages;
};

} // namespace

TEST_F(JavaScriptDialogTest, OpensWithTheScriptInAJavaScriptEditor)
{
    m_dialog.SetSampleText(QStringLiteral("/testfolder/test_file_name.ext"));
    m_dialog.show();
    QApplication::processEvents();
    // The widgets carry their numeric ids as object names, and other tests find them by these,
    // such as 1261 for the sample field.
    for (const char* id :
         {"1267", "1263", "1260", "1264", "1285", "1261", "1286", "1265", "1199", "1266", "1", "2", "1272", "1316"})
        EXPECT_NE(m_dialog.findChild<QWidget*>(QString::fromLatin1(id)), nullptr) << id;
    EXPECT_EQ(m_dialog.ScriptText(), kSampleScript);
    ASSERT_NE(m_dialog.Editor()->lexer(), nullptr);
    EXPECT_STREQ(m_dialog.Editor()->lexer()->language(), "JavaScript");
    // The script's own variables are handed to the lexer as a keyword set, which lets the editor
    // tell them from plain identifiers.
    EXPECT_TRUE(QString::fromLatin1(m_dialog.Editor()->lexer()->keywords(4)).contains(QStringLiteral("newName")));
    // With the text selected, the first key typed would replace the whole script.
    EXPECT_FALSE(m_dialog.Editor()->hasSelectedText());
    const QImage picture = m_dialog.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // Kept for looking at by eye. The return value is not checked, so a folder that cannot be
    // written does not fail the test.
    picture.save(folder + QStringLiteral("/korvane-javascript-dialog.png"));
}

TEST(JavaScriptEditorColoursTest, EveryStyleIsBlackOnWhiteInBothThemesExceptTheColouredOnes)
{
    // A COLORREF (blue-green-red) as Scintilla answers it.
    struct Style
    {
        int style;
        // Red is the lowest byte: 0xFF0000 is pure blue and 0x000099 a dark red.
        long fore;
    };
    const Style coloured[] = {{0, 0x000000},  {1, 0x008000},  {2, 0x008000}, {3, 0x008000},  {15, 0x008000},
                              {17, 0x008000}, {18, 0x008000}, {5, 0xFF0000}, {19, 0x8A0170}, {6, 0x000099},
                              {7, 0x000099},  {9, 0x000080},  {10, 0x008080}};
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        CThemeManager::Instance().Install();
        // The mode is set before the dialog is constructed, so the editor's colours are those
        // chosen under that theme.
        CThemeManager::Instance().SetDarkMode(dark);
        CJavaScriptDialog dialog;
        // Identifiers, numbers, regular expressions, unclosed strings and the rest.
        QsciScintilla* editor = dialog.Editor();
        // Stops below 32, where Scintilla's predefined styles such as the default and the line
        // numbers begin.
        for (int style = 0; style < 32; ++style) {
            SCOPED_TRACE(style);
            const auto found = std::find_if(std::begin(coloured), std::end(coloured),
                                            [style](const Style& s) { return s.style == style; });
            // A style missing from the table must be black, so a newly coloured style has to be
            // added there as well.
            const long fore = found != std::end(coloured) ? found->fore : 0x000000;
            EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style), fore);
            EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style), 0xFFFFFF);
        }
        // What the dark theme drew light grey on white: a plain word of the script.
        dialog.SetScriptText(QStringLiteral("Error"));
        dialog.show();
        QApplication::processEvents();
        const QImage picture = editor->viewport()->grab().toImage();
        // Starts at white and keeps the minimum, since antialiased edges are lighter than the
        // stroke itself. Light grey text would stay well above the limit of 64, and an empty
        // picture would leave 255 and fail too.
        int darkest = 255;
        // Right of the line numbers' margin.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 44; x < picture.width(); ++x)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        EXPECT_LT(darkest, 64) << "the word is drawn dark";
    }
    // The theme manager is shared by the whole process, so later tests would otherwise start in
    // dark mode.
    CThemeManager::Instance().SetDarkMode(false);
}

TEST_F(JavaScriptDialogTest, TheSamplesBrowseButtonPicksAFile)
{
    QTemporaryDir dir;
    // The name has a space and characters outside Latin-1, so it also shows that the path comes
    // back unchanged.
    const QString file = dir.filePath(QStringLiteral("假期 1.jpg"));
    {
        QFile sample(file);
        ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    }
    m_dialog.show();
    auto* sample = m_dialog.findChild<CFileEditCtrl*>(QStringLiteral("1261"));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->GetFlags() & CFileEditCtrl::kFileOpen);
    EXPECT_TRUE(sample->Button()->isVisible());
    bool answered = false;
    // Queued before the click because ButtonClicked does not return until the file dialog is
    // closed.
    QTimer::singleShot(0, [&] {
        // The dialog's own event loop runs this.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir.path());
        dialog->selectFile(file);
        // QFileDialog::accept is protected. Calling it through QDialog is allowed, and being
        // virtual it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
        answered = true;
    });
    sample->ButtonClicked();
    EXPECT_TRUE(answered);
    EXPECT_EQ(m_dialog.SampleText(), file);
}

TEST_F(JavaScriptDialogTest, TestRunsTheScriptOnTheSample)
{
    struct Case
    {
        const char* script;
        const char* sample;
        const char* location;
        const char* result;
    };
    // A trailing slash makes the sample a folder, so isdir gives 1 and "x" becomes "x1", while
    // a.txt gives "x0.txt". An empty newExt drops the dot as well. A new location is shown after
    // the name with a slash added. In the last row the blanks around the sample are trimmed and
    // counter is 1, giving "/t/1.b".
    const Case cases[] = {
        {"newName = 'x'; true", "/testfolder/test_file_name.ext", "", "/testfolder/x.ext"},
        {"newName = 'x'; false", "/testfolder/test_file_name.ext", "", "/testfolder/test_file_name.ext"},
        {"newName = 'x'; true", "test_file_name.ext", "", "x.ext"},
        {"newName = 'x' + object('isdir'); true", "/testfolder/sub/", "", "/testfolder/sub/x1"},
        {"newName = 'x' + object('isdir'); true", "/testfolder/a.txt", "", "/testfolder/x0.txt"},
        {"newExt = ''; true", "/testfolder/a.txt", "", "/testfolder/a"},
        {"true", "/testfolder/a.txt", "/target", "/testfolder/a.txt  ---> [New Location: /target/]"},
        {"newName = String(counter); true", "  /t/a.b  ", "", "/t/1.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // All cases share one dialog, so the location is set even when empty; otherwise "/target"
        // would carry over into the row after it.
        m_dialog.SetNewLocation(QString::fromUtf8(c.location));
        EXPECT_EQ(Test(QString::fromUtf8(c.script), QString::fromUtf8(c.sample)).toStdString(), c.result);
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
}

TEST_F(JavaScriptDialogTest, TestReportsMissingInputAndScriptErrors)
{
    Test(QStringLiteral("newName = 'kept'; true"), QStringLiteral("/t/a.txt"));
    Test(QStringLiteral("   \n "), QStringLiteral("/t/a.txt"));
    Test(QStringLiteral("true"), QStringLiteral("   "));
    Test(QStringLiteral("newName = ("), QStringLiteral("/t/a.txt"));
    // Four runs give three messages: the first succeeds silently, and a script or sample of
    // nothing but white space counts as missing.
    ASSERT_EQ(m_messages.size(), 3);
    EXPECT_EQ(m_messages[0], QStringLiteral("输入 JavaScript 代码。"));
    EXPECT_EQ(m_messages[1], QStringLiteral("输入“从名称”来测试代码。"));
    EXPECT_TRUE(m_messages[2].startsWith(QStringLiteral("Javascript Error:\r\n\r\nSyntaxError: ")))
        << m_messages[2].toStdString();
    // A failed test leaves the last result.
    EXPECT_EQ(m_dialog.ResultText(), QStringLiteral("/t/kept.txt"));
    // The libraries come from the program's js folder, which the test program does not have.
    m_dialog.SetIncludeDate(true);
    Test(QStringLiteral("true"), QStringLiteral("/t/a.txt"));
    ASSERT_EQ(m_messages.size(), 4);
    EXPECT_TRUE(m_messages[3].contains(QStringLiteral("'require' function, can not open file : js/date.js")));
}

TEST_F(JavaScriptDialogTest, EscapeClosesTheDialogAndInterruptsARunningTest)
{
    CEscapeWatch watch;
    // The probe is given the address of a local object, so it must be removed again before this
    // test ends.
    InstallScriptEscapeProbe(&watch);
    m_dialog.show();
    QApplication::processEvents();
    // Escape pressed while the test runs an endless loop on the UI thread: the run ends at once and
    // the key does not also close the dialog.
    QApplication::postEvent(m_dialog.Editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QApplication::postEvent(m_dialog.Editor(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    QElapsedTimer timer;
    timer.start();
    Test(QStringLiteral("while (true) {}"), QStringLiteral("/t/a.txt"));
    // Staying under the limit proves that the key ended the loop and not the timeout.
    EXPECT_LT(timer.elapsed(), kScriptRunLimitMs);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("脚本已被用户停止（Esc 键）"))) << m_messages[0].toStdString();
    EXPECT_TRUE(m_dialog.isVisible());
    InstallScriptEscapeProbe(nullptr);

    // Escape in the editor closes the dialog with Cancel.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_dialog.Editor(), &escape);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
}

TEST(ScriptUserInterfaceTest, AlertAndClipboardOfAnotherThreadRunOnTheUiThread)
{
    CScriptUserInterface ui;
    QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    QString seenText;
    Qt::HANDLE boxThread = nullptr;
    QTimer closer;
    // The timer repeats because the box may come up at any time after the worker starts; accepting
    // it lets the worker's Alert return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seenText = box->text();
            boxThread = QThread::currentThreadId();
            box->accept();
        }
    });
    closer.start(20);
    QString clipboard;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        ui.Alert(QStringLiteral("from the worker"), [] { return false; });
        clipboard = ui.ClipboardText();
        // Set last, after clipboard is written. The text itself is read only after join, so it
        // needs no lock.
        finished = true;
    });
    QElapsedTimer timer;
    timer.start();
    // The UI thread must keep processing events here, since the worker's calls are carried out on
    // it; joining straight away would leave both threads waiting for each other.
    while (!finished && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(seenText, QStringLiteral("from the worker"));
    EXPECT_EQ(boxThread, QThread::currentThreadId());
    EXPECT_EQ(clipboard, QStringLiteral("from the clipboard"));
}

/// Answers the first modal box that comes up and notes its class, caption and text.
struct BoxAnswer
{
    // Also serves as the "already answered" mark: once it is filled, later ticks leave further
    // boxes alone.
    QString className;
    QString title;
    QString text;
    QTimer timer;
    // Must be constructed before the call that opens the box, because that call blocks and only
    // the timer can then act.
    BoxAnswer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || !className.isEmpty())
                return;
            className = QString::fromLatin1(box->metaObject()->className());
            title = box->windowTitle();
            // Text is read from a QMessageBox only. For the program's own box it stays empty,
            // which is why the dark runs do not compare it.
            if (auto* standard = qobject_cast<QMessageBox*>(box))
                text = standard->text();
            // The program's box names its buttons by their ids; any other box is only closed.
            if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("1")))
                ok->click();
            else if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
            else
                className += QStringLiteral(" without an OK button");
        });
        timer.start(20);
    }
};

TEST(ScriptMessageBoxTest, AlertsAndTheDialogsMessagesUseTheProgramsBox)
{
    // Remembered and put back at the end, as this global flag is shared with the other tests.
    const bool dark = g_DarkMode;
    for (const bool darkMode : {false, true}) {
        SCOPED_TRACE(darkMode ? "dark" : "light");
        g_DarkMode = darkMode;
        const QString expectedClass =
            darkMode ? QStringLiteral("CProgramMessageDialog") : QStringLiteral("QMessageBox");
        {
            CScriptUserInterface ui;
            BoxAnswer answer;
            ui.Alert(QStringLiteral("from the script"), [] { return false; });
            EXPECT_EQ(answer.className, expectedClass);
            EXPECT_EQ(answer.title, QStringLiteral("Alert"));
            if (!darkMode) {
                EXPECT_EQ(answer.text, QStringLiteral("from the script"));
            }
        }
        {
            // No message sink is set here, so the complaint about the empty script goes to a real
            // box.
            CJavaScriptDialog dialog;
            dialog.SetScriptText(QString());
            BoxAnswer answer;
            dialog.OnTest();
            EXPECT_EQ(answer.className, expectedClass);
            EXPECT_EQ(answer.title, QStringLiteral("Korvane"));
            if (!darkMode) {
                EXPECT_EQ(answer.text, QStringLiteral("输入 JavaScript 代码。"));
            }
        }
    }
    g_DarkMode = dark;
}

TEST(JavaScriptDialogPlacementTest, PlacementIsKeptBetweenUsesAndABrokenOneIsIgnored)
{
    QRect saved;
    {
        CJavaScriptDialog dialog;
        dialog.setGeometry(QRect(40, 50, 700, 600));
        dialog.show();
        QApplication::processEvents();
        // Read back after showing, because the window system may adjust the geometry that was
        // asked for.
        saved = dialog.geometry();
        dialog.reject();
    }
    {
        CJavaScriptDialog dialog;
        // The second dialog is never shown, so the placement must already be restored by its
        // constructor.
        EXPECT_EQ(dialog.geometry(), saved);
    }
    auto key =
        Platform::CSettingsKey::Open(Platform::SettingsScope::User,
                                     QStringLiteral("Software\\Ostrel Software\\Korvane\\Javascript Window"), nullptr);
    ASSERT_NE(key, nullptr);
    // Too few numbers, six fields that are not numbers, and nothing at all: each must fall back to
    // the default size of 800 by 650.
    for (const char* broken : {"1,2,3", "a,b,c,d,e,f", ""}) {
        ASSERT_TRUE(key->Write(QStringLiteral("WindowPlacement"),
                               Platform::SettingsValue::FromString(QString::fromLatin1(broken)))
                        .IsOk());
        CJavaScriptDialog dialog;
        EXPECT_EQ(dialog.size(), QSize(800, 650)) << broken;
    }
}
