// The warning before a rename and the message after it: what each button gives back.

#include "dialogs/modalguard.h"
#include "dialogs/previewdlg.h"
#include "dialogs/renamecomplete.h"
#include "dialogs/renamequestions.h"
#include "dialogs/warnrename.h"
#include "dialogtestsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{

// Adds nothing to the shared dialog fixture; it gives these tests their own suite name.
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
        // Tells a preview from a cancel: both end with Rejected, so an opener that looked only at
        // the result would take the request for a refusal.
        int preview;
    };
    // The user unticks "show next time" and ticks "confirm each" before pressing.
    const Case cases[] = {
        {"ok", Press::Ok, QDialog::Accepted, 0, 1, 0},
        {"cancel", Press::Cancel, QDialog::Rejected, 1, 0, 0},
        {"escape", Press::Escape, QDialog::Rejected, 1, 0, 0},
        {"preview", Press::Preview, QDialog::Rejected, 0, 1, 1},
    };
    // Each case gets a new dialog, so the boxes and fields start from their defaults: show next
    // time on, confirm each off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWarnRename dialog;
        // Set before show, because the label is expected to hold it once the window is up.
        dialog.messageText = QStringLiteral("3 文件和/或文件夹即将被处理。");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(dialog.ShowNextTimeBox()->isChecked());
        EXPECT_FALSE(dialog.ConfirmEachBox()->isChecked());
        EXPECT_EQ(dialog.MessageLabel()->text(), dialog.messageText);
        // Both boxes are changed in every case. After Cancel and Escape the fields must still hold
        // 1 and 0, which proves that a click on a box alone does not write to them.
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
    // The field is the starting state of the box as well as its result, so setting it before show
    // makes the box appear ticked.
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
    // The first element fixes the type of the list, which lets the others be written as plain
    // braces. The numbers are object names, by which the buttons are looked up.
    for (auto [id, text] : {std::pair{"1", "确定"}, {"2", "取消"}, {"5", "预览"}})
        EXPECT_EQ(dialog.findChild<QPushButton*>(QLatin1String(id))->text(), QString::fromUtf8(text));
    EXPECT_TRUE(dialog.MessageLabel()->font().bold());
    GrabPicture(dialog, QStringLiteral("warnrename"));
    // F1 on the check box shows its help text.
    dialog.activateWindow();
    // The key help belongs to a control, so the box gets the focus before F1 is sent to it.
    dialog.ShowNextTimeBox()->setFocus();
    QTest::keyClick(dialog.ShowNextTimeBox(), Qt::Key_F1);
    EXPECT_EQ(dialog.LastHelpText(), QStringLiteral("勾选此框以防止显示此警告"));
    // A preview that is not allowed is neither shown nor pressed.
    CWarnRename noPreview;
    noPreview.previewAllowed = 0;
    noPreview.show();
    EXPECT_FALSE(noPreview.PreviewButton()->isVisible());
    // Calls the handler directly, since a hidden button cannot be clicked by a user. The handler
    // has to refuse by itself: no request is recorded and the dialog stays open.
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
        // The box is unticked in both rounds. OK reads it back, so showNextTime becomes 0, while
        // Escape drops the change and leaves it at 1.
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

