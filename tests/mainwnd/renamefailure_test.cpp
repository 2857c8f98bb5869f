// A rename run in which items fail, answered through the real boxes and dialogs of the main window:
// the question after each failed item, the message at the end, and what is left on disk.

#include "mainwindowtest.h"

#include "app/ui/processingstatus.h"
#include "controls/htmlwnd.h"
#include "controls/programmessagebox.h"
#include "controls/programmessagedialog.h"
#include "dialogs/dialoglinkextensions.h"
#include "dialogs/renamecomplete.h"
#include "mainwnd/mainwindowoptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include <deque>

namespace
{

/// What one modal window showed before the test answered it.
struct SeenWindow
{
    QString kind; ///< "question" (the program's box), "complete", "box" (the standard box)
    QString title;
    QString text;
    QStringList buttons; ///< the object names (answer ids) of the visible buttons
    QPixmap icon;
    bool scrolls = false; ///< the message needs a scroll bar to be read whole
};

/// Answers the modal windows of a run in order as they come up: the program's message box by a
/// button id, the completion message with OK, the standard box by a button id.
class RunAnswers
{
public:
    RunAnswers()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    /// The next answer: a button id, or a letter typed into the program's box as minus its code.
    void Then(int answer) { m_answers.push_back(answer); }

    std::vector<SeenWindow> seen;

private:
    void Poll()
    {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible() || window == m_last || m_busy)
            return;
        m_last = window;
        m_busy = true;
        QTimer::singleShot(0, [this, window = QPointer<QDialog>(window)] {
            m_busy = false;
            if (window)
                Answer(window);
        });
    }
    void Answer(QDialog* window)
    {
        SeenWindow shown;
        shown.title = window->windowTitle();
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && qobject_cast<QPushButton*>(button) != nullptr)
                shown.buttons << button->objectName();
        shown.buttons.sort();
        int answer = 0;
        if (!m_answers.empty() && qobject_cast<CRenameComplete*>(window) == nullptr) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        if (auto* question = qobject_cast<CProgramMessageDialog*>(window)) {
            shown.kind = QStringLiteral("question");
            if (const QString folder = qEnvironmentVariable("KORVANE_PICTURES"); !folder.isEmpty())
                question->grab().save(QDir(folder).filePath(QStringLiteral("failed-item-question.png")));
            if (CHTMLWnd* view = question->HtmlView()) {
                view->SelectAll();
                // As copied: line breaks as CR LF, a blank after each line.
                shown.text = view->SelectedText();
                shown.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                shown.text.replace(QRegularExpression(QStringLiteral(" +\n")), QStringLiteral("\n"));
                shown.text = shown.text.trimmed();
                shown.scrolls = view->horizontalScrollBar()->isVisible();
            }
            if (auto* icon = window->findChild<QLabel*>(QStringLiteral("1000")))
                shown.icon = icon->pixmap();
            seen.push_back(shown);
            if (answer < 0)
                QTest::keyClick(question->focusWidget() != nullptr ? question->focusWidget() : question, char(-answer));
            else if (QPushButton* button = question->Button(answer))
                button->click();
            else
                window->reject();
        } else if (auto* complete = qobject_cast<CRenameComplete*>(window)) {
            shown.kind = QStringLiteral("complete");
            if (const QString folder = qEnvironmentVariable("KORVANE_PICTURES"); !folder.isEmpty())
                complete->grab().save(QDir(folder).filePath(QStringLiteral("run-with-failures.png")));
            shown.text = complete->MessageLabel()->text();
            shown.icon = complete->IconLabel()->pixmap();
            seen.push_back(shown);
            complete->OkButton()->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            shown.kind = QStringLiteral("box");
            shown.text = box->text();
            seen.push_back(shown);
            if (auto* button = box->findChild<QAbstractButton*>(QString::number(answer)))
                button->click();
            else
                box->reject();
        } else {
            shown.kind = QString::fromLatin1(window->metaObject()->className());
            seen.push_back(shown);
            window->reject();
        }
    }

    QTimer m_timer;
    std::deque<int> m_answers;
    QPointer<QDialog> m_last;
    bool m_busy = false;
};

class RenameFailureTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Every box of the run is the real one.
        dlg->SetMessageBoxHook({});
        StartOn(folder);
        dlg->Options().displayWarningMessage = 0;
        dlg->Options().displayConfirmationMessage = 1;
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1029")), QStringLiteral("a"));
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("1030")), QStringLiteral("b"));
    }

    /// Lists the folder with a1..a3 and the two files that are in the way of a2 and a3, selects
    /// every row and waits for the new names.
    void ListFilesInTheWay()
    {
        QDir(folder).removeRecursively();
        for (const char* name : {"a1.txt", "a2.txt", "a3.txt", "b2.txt", "b3.txt"})
            WriteFile(QStringLiteral("files/") + QString::fromLatin1(name), name);
        dlg->StartFolderScan(folder);
        WaitForListing();
        dlg->Command(32772)->trigger(); // select all
        EXPECT_SOON_EQ(dlg->Model().GetItemNewName(RowOf(QStringLiteral("a3.txt"))), QStringLiteral("b3.txt"));
    }
    QStringList Files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    void Rename() const { QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1060")), Qt::LeftButton); }
    static bool SameIcon(const QPixmap& shown, QStyle::StandardPixmap expected)
    {
        const QPixmap wanted = QApplication::style()->standardIcon(expected).pixmap(shown.size());
        return !shown.isNull() && shown.toImage() == wanted.toImage();
    }
};

} // namespace

