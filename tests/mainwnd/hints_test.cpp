#include "mainwnd/korvanedlg.h"
#include "mainwnd/windowhints.h"

#include "app/counters.h"
#include "app/preferences.h"
#include "app/syregkey.h"
#include "app/ui/griddialogquestions.h"
#include "app/ui/helppages.h"
#include "controls/helptooltip.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialogtwolists.h"
#include "dialogs/zoom.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/detachedcriteriawnd.h"
#include "mainwnd/infotip.h"
#include "platform/settingsstore.h"
#include "support/mainwindowfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

namespace
{

const QString kRegExHint = QStringLiteral("您可以通过单击此按钮输入多个 RegEx 匹配项。试试看！");
const QString kReplaceHint = QStringLiteral("您可以通过点击此按钮输入多个替换内容。试试看！");
const QString kRemoveFromHint = QStringLiteral("删除 FROM 和 TO 可以是负值 \n其中位置是从名称末尾开始评估的");
const QString kListSizeHint = QStringLiteral("您可以点击此按钮展开文件列表。试试看！");
const QString kCenturyHint = QStringLiteral("要使用 4 位数字年份，请启用选项“世纪”，\n 例如 2024 而不是 24");

/// A main window on a temporary folder; every window made by Open() is a new run of the program
/// over the same stored counters.
class HintsTest : public MainWindowFixture
{
protected:
    HintsTest()
        : MainWindowFixture(WindowMade::ByTest)
    {}
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ClearCounterCache();
        WriteFile(QStringLiteral("files/a.txt"), "a");
        WriteFile(QStringLiteral("files/b.txt"), "b");
        SetHelpCacheFolder(PathOf(QStringLiteral("cache")));
        SetHelpPageOpener([this](const QUrl& page) {
            pagesOpened << page.fileName();
            return true;
        });
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        SetHelpPageOpener({});
        SetHelpCacheFolder({});
    }

    void Open(const QSize& size = {})
    {
        dlg.reset();
        CreateWindow();
        dlg->Start({folder});
        if (size.isValid())
            dlg->resize(size);
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
    }
    /// Focuses a control and says which hint, if any, is now waiting to show.
    QString FocusAndTakeHint(int id)
    {
        dlg->Hints().HideInfoTip();
        Control(id)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        return dlg->Hints().InfoTip()->IsScheduled() ? dlg->Hints().InfoTip()->Text() : QString();
    }

    QStringList pagesOpened;
};

/// Answers the multi-entry editor: checks what it was given, appends rows, presses OK.
std::function<int(QDialog&)> EditRows(QStringList* seenFirstColumn, const QList<QStringList>& added)
{
    return [seenFirstColumn, added](QDialog& dialog) {
        auto* editor = qobject_cast<CDialogTwoLists*>(&dialog);
        if (editor == nullptr)
            return int(QDialog::Rejected);
        editor->InitDialog();
        QTableWidget* grid = editor->Grid();
        int row = 0;
        while (row < grid->rowCount() && grid->item(row, 0) != nullptr && !grid->item(row, 0)->text().isEmpty()) {
            *seenFirstColumn << grid->item(row, 0)->text();
            ++row;
        }
        for (const QStringList& cells : added) {
            if (row >= grid->rowCount())
                grid->insertRow(row);
            for (int column = 0; column < cells.size(); ++column)
                grid->setItem(row, column, new QTableWidgetItem(cells[column]));
            ++row;
        }
        editor->OnOK();
        return dialog.result();
    };
}

} // namespace

