// The rename run on real files in a temporary folder, its questions answered by pressing the
// buttons of the program's dialogs: the warning, the preview and the completion message.

#include "dialogs/previewdlg.h"
#include "dialogs/renamecomplete.h"
#include "dialogs/renamerundialogs.h"
#include "dialogs/warnrename.h"
#include "dialogtestsupport.h"
#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "support/renamerunfakes.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <deque>

namespace
{

/// The dialogs' side of the run, with the status texts noted.
class RecordingRunDialogs : public CRenameRunDialogs
{
public:
    // Kept here and not passed on to the base class, in the order the run set them, so last() is
    // the text the status line would end on.
    QStringList statusTexts;
    /// The message boxes shown (their text as the box gets it) and the buttons to answer them with;
    /// without answers the real boxes show.
    QStringList messages;
    // Taken from the front, one per box, so they must stand in the order in which the run asks.
    std::deque<int> answers;
    void SetStatusText(const QString& text, bool) override { statusTexts.append(text); }

protected:
    // The text is noted for answered boxes only: where a real dialog takes over, messages stays
    // empty and the test has to look at the dialog itself.
    int ShowMessage(const QString& text, unsigned flags, bool autoHeight) override
    {
        if (answers.empty())
            return CRenameRunDialogs::ShowMessage(text, flags, autoHeight);
        messages.append(text);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class RenameRunDialogsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        folder = m_dir.path() + u'/';
        run.SetRows(&rows);
        run.SetUi(&ui);
        run.SetCancelSource(&escape);
        ui.SetRows(&rows);
        ui.SetRun(&run);
        // Both messages start switched on, so a later 0 in the run's options comes from a box
        // clicked in a dialog or from a test's own SetOptions.
        RenameRunOptions options;
        options.displayWarningMessage = 1;
        options.displayConfirmationMessage = 1;
        run.SetOptions(options);
        names.status = RecomputeStatus::Computed;
        names.anyItemChanged = true;
        run.SetComputedNames(names);
    }
    // Makes the file on disk and its row together, with the file's own name as its content, and
    // hands back the row so that a test can change its info flags afterwards.
    FakeRenameRow& AddFile(const QString& name, const QString& newName)
    {
        WriteFile(name, name.toUtf8());
        FakeRenameRow& row = rows.Add(m_dir.path(), name, newName);
        // The count is taken from the rows, so it includes rows added directly, and the run has to
        // be given the outcome again after each change: two calls give the 2 in the warning text.
        names.changedItemCount = static_cast<int>(rows.rows.size());
        run.SetComputedNames(names);
        return row;
    }
    QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    // Declared before the run, whose initializer takes it: members are built in the order they are
    // declared.
    CNameEngine engine;
    CRenameRun run{engine};
    RecomputeOutcome names;
    FakeRenameRows rows;
    RecordingRunDialogs ui;
    FakeEscape escape;
    QString folder;
};

} // namespace

TEST_F(RenameRunDialogsTest, ARunAsksThroughTheWarningAndReportsThroughTheCompletion)
{
    AddFile(QStringLiteral("a.txt"), QStringLiteral("a1.txt"));
    AddFile(QStringLiteral("b.txt"), QStringLiteral("b1.txt"));
    QString warning;
    QString summary;
    // The handlers are set up before DoRename, since the dialogs open and must be answered inside
    // that call; the strings they fill belong to the test and outlive it.
    WhenShown<CWarnRename>([&warning](CWarnRename& dialog) {
        warning = dialog.MessageLabel()->text();
        dialog.ShowNextTimeBox()->click(); // no warning next time
        dialog.OkButton()->click();
    });
    WhenShown<CRenameComplete>([&summary](CRenameComplete& dialog) {
        summary = dialog.MessageLabel()->text();
        GrabPicture(dialog, QStringLiteral("renamecomplete-run"));
        dialog.OkButton()->click(); // the message stays on
    });

    run.DoRename(false, false);

    EXPECT_EQ(warning, QStringLiteral("2 文件和/或文件夹即将被处理。"));
    // Only the beginning is compared: the elapsed time that follows differs from run to run.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("2 个项目成功处理。\n\n已用时间："))) << summary.toStdString();
    EXPECT_EQ(Entries(), QStringList({"a1.txt", "b1.txt"}));
    // The click on the warning's box reaches the options, while the completion message, whose box
    // was left alone, stays on.
    EXPECT_EQ(run.Options().displayWarningMessage, 0);
    EXPECT_EQ(run.Options().displayConfirmationMessage, 1);
    EXPECT_EQ(ui.statusTexts.last(), summary);
}

