// The warning before a rename and the message after it: what each button gives back.

#include "dialogs/renamecomplete.h"
#include "dialogs/warnrename.h"
#include "dialogtestsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{

class RenameQuestionsTest : public DialogTest
{};

} // namespace

TEST_F(RenameQuestionsTest, WarningButtonsReadTheBoxesBackOnlyOnOkAndPreview)
{
    enum class Press
    {
        Ok,
        Cancel,
        Preview,
        Escape,
    };
    struct Case
    {
        const char* name;
        Press press;
        int result;
        int showNext; // as the opener reads them afterwards
        int confirmEach;
        int preview;
    };
    // The user unticks "show next time" and ticks "confirm each" before pressing.
    const Case cases[] = {
        {"ok", Press::Ok, QDialog::Accepted, 0, 1, 0},
        {"cancel", Press::Cancel, QDialog::Rejected, 1, 0, 0},
        {"escape", Press::Escape, QDialog::Rejected, 1, 0, 0},
        {"preview", Press::Preview, QDialog::Rejected, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWarnRename dialog;
        dialog.messageText = QStringLiteral("3 文件和/或文件夹即将被处理。");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(dialog.ShowNextTimeBox()->isChecked());
        EXPECT_FALSE(dialog.ConfirmEachBox()->isChecked());
        EXPECT_EQ(dialog.MessageLabel()->text(), dialog.messageText);
        dialog.ShowNextTimeBox()->click();
        dialog.ConfirmEachBox()->click();
        switch (c.press) {
        case Press::Ok:
            dialog.OkButton()->click();
            break;
        case Press::Cancel:
            dialog.CancelButton()->click();
            break;
        case Press::Preview:
            dialog.PreviewButton()->click();
            break;
        case Press::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.showNextTime, c.showNext);
        EXPECT_EQ(dialog.confirmEach, c.confirmEach);
        EXPECT_EQ(dialog.previewRequested, c.preview);
    }
}

TEST_F(RenameQuestionsTest, WarningTextsIdsAndHelp)
{
    CWarnRename dialog;
    dialog.messageText = QStringLiteral("2 文件和/或文件夹即将被处理。\n\nYou have also chosen to update file "
                                        "attributes, modified dates.");
    dialog.confirmEach = 1;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("警告: 文件将被重新命名"));
    EXPECT_TRUE(dialog.ConfirmEachBox()->isChecked());
    EXPECT_EQ(dialog.ShowNextTimeBox()->text(), QStringLiteral("下次显示此警告"));
    EXPECT_EQ(dialog.ConfirmEachBox()->text(), QStringLiteral("逐一确认每个重命名"));
    EXPECT_EQ(
        dialog.findChild<QLabel*>(QStringLiteral("1081"))->text(),
        QStringLiteral("请再次仔细检查你选择的文件和文件夹是否正确，以及新的文件名是否与你的预期一样。\n\n这是你取消的"
                       "最后机会！"));
    for (auto [id, text] : {std::pair{"1", "确定"}, {"2", "取消"}, {"5", "预览"}})
        EXPECT_EQ(dialog.findChild<QPushButton*>(QLatin1String(id))->text(), QString::fromUtf8(text));
    EXPECT_TRUE(dialog.MessageLabel()->font().bold());
    GrabPicture(dialog, QStringLiteral("warnrename"));
    // F1 on the check box shows its help text.
    dialog.activateWindow();
    dialog.ShowNextTimeBox()->setFocus();
    QTest::keyClick(dialog.ShowNextTimeBox(), Qt::Key_F1);
    EXPECT_EQ(dialog.LastHelpText(), QStringLiteral("勾选此框以防止显示此警告"));
    // A preview that is not allowed is neither shown nor pressed.
    CWarnRename noPreview;
    noPreview.previewAllowed = 0;
    noPreview.show();
    EXPECT_FALSE(noPreview.PreviewButton()->isVisible());
    noPreview.OnPreview();
    EXPECT_EQ(noPreview.previewRequested, 0);
    EXPECT_TRUE(noPreview.isVisible());
}

TEST_F(RenameQuestionsTest, CompletionKeepsTheMessageUnlessOkReadsTheBox)
{
    const QString summary = QStringLiteral("4 个项目成功处理。\n\n1 个错误。\n\n已用时间：0s 12ms");
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CRenameComplete dialog;
        dialog.messageText = summary;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("重命名操作完成！"));
        EXPECT_EQ(dialog.MessageLabel()->text(), summary);
        EXPECT_TRUE(dialog.ShowNextTimeBox()->isChecked());
        EXPECT_EQ(dialog.ShowNextTimeBox()->text(), QStringLiteral("下次显示此消息"));
        if (ok)
            GrabPicture(dialog, QStringLiteral("renamecomplete"));
        dialog.ShowNextTimeBox()->click();
        if (ok)
            QTest::keyClick(dialog.OkButton(), Qt::Key_Return);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.showNextTime, ok ? 0 : 1);
    }
    CRenameComplete dialog;
    dialog.show();
    dialog.activateWindow();
    dialog.ShowNextTimeBox()->setFocus();
    QTest::keyClick(dialog.ShowNextTimeBox(), Qt::Key_F1);
    EXPECT_EQ(dialog.LastHelpText(), QStringLiteral("勾选此框，则不能再接收确认消息"));
}