TEST_F(HintsTest, AHintIsOfferedOncePerRunAndNeverAfterItsButtonWasUsed)
{
    Open();
    // The balloon points at the button from the middle of its top quarter, opening as the button's
    // place asks.
    EXPECT_EQ(FocusAndTakeHint(1010), kRegExHint);
    QWidget* button = Control(1330);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dlg->Hints().InfoTip()->Origin(),
              QPoint(topLeft.x() + button->width() / 2, topLeft.y() + button->height() / 4));
    EXPECT_TRUE(dlg->Hints().InfoTip()->OpensRight());
    EXPECT_EQ(FocusAndTakeHint(1029), kReplaceHint);
    EXPECT_FALSE(dlg->Hints().InfoTip()->OpensRight());
    // Leaving the edit takes the balloon away; coming back does not offer it again in this run.
    Control(1011)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg->Hints().InfoTip()->IsScheduled());
    EXPECT_EQ(FocusAndTakeHint(1010), QString());

    // The button used once: its hint is gone for good; the other hints come back in a new run.
    Control<QPushButton>(1330)->click();
    EXPECT_EQ(ReadCounter(QStringLiteral("kvn.1330")), 1u);
    Open();
    EXPECT_EQ(FocusAndTakeHint(1010), QString());
    EXPECT_EQ(FocusAndTakeHint(1029), kReplaceHint);
}

TEST_F(HintsTest, WithTheFocusInAWindowOfTheMainWindowTheBalloonPointsAtItsCopyOfTheButton)
{
    Open();
    // A second window of panels, as the detached criteria window is: owned by the main window.
    QWidget panels(dlg.get(), Qt::Tool);
    auto* edit = new QLineEdit(&panels);
    edit->setObjectName(QStringLiteral("1010"));
    auto* button = new QPushButton(&panels);
    button->setObjectName(QStringLiteral("1330"));
    button->move(0, 40);
    panels.show();
    panels.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panels));
    dlg->Hints().HideInfoTip();
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->Hints().InfoTip()->IsScheduled());
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dlg->Hints().InfoTip()->Origin(),
              QPoint(topLeft.x() + button->width() / 2, topLeft.y() + button->height() / 4));
}

TEST_F(HintsTest, WithTheFocusInTheDetachedPanelsTheBalloonPointsAtTheirButton)
{
    Open();
    dlg->ToggleDetachedWindow();
    QWidget* detached = dlg->DetachedWindow();
    ASSERT_NE(detached, nullptr);
    detached->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(detached));
    auto* edit = detached->findChild<QLineEdit*>(QStringLiteral("1029"));
    auto* button = detached->findChild<QWidget*>(QStringLiteral("1398"));
    ASSERT_TRUE(edit != nullptr && button != nullptr);
    ASSERT_TRUE(button->isVisible());
    dlg->Hints().HideInfoTip();
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->Hints().InfoTip()->IsScheduled());
    EXPECT_EQ(dlg->Hints().InfoTip()->Text(), kReplaceHint);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dlg->Hints().InfoTip()->Origin(),
              QPoint(topLeft.x() + button->width() / 2, topLeft.y() + button->height() / 4));
}

TEST_F(HintsTest, TheRemoveFromHintShowsOnlyInTheFirstRun)
{
    Open();
    EXPECT_EQ(FocusAndTakeHint(1073), kRemoveFromHint);
    ASSERT_SOON(dlg->Hints().InfoTip()->isVisible()); // writing its counter did not stop it
    // For looking at the balloon: KORVANE_SCREENSHOT=file.png saves it.
    if (const QString picture = qEnvironmentVariable("KORVANE_SCREENSHOT"); !picture.isEmpty())
        dlg->Hints().InfoTip()->grab().save(picture);
    Open();
    EXPECT_EQ(FocusAndTakeHint(1073), QString());
}

TEST_F(HintsTest, TheListSizeHintComesInTheFirstFiveRunsUntilTheButtonIsClicked)
{
    // A window tall enough for the whole band: a low one starts with the list expanded, the button
    // out of sight.
    Open(QSize(1200, 1000));
    // Offered once the window shows (Start runs before the window is shown).
    ASSERT_SOON_EQ(dlg->Hints().InfoTip()->Text(), kListSizeHint);
    EXPECT_EQ(dlg->Hints().InfoTip()->ShowDelay(), 1000);
    ASSERT_SOON_WITH_TIMEOUT(dlg->Hints().InfoTip()->isVisible(), 3000);
    Control<QPushButton>(1329)->click();
    EXPECT_FALSE(dlg->Hints().InfoTip()->isVisible());
    EXPECT_EQ(GetExpandClickCount(), 1u);

    WriteCounter(QStringLiteral("kvn.exp_click"), 0);
    SetLaunchCount(5);
    Open();
    QCoreApplication::processEvents();
    EXPECT_NE(dlg->Hints().InfoTip()->Text(), kListSizeHint);
}