TEST_F(RenameRunDialogsTest, CancelInTheWarningTouchesNothing)
{
    AddFile(QStringLiteral("a.txt"), QStringLiteral("a1.txt"));
    // Both boxes are changed before Cancel, so the options below show that a cancelled warning
    // throws its changes away: the warning stays 1, confirming each item stays 0.
    WhenShown<CWarnRename>([](CWarnRename& dialog) {
        dialog.ConfirmEachBox()->click();
        dialog.ShowNextTimeBox()->click();
        dialog.CancelButton()->click();
    });
    EXPECT_EQ(run.DoRename(false, false).followUp, RenameFollowUp::None);
    EXPECT_EQ(Entries(), QStringList({"a.txt"}));
    EXPECT_EQ(run.Options().displayWarningMessage, 1);
    EXPECT_EQ(run.Options().confirmEachOperation, 0);
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("重命名操作已取消"));
}

TEST_F(RenameRunDialogsTest, PreviewFromTheWarningShowsTheWorkListAndItsRenameButtonAsksForTheRun)
{
    MakeDir(QStringLiteral("Docs"));
    rows.Add(m_dir.path(), QStringLiteral("Docs"), QStringLiteral("Papers"), true);
    AddFile(QStringLiteral("b.txt"), QStringLiteral("B.TXT"));
    // The new name equals the old one, so this row has nothing but an attribute change once
    // nameChanged is cleared on the next line.
    AddFile(QStringLiteral("c.txt"), QStringLiteral("c.txt")).info.attributesChanged = true;
    rows.At(2).info.nameChanged = false;
    WhenShown<CWarnRename>([](CWarnRename& dialog) { dialog.PreviewButton()->click(); });
    EXPECT_EQ(run.DoRename(false, false).followUp, RenameFollowUp::Preview);

    // The Preview command: the same items, in the preview.
    QStringList cells;
    // Each starts as the opposite of what is expected, so a preview that never opened fails the
    // test.
    bool folderTinted = false;
    bool fileTinted = true;
    WhenShown<CPreviewDlg>([&](CPreviewDlg& dialog) {
        for (int r = 0; r < dialog.Model()->rowCount(); ++r)
            for (int c = 0; c < dialog.Model()->columnCount(); ++c)
                cells.append(dialog.Model()->Text(r, c));
        folderTinted = dialog.IsRowTinted(0);
        fileTinted = dialog.IsRowTinted(1);
        GrabPicture(dialog, QStringLiteral("previewdlg-run"));
        dialog.RenameButton()->click();
    });
    // The first argument asks for the preview instead of the rename; the result tells the caller
    // what to do next, here Rename because that button was pressed.
    const RenameFollowUp afterPreview = run.DoRename(true, false).followUp;
    EXPECT_EQ(cells, QStringList({"Docs", "Papers", "名称更改", "b.txt", "B.TXT", "名称更改", "c.txt", "Same",
                                  "Attr. Change"}));
    EXPECT_TRUE(folderTinted);
    EXPECT_FALSE(fileTinted);
    EXPECT_EQ(afterPreview, RenameFollowUp::Rename);
    EXPECT_EQ(Entries(), QStringList({"b.txt", "c.txt"})); // nothing renamed by a preview
}