TEST_F(RenameQuestionsTest, TheRunsQuestionsComeBackAsAnswers)
{
    // Read inside the handler, as the guard count is 1 only while the question is open; the check
    // near the end expects it back at 0.
    int guarded = 0;
    // The handler is registered before the question is asked, because AskRenameWarning returns
    // only after the dialog has been answered. It unticks the box that started from the 1 passed
    // in, so showAgain comes back as 0.
    WhenShown<CWarnRename>([&guarded](CWarnRename& dialog) {
        guarded = CModalDialogGuard::Count();
        dialog.ShowNextTimeBox()->click();
        dialog.OkButton()->click();
    });
    RenameWarningAnswer warning =
        AskRenameWarning(nullptr, QStringLiteral("1 文件和/或文件夹即将被处理。"), 1, 0, true);
    EXPECT_TRUE(warning.confirmed);
    EXPECT_FALSE(warning.preview);
    EXPECT_EQ(warning.showAgain, 0);
    EXPECT_EQ(guarded, 1);

    // Pressing the preview button gives confirmed as false and preview as true, and the ticked box
    // still comes back, as confirmEach 1.
    WhenShown<CWarnRename>([](CWarnRename& dialog) {
        dialog.ConfirmEachBox()->click();
        dialog.PreviewButton()->click();
    });
    warning = AskRenameWarning(nullptr, QString(), 1, 0, true);
    EXPECT_FALSE(warning.confirmed);
    EXPECT_TRUE(warning.preview);
    EXPECT_EQ(warning.confirmEach, 1);

    WhenShown<CRenameComplete>([](CRenameComplete& dialog) {
        dialog.ShowNextTimeBox()->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Escape discards the unticked box, so the value passed in, 1, is returned unchanged.
    EXPECT_EQ(ShowRenameCompletion(nullptr, QStringLiteral("1 个项目成功处理。"), 1), 1);
    EXPECT_EQ(CModalDialogGuard::Count(), 0);

    // The ampersand that belongs to the name is escaped once, and those of the new entities are
    // not escaped again: "<b>&c" becomes "&lt;b&gt;&amp;c". The line break turns into a tag, and
    // the quotes stay as they are.
    EXPECT_EQ(PlainTextToHtml(QStringLiteral("Item '/t/a<b>&c.txt' could not be renamed.\nError: x")),
              QStringLiteral("Item '/t/a&lt;b&gt;&amp;c.txt' could not be renamed.<br>Error: x"));
}

TEST_F(RenameQuestionsTest, ThePreviewOfTheFilesOfAFolderAsksForTheRename)
{
    // The files of a folder as a run would preview them: each to get a "new-" prefix.
    WriteFile(QStringLiteral("b.txt"));
    // Created after "b.txt", so the order checked below comes from the sorted listing and not from
    // the order of creation.
    WriteFile(QStringLiteral("a.txt"));
    MakeDir(QStringLiteral("Sub"));
    // Folders come first and names are sorted within each group, which gives Sub, a.txt, b.txt.
    // Row numbers in the callback are positions in this list.
    const QFileInfoList items =
        QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    RenamePreviewSetup setup;
    // Must match the size of items, because the callback indexes the list without checking the
    // row.
    setup.rows = static_cast<int>(items.size());
    setup.subfolders = true;
    // Holds items by reference, so the list has to stay alive and unchanged during both previews.
    const PreviewCellCallback cells = [&items](int row, int column, int mode, int& flag) -> QString {
        const QFileInfo& item = items[row];
        if (mode == 1) {
            flag = item.isDir() ? 1 : 0;
            return {};
        }
        const QStringList texts{item.fileName(), QStringLiteral("new-") + item.fileName(), QStringLiteral("名称更改"),
                                item.absolutePath() + u'/', QStringLiteral("Same")};
        // QStringList::value returns an empty string for a column past the end, where indexing
        // would not be allowed.
        return texts.value(column);
    };
    QStringList shown;
    WhenShown<CPreviewDlg>([&shown](CPreviewDlg& dialog) {
        // The rows are copied into shown while the dialog is open, as the reference is of no use
        // after the call has returned. A star marks a tinted row, so only "Sub" is expected to
        // carry one.
        for (int r = 0; r < dialog.Model()->rowCount(); ++r)
            shown.append(dialog.Model()->Text(r, 0) + u'>' + dialog.Model()->Text(r, 1) + u'@' +
                         dialog.Model()->Text(r, 3) + (dialog.IsRowTinted(r) ? QStringLiteral("*") : QString()));
        dialog.RenameButton()->click();
    });
    EXPECT_TRUE(ShowRenamePreview(nullptr, setup, cells));
    const QString at = m_dir.path() + u'/';
    EXPECT_EQ(shown, QStringList({"Sub>new-Sub@" + at + "*", "a.txt>new-a.txt@" + at, "b.txt>new-b.txt@" + at}));

    // The same setup and callback are used again, so the way the dialog is closed is the one thing
    // that differs: Rename gives true and Close gives false.
    WhenShown<CPreviewDlg>([](CPreviewDlg& dialog) { dialog.CloseButton()->click(); });
    EXPECT_FALSE(ShowRenamePreview(nullptr, setup, cells));
}

TEST_F(RenameQuestionsTest, TheUndoScriptPathGetsItsSuffix)
{
    WhenShown<QFileDialog>([this](QFileDialog& dialog) {
        // The filter argument is a list of description and pattern pairs separated by bars and
        // ended by two of them. One pair becomes one name filter in the dialog.
        EXPECT_EQ(dialog.nameFilters(), QStringList({QStringLiteral("批处理文件 (*.sh)")}));
        // The name is entered without an ending; the "sh" argument is what turns "undo" into
        // "undo.sh" in the returned path.
        dialog.selectFile(PathOf(QStringLiteral("undo")));
        // QFileDialog::accept is protected, so it is invoked by name as a slot.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(AskSaveFilePath(nullptr, QStringLiteral("批处理文件 (*.sh)|*.sh||"), QStringLiteral("sh")),
              PathOf(QStringLiteral("undo.sh")));
    // A dismissed file dialog comes back as an empty path, which is how the caller can tell that
    // nothing was chosen.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(AskSaveFilePath(nullptr, QStringLiteral("批处理文件 (*.sh)|*.sh||"), QStringLiteral("sh")), QString());
}