TEST_F(HintsTest, TheAutoRefreshWarningStaysWhileTheUserTypes)
{
    Open();
    dlg->SelectAll();
    Control<QPushButton>(1350)->click(); // Auto Refresh off
    QTest::keyClicks(Control<QLineEdit>(1029), QStringLiteral("a"));
    ASSERT_SOON_EQ(dlg->Hints().InfoTip()->Text(), QStringLiteral("警告：自动刷新已关闭"));
    EXPECT_TRUE(dlg->Hints().InfoTip()->IsScheduled() || dlg->Hints().InfoTip()->isVisible());
    QTest::keyClicks(Control<QLineEdit>(1029), QStringLiteral("b"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->Hints().InfoTip()->IsScheduled() || dlg->Hints().InfoTip()->isVisible());
    // Switching Auto Refresh on takes the warning away.
    Control<QPushButton>(1350)->click();
    EXPECT_FALSE(dlg->Hints().InfoTip()->IsScheduled() || dlg->Hints().InfoTip()->isVisible());
}

TEST_F(HintsTest, TheCenturyHintComesWhileTheYearHasTwoDigits)
{
    Open();
    auto* format = Control<QComboBox>(1068);
    format->setFocus();
    emit format->activated(2);
    EXPECT_EQ(dlg->Hints().InfoTip()->Text(), kCenturyHint);
    // Asked again after it was hidden: it comes in every run, but with the century on, never.
    dlg->Hints().HideInfoTip();
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.autoDateCentury = 1;
    dlg->SetCriteria(criteria);
    dlg->Hints().ShowFirstUseHint(1098);
    EXPECT_FALSE(dlg->Hints().InfoTip()->IsScheduled());
}

TEST_F(HintsTest, TheEditorsTakeTheirRowsIntoTheCriteria)
{
    Open();
    dlg->SelectAll();

    // Replacements: pairs joined by "|", the new names follow.
    QStringList seen;
    answerDialog = EditRows(&seen, {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QString()}});
    Control<QPushButton>(1398)->click();
    EXPECT_EQ(dlg->Criteria().replaceText, QStringLiteral("a|b"));
    EXPECT_EQ(dlg->Criteria().replaceWith, QStringLiteral("x|"));
    EXPECT_EQ(Control<QLineEdit>(1029)->text(), QStringLiteral("a|b"));
    ASSERT_SOON_EQ(NewNameOf(QStringLiteral("a.txt")), QStringLiteral("x.txt"));
    EXPECT_EQ(ReadCounter(QStringLiteral("kvn.1398")), 1u);

    // RegEx: split at "(?X)"; more than one match switches v2 on.
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.regexMatch = QStringLiteral("^a");
    criteria.regexReplace = QStringLiteral("1");
    criteria.regexV2 = 0;
    dlg->SetCriteria(criteria);
    seen.clear();
    answerDialog = EditRows(&seen, {{QStringLiteral("^b"), QStringLiteral("2")}});
    Control<QPushButton>(1330)->click();
    EXPECT_EQ(seen, QStringList{QStringLiteral("^a")});
    EXPECT_EQ(dlg->Criteria().regexMatch, QStringLiteral("^a(?X)^b"));
    EXPECT_EQ(dlg->Criteria().regexReplace, QStringLiteral("1(?X)2"));
    EXPECT_EQ(dlg->Criteria().regexV2, 1);

    // Case exceptions: tokenised at ":".
    criteria = dlg->Criteria();
    criteria.caseExceptions = QStringLiteral("DVD:USA");
    dlg->SetCriteria(criteria);
    seen.clear();
    answerDialog = EditRows(&seen, {{QStringLiteral("BBC")}});
    Control<QPushButton>(1396)->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("DVD"), QStringLiteral("USA")}));
    EXPECT_EQ(dlg->Criteria().caseExceptions, QStringLiteral("DVD:USA:BBC"));

    // Cancel leaves everything as it was.
    const KorvaneCriteria before = dlg->Criteria();
    answerDialog = nullptr;
    for (const int button : {1330, 1398, 1396, 1397})
        Control<QPushButton>(button)->click();
    EXPECT_TRUE(dlg->Criteria() == before);
    EXPECT_EQ(dialogs.count(QStringLiteral("CDialogTwoLists")), 7);
}