TEST_F(RenameRunDialogsTest, NamesReachTheHtmlBoxesEscaped)
{
    RenameRunOptions options;
    // With the warning and the completion off, the two boxes left are the question for the item
    // and the error, one for each answer queued below.
    options.displayWarningMessage = 0;
    options.displayConfirmationMessage = 0;
    options.confirmEachOperation = 1;
    run.SetOptions(options);
    AddFile(QStringLiteral("x<b>.txt"), QStringLiteral("y&z.txt"));
    // The target name is taken, so the rename answered with Yes fails and leads to the second box.
    WriteFile(QStringLiteral("y&z.txt"), "in the way");
    ui.answers = {RenameBox::kIdYes, RenameBox::kIdIgnore};
    run.DoRename(false, false);
    ASSERT_EQ(ui.messages.size(), 2);
    // The question is the run's HTML with the names escaped; the error, plain text, keeps its lines.
    EXPECT_TRUE(ui.messages[0].endsWith(QStringLiteral("<br><br>x&lt;b&gt;.txt<br>to<br>y&amp;z.txt")))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[1].startsWith(QStringLiteral("无法重命名项目：<br>"))) << ui.messages[1].toStdString();
    EXPECT_TRUE(ui.messages[1].contains(QStringLiteral("x&lt;b&gt;.txt<br>目标项目已存在：<br>")));
    EXPECT_TRUE(ui.messages[1].endsWith(QStringLiteral("<br><br>是否忽略此错误并继续处理？")));
    EXPECT_EQ(Entries(), QStringList({"x<b>.txt", "y&z.txt"}));
}

TEST(DescribeWorkListEntryTest, FolderColumnsShowOnlyWhereFoldersMatter)
{
    FakeRenameRows rows;
    rows.Add(QStringLiteral("/p"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg"));
    FakeRenameRow& moved = rows.Add(QStringLiteral("/p"), QStringLiteral("c.jpg"), QStringLiteral("c.jpg"));
    moved.info.nameChanged = false;
    moved.info.newLocation = QStringLiteral("/q/");
    moved.info.modifiedChanged = true;
    moved.info.timeTakenSource = 1;
    rows.Add(QStringLiteral("/p"), QStringLiteral("d.jpg"), QStringLiteral("d.jpg")).info.nameChanged = false;
    RenameWorkList list(3);
    list[0] = {0, QStringLiteral("/p/"), QStringLiteral("a.jpg"), QStringLiteral("/p/"), QStringLiteral("b.jpg"), 0, 0};
    list[1] = {1, QStringLiteral("/p/"), QStringLiteral("c.jpg"), QStringLiteral("/q/"), QStringLiteral("c.jpg"), 0, 0};
    list[2] = {2, QStringLiteral("/p/"), QStringLiteral("d.jpg"), QStringLiteral("/p/"), QStringLiteral("d.jpg"), 0, 0};
    struct Case
    {
        bool subfolders;
        int row;
        QStringList columns;
    };
    // Row 0 shows its folders only with subfolders on, row 1 shows them regardless because its
    // folder changes, and an equal name or folder reads Same. Row 3 is one past the three entries
    // and gives empty texts.
    const Case cases[] = {
        {false, 0, {"a.jpg", "b.jpg", "名称更改", "", ""}},
        {true, 0, {"a.jpg", "b.jpg", "名称更改", "/p/", "Same"}},
        {false, 1, {"c.jpg", "Same", "Timestamp Change - Date Taken Change - Location Change", "/p/", "/q/"}},
        {false, 2, {"d.jpg", "Same", "", "", ""}}, // no change: an empty description, nothing cut off
        {false, 3, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        QStringList columns;
        for (int column = 0; column < 5; ++column) {
            int flag = 0;
            columns.append(DescribeWorkListEntry(list, &rows, c.subfolders, c.row, column, 0, flag));
        }
        EXPECT_EQ(columns, c.columns);
    }
    // Starts at 1 to show that the call itself writes the flag.
    int flag = 1;
    DescribeWorkListEntry(list, &rows, false, 0, 0, 1, flag);
    EXPECT_EQ(flag, 0);
}