TEST_F(RenameFailureTest, TheQuestionAfterAFailedItemIsAnsweredByEachOfItsButtons)
{
    struct Case
    {
        const char* name;
        std::vector<int> answers; ///< to the questions after a2 and a3, then to the undo question
        int questions;
        QStringList files;
    };
    const Case cases[] = {
        {"ignore", {kIdIgnore, kIdIgnore}, 2, {"a2.txt", "a3.txt", "b1.txt", "b2.txt", "b3.txt"}},
        {"ignore all", {kIdIgnoreAll}, 1, {"a2.txt", "a3.txt", "b1.txt", "b2.txt", "b3.txt"}},
        // The letters of the buttons answer too: "i" Ignore, "g" Ignore All.
        {"i, then g", {-'i', -'g'}, 2, {"a2.txt", "a3.txt", "b1.txt", "b2.txt", "b3.txt"}},
        // Cancel stops the run and, asked, undoes what it renamed: a3 is never tried.
        {"cancel", {kIdCancel, kIdYes}, 1, {"a1.txt", "a2.txt", "a3.txt", "b2.txt", "b3.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFilesInTheWay();
        RunAnswers answers;
        for (const int id : c.answers)
            answers.Then(id);
        Rename();
        EXPECT_EQ(Files(), c.files);

        ASSERT_GE(answers.seen.size(), size_t(c.questions + 1));
        for (int i = 0; i < c.questions; ++i) {
            const SeenWindow& question = answers.seen[size_t(i)];
            const QString path = PathOf(i == 0 ? QStringLiteral("files/a2.txt") : QStringLiteral("files/a3.txt"));
            EXPECT_EQ(question.kind, QStringLiteral("question"));
            EXPECT_TRUE(question.text.startsWith(QStringLiteral("无法重命名项目：\n%1\n").arg(path)))
                << question.text.toStdString();
            EXPECT_TRUE(question.text.endsWith(QStringLiteral("是否忽略此错误并继续处理？")))
                << question.text.toStdString();
            EXPECT_FALSE(question.text.contains(u'<')) << "no markup shows";
            EXPECT_FALSE(question.scrolls) << "every line fits the box";
            EXPECT_EQ(question.buttons, QStringList({"16", "2", "5"})) << "Ignore All, Cancel, Ignore";
            EXPECT_TRUE(SameIcon(question.icon, QStyle::SP_MessageBoxCritical));
        }
        // The end message names the run as partly failed and lists the item(s) left as they were.
        const SeenWindow& complete = answers.seen[size_t(c.questions)];
        EXPECT_EQ(complete.kind, QStringLiteral("complete"));
        EXPECT_EQ(complete.title, QStringLiteral("重命名操作已完成，但部分项目失败！"));
        EXPECT_TRUE(SameIcon(complete.icon, QStyle::SP_MessageBoxWarning));
        EXPECT_TRUE(complete.text.contains(QStringLiteral("未能处理的项目：\n") +
                                           PathOf(QStringLiteral("files/a2.txt")) + QStringLiteral("（目标项目“") +
                                           PathOf(QStringLiteral("files/b2.txt")) + QStringLiteral("”已存在。）")))
            << complete.text.toStdString();
        EXPECT_EQ(complete.text.contains(PathOf(QStringLiteral("files/a3.txt"))),
                  c.questions == 2 || c.answers[0] == kIdIgnoreAll);
        if (QStringLiteral("cancel") == QLatin1String(c.name)) {
            ASSERT_EQ(answers.seen.size(), 3u);
            EXPECT_EQ(answers.seen[2].text, QStringLiteral("是否要撤消所有上次更改？[1 次更改]"));
        } else {
            EXPECT_EQ(answers.seen.size(), size_t(c.questions + 1));
        }
    }
}

TEST_F(RenameFailureTest, ARunInWhichEveryItemFailedSaysSo)
{
    QDir(folder).removeRecursively();
    for (const char* name : {"a2.txt", "b2.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name), name);
    dlg->StartFolderScan(folder);
    WaitForListing();
    dlg->Command(32772)->trigger();
    EXPECT_SOON_EQ(dlg->Model().GetItemNewName(RowOf(QStringLiteral("a2.txt"))), QStringLiteral("b2.txt"));
    RunAnswers answers;
    answers.Then(kIdIgnore);
    Rename();
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1].title, QStringLiteral("重命名操作失败！"));
    EXPECT_TRUE(SameIcon(answers.seen[1].icon, QStyle::SP_MessageBoxCritical));
    EXPECT_TRUE(answers.seen[1].text.startsWith(QStringLiteral("0 个项目成功处理。\n\n1 个错误。")))
        << answers.seen[1].text.toStdString();
    EXPECT_EQ(Files(), QStringList({"a2.txt", "b2.txt"}));
}

TEST_F(RenameFailureTest, TheRunsPopupNeverCoversAQuestion)
{
    // Three items renamed, held until the run's popup is up, so that it is up when the next three
    // fail and ask.
    QDir(folder).removeRecursively();
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt", "a6.txt", "b4.txt", "b5.txt", "b6.txt"})
        WriteFile(QStringLiteral("files/") + QString::fromLatin1(name), name);
    dlg->StartFolderScan(folder);
    WaitForListing();
    dlg->Command(32772)->trigger();
    EXPECT_SOON_EQ(dlg->Model().GetItemNewName(RowOf(QStringLiteral("a6.txt"))), QStringLiteral("b6.txt"));
    dlg->Session().SetItemPause(PaceForRunPopup(*dlg));
    int questionsWithPopup = 0;
    int covered = 0;
    QPointer<QWidget> lastQuestion;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* question = qobject_cast<CProgramMessageDialog*>(QApplication::activeModalWidget());
        if (question == nullptr || !question->isVisible() || dlg->RunPopup() == nullptr)
            return;
        if (question != lastQuestion) {
            lastQuestion = question;
            ++questionsWithPopup;
        }
        if (dlg->RunPopup()->isVisible() && dlg->RunPopup()->frameGeometry().intersects(question->frameGeometry()))
            ++covered;
    });
    watch.start(2);
    RunAnswers answers;
    answers.Then(kIdIgnore);
    answers.Then(kIdIgnore);
    answers.Then(kIdIgnore);
    Rename();
    watch.stop();
    EXPECT_GE(questionsWithPopup, 1) << "no question came while the popup was up";
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(Files(),
              QStringList({"a4.txt", "a5.txt", "a6.txt", "b1.txt", "b2.txt", "b3.txt", "b4.txt", "b5.txt", "b6.txt"}));
}