TEST_F(HintsTest, TheMasksEditorQuotesAMaskWithASpaceAndListsWhenTheEditIsLeft)
{
    WriteFile(QStringLiteral("files/my file.doc"), "c");
    Open();
    ASSERT_EQ(dlg->Model().rowCount(), 3);
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.filterMask = QStringLiteral("*.txt");
    dlg->SetCriteria(criteria);

    QStringList seen;
    answerDialog = EditRows(&seen, {{QStringLiteral("my file*")}});
    Control<QPushButton>(1397)->click();
    EXPECT_EQ(seen, QStringList{QStringLiteral("*.txt")});
    auto* mask = Control<QLineEdit>(1052);
    EXPECT_EQ(dlg->Criteria().filterMask, QStringLiteral("*.txt \"my file*\""));
    EXPECT_EQ(mask->text(), dlg->Criteria().filterMask);
    EXPECT_TRUE(mask->hasFocus());
    EXPECT_EQ(mask->cursorPosition(), 0);

    // The folder is listed again with the new masks once the edit is left.
    Control(1029)->setFocus();
    ASSERT_SOON_WITH_TIMEOUT(!dlg->IsListing() && dlg->Model().rowCount() == 3, 10000);
    // Removing a mask in the editor works the same way.
    mask->setFocus();
    answerDialog = [](QDialog& dialog) {
        auto* editor = qobject_cast<CDialogTwoLists*>(&dialog);
        editor->InitDialog();
        editor->Grid()->item(1, 0)->setText(QString());
        editor->OnOK();
        return dialog.result();
    };
    Control<QPushButton>(1397)->click();
    EXPECT_EQ(dlg->Criteria().filterMask, QStringLiteral("*.txt"));
    Control(1029)->setFocus();
    ASSERT_SOON_WITH_TIMEOUT(!dlg->IsListing() && dlg->Model().rowCount() == 2, 10000);
}

TEST_F(HintsTest, HelpCommandsOpenTheirPagesAndAMissingPageIsReported)
{
    Open();
    Control<QPushButton>(1316)->click();
    dlg->Command(32849)->trigger();
    dlg->Command(32899)->trigger();
    dlg->Command(32900)->trigger();
    QTest::mouseClick(Control(1332), Qt::LeftButton); // the pairs indicator while no pairs are loaded
    EXPECT_EQ(pagesOpened,
              (QStringList{QStringLiteral("allrenamingoptions.htm"), QStringLiteral("index.htm"),
                           QStringLiteral("windowsfileproperties.htm"), QStringLiteral("exifeproperties.htm"),
                           QStringLiteral("allrenamingoptions.htm")}));
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_FALSE(dlg->OpenHelp(QStringLiteral("::/nosuchpage.htm")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("nosuchpage.htm")));
    EXPECT_EQ(pagesOpened.size(), 5);
}