TEST_F(RenameFailureTest, APatternThatDoesNotCompileSaysWhatIsWrongAndWhere)
{
    struct Case
    {
        const char* name;
        int v2; ///< the second pattern syntax (box 1185)
        QString pattern;
        QString problem;
    };
    const Case cases[] = {
        {"pcre2", 0, QStringLiteral("图片(\\d+"), QStringLiteral("missing closing parenthesis（在第 7 个字符处）")},
        {"pcre2 quantifier", 0, QStringLiteral("a**+"),
         QStringLiteral("quantifier does not follow a repeatable item（在第 3 个字符处）")},
        {"second syntax", 1, QStringLiteral("a[b"),
         QStringLiteral("Unmatched [ or [^ in character class declaration（在第 4 个字符处）")},
    };
    // Messages are recorded again: the box is not what is tested here.
    dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
        messages << text;
        return MessageBoxFlags::kIdOk;
    });
    dlg->findChild<QLineEdit*>(QStringLiteral("1029"))->clear();
    dlg->findChild<QLineEdit*>(QStringLiteral("1030"))->clear();
    WriteFile(QStringLiteral("files/图片1.jpg"));
    dlg->StartFolderScan(folder);
    WaitForListing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v2 = dlg->findChild<QAbstractButton*>(QStringLiteral("1185"));
        if (v2->isChecked() != (c.v2 != 0))
            v2->click();
        auto* match = dlg->findChild<QLineEdit*>(QStringLiteral("1010"));
        match->clear();
        for (const QChar character : c.pattern) // typed as a user types it, Chinese characters too
            QTest::sendKeyEvent(QTest::Click, match, Qt::Key_unknown, QString(character), Qt::NoModifier);
        ASSERT_EQ(dlg->Criteria().regexMatch, c.pattern);
        dlg->Command(32773)->trigger(); // select none, then all: the names are computed afresh
        dlg->Command(32772)->trigger();
        const QString status = QStringLiteral("正则表达式 RegEx(1) 无效：") + c.problem;
        EXPECT_SOON_EQ(dlg->StatusText(2), status);

        // The Rename button stays disabled (no name changes); Ctrl+R runs the command all the same.
        messages.clear();
        dlg->Command(32837)->trigger();
        EXPECT_EQ(messages, QStringList({status + QStringLiteral("\n\n在继续进行重命名之前，请修正正则表达式。")}));
        EXPECT_EQ(Files(), QStringList({"图片1.jpg"}));
    }
}

// With Prevent Duplicates and Link Files by Extension, a photo whose new name is taken takes a
// number, and its linked file takes the same one; Undo brings both back.
TEST_F(RenameFailureTest, ALinkedFileTakesTheNumberOfItsMainFile)
{
    answerDialog = [](QDialog& dialog) {
        static_cast<CDialogLinkExtensions&>(dialog).SetPair(QStringLiteral("jpg>xmp"));
        return int(QDialog::Accepted);
    };
    dlg->Command(32968)->trigger(); // Link Files by Extension
    ASSERT_EQ(dlg->Options().linkFilesByExtension, 1);
    dlg->Options().preventDuplicates = 1;
    dlg->Options().displayConfirmationMessage = 0;
    for (const int fromOne : {0, 1}) {
        SCOPED_TRACE(fromOne);
        dlg->Options().preventDuplicatesStartFromOne = fromOne;
        QDir(folder).removeRecursively();
        for (const char* name : {"a1.JPG", "a1.xmp", "b1.JPG"})
            WriteFile(QStringLiteral("files/") + QString::fromLatin1(name), name);
        dlg->StartFolderScan(folder);
        WaitForListing();
        dlg->Command(32772)->trigger(); // select all
        EXPECT_SOON_EQ(dlg->Model().GetItemNewName(RowOf(QStringLiteral("a1.xmp"))), QStringLiteral("b1.xmp"));

        Rename();

        EXPECT_SOON_EQ(Files(), QStringList({"b1.JPG", "b1_1.JPG", "b1_1.xmp"}));
        EXPECT_EQ(ReadFile(QStringLiteral("files/b1_1.xmp")), QByteArray("a1.xmp"));
        EXPECT_EQ(ReadFile(QStringLiteral("files/b1.JPG")), QByteArray("b1.JPG"));

        RunAnswers answers;
        answers.Then(kIdYes);
        dlg->Command(32775)->trigger(); // Undo
        EXPECT_SOON_EQ(Files(), QStringList({"a1.JPG", "a1.xmp", "b1.JPG"}));
        EXPECT_EQ(ReadFile(QStringLiteral("files/a1.xmp")), QByteArray("a1.xmp"));
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].text, QStringLiteral("是否要撤消所有上次更改？[2 次更改]"));
    }
}