TEST_F(HintsTest, TheZoomEditorOfTheAddTextsLinksToTheTagHelp)
{
    Open();
    for (const int edit : {1039, 1077, 1040, 1029}) {
        SCOPED_TRACE(edit);
        pagesOpened.clear();
        answerDialog = [](QDialog& dialog) {
            auto* zoom = qobject_cast<CZoom*>(&dialog);
            EXPECT_NE(zoom, nullptr);
            zoom->Prepare();
            zoom->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(zoom));
            auto* line = zoom->findChild<CXHTMLStaticKVN*>(QStringLiteral("1411"));
            line->repaint();
            // Both links of the line, as a click on each sends them.
            if (line->isVisible())
                for (const QRect& link : line->LinkRects())
                    QTest::mouseClick(line, Qt::LeftButton, {}, link.center());
            zoom->hide();
            return int(QDialog::Rejected);
        };
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        Control(edit)->setFocus();
        dlg->Command(32799)->trigger();
        if (edit == 1029)
            EXPECT_TRUE(pagesOpened.isEmpty()); // other texts have no tags
        else
            EXPECT_EQ(pagesOpened, (QStringList{QStringLiteral("windowsfileproperties.htm"),
                                                QStringLiteral("exifeproperties.htm")}));
    }
}

TEST_F(HintsTest, TheHelpTipsOfTheControlsSayWhatTheyDo)
{
    Open();
    CHelpTooltip* tips = dlg->Hints().HelpTip();
    // A button with a help text shows it; a label without one shows no tip at all.
    ASSERT_TRUE(tips->ShowTip(Control(1060)));
    EXPECT_EQ(tips->ShownText(), QStringLiteral("<i>帮助: </i>按当前条件重命名所选对象 (Ctrl+R)"));
    EXPECT_FALSE(tips->ShowTip(Control(1012)));
    // A criteria text shows its own text with its help.
    Control<QLineEdit>(1029)->setText(QStringLiteral("abc"));
    ASSERT_TRUE(tips->ShowTip(Control(1029)));
    EXPECT_TRUE(tips->ShownText().contains(QStringLiteral("abc")));
    EXPECT_TRUE(tips->ShownText().contains(QStringLiteral("要替换的文本")));
    tips->HideTip();

    QString text = QStringLiteral("*loadstring*");
    dlg->Hints().OnHelpTipDisplay(1332, text);
    EXPECT_EQ(text, QString()); // no rename pairs: no tip
    text = QStringLiteral("x");
    dlg->Hints().OnHelpTipDisplay(1327, text);
    EXPECT_EQ(text, QStringLiteral("未设置（默认）"));
    KorvaneCriteria criteria = dlg->Criteria();
    criteria.criteriaOrderText = QStringLiteral("3,1,2,4,5,6,7,8,9,10,11");
    dlg->SetCriteria(criteria);
    dlg->Hints().OnHelpTipDisplay(1300, text);
    EXPECT_TRUE(text.contains(QStringLiteral("替换 (3)"))) << text.toStdString();
}

TEST_F(HintsTest, PreferencesAskForARestartOnlyWhenTheThemeChoiceChanged)
{
    BuildPreferenceTable();
    Open();
    struct Case
    {
        const char* key;
        int value;
        bool restart;
    };
    const Case cases[] = {
        {nullptr, 0, false},         // nothing changed
        {"kvn.themes", 0, true},     // the desktop's control style switched off
        {"kvn.view_logo", 1, false}, // not a theme choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "none");
        messages.clear();
        answerDialog = [&c](QDialog& dialog) {
            EXPECT_NE(qobject_cast<CGridDialogQuestions*>(&dialog), nullptr);
            if (c.key != nullptr) {
                EXPECT_TRUE(WritePreference(QString::fromLatin1(c.key), c.value));
            }
            return int(QDialog::Accepted);
        };
        dialogs.clear();
        QTest::keyClick(dlg.get(), Qt::Key_F12, Qt::ControlModifier);
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("CGridDialogQuestions")}); // run once by its key
        EXPECT_EQ(messages.contains(QStringLiteral("请重新启动 Korvane 以应用新主题。")), c.restart);
    }
}
