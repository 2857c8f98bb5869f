// The rename-pairs commands over the session's real rows of a temporary folder and a recording
// screen: import, select the named rows, Escape, the refusal while busy, and forgetting the pairs.
#include "session/renamepaircommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renamepairs.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "support/heldbusy.h"
#include "support/recordingscreen.h"
#include "support/tempdirtest.h"

#include <QItemSelectionModel>

#include <set>

namespace
{

/// The window's own part for the pairs commands: what it was asked to show.
class RecordingPairsView : public IRenamePairsView
{
public:
    int pairsChanged = 0;
    int showAffected = 0;
    int shownPairs = 0;

    void ShowPairs(const CRenamePairs& pairs) override
    {
        Q_UNUSED(pairs);
        ++shownPairs;
    }
    void PairsChanged() override { ++pairsChanged; }
    void ShowOnlyAffectedRows() override { ++showAffected; }
};

/// Escape that goes down at the given look of the loop (-1: never).
class CountedEscape : public ICancelSource
{
public:
    int downAtLook = -1;
    int looks = 0;
    bool IsDown() override
    {
        ++looks;
        return downAtLook > 0 && looks >= downAtLook;
    }
    void WaitForRelease() override {}
};

/// The files a.jpg to d.jpg listed in the session's rows by name.
class RenamePairHandlerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            WriteFile(QString::fromLatin1(name), "x");
        FillParams params = session.Rows().GetFillParams();
        params.listFiles = true;
        session.Rows().SetFillParams(params);
        ASSERT_TRUE(session.Rows().FillListNow(m_dir.path(), true));
        session.Rows().SetSortColumn(0, true, false, true);
        ASSERT_EQ(session.Rows().rowCount(), 4);
        ASSERT_EQ(session.Rows().GetItemName(0), QStringLiteral("a.jpg"));
        session.SetCancelSource(&escape);
    }
    /// Imports a pairs file holding `text`.
    void Import(const QByteArray& text)
    {
        screen.fileAnswer = WriteFile(QStringLiteral("pairs.txt"), text);
        commands.Import(remembered);
    }
    void Select(const std::set<int>& rows)
    {
        session.Selection().clearSelection();
        for (const int row : rows)
            session.Selection().select(session.Rows().index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::set<int> Selected() const
    {
        const QList<int> rows = session.SelectedRows();
        return {rows.begin(), rows.end()};
    }

    CountedEscape escape;
    CRenameSession session;
    RecordingScreen screen;
    RecordingPairsView view;
    CRenamePairCommands commands{session, screen, view};
    QString remembered;
};

} // namespace

TEST_F(RenamePairHandlerTest, ImportReadsThePairsAndRemembersTheFile)
{
    Import("A.jpg|x.jpg\nc.jpg|y.jpg\n");
    EXPECT_EQ(remembered, screen.fileAnswer);
    EXPECT_EQ(session.RenamePairs().renamePairs.size(), 2);
    EXPECT_EQ(session.RenamePairs().renamePairsPath, screen.fileAnswer);
    EXPECT_EQ(view.pairsChanged, 1);
    EXPECT_EQ(screen.recomputes, 1);
    EXPECT_TRUE(screen.messages.isEmpty());
    EXPECT_EQ(screen.statusTexts.last(), QStringLiteral("已导入 2 对。请根据导入的列表选择要重命名的项目。"));

    // The dialog starts at the remembered file; Cancel keeps the pairs and the file.
    screen.fileAnswer.clear();
    commands.Import(remembered);
    EXPECT_EQ(screen.fileDialogs.last(), PathOf(QStringLiteral("pairs.txt")));
    EXPECT_EQ(session.RenamePairs().renamePairs.size(), 2);
    EXPECT_EQ(remembered, PathOf(QStringLiteral("pairs.txt")));

    // A file that cannot be read leaves no pairs and says why; nothing is recomputed for it.
    screen.fileAnswer = MakeDir(QStringLiteral("folder"));
    commands.Import(remembered);
    EXPECT_TRUE(session.RenamePairs().IsEmpty());
    ASSERT_EQ(screen.messages.size(), 1);
    EXPECT_TRUE(screen.messages.first().contains(screen.fileAnswer));
    EXPECT_EQ(screen.recomputes, 1);

    // A remembered file whose folder is gone is forgotten before the dialog opens.
    remembered = PathOf(QStringLiteral("gone/pairs.txt"));
    screen.fileAnswer.clear();
    commands.Import(remembered);
    EXPECT_EQ(screen.fileDialogs.last(), QString());
    EXPECT_TRUE(remembered.isEmpty());
}

TEST_F(RenamePairHandlerTest, SelectsTheNamedRowsThenKeepsTheAffectedOnes)
{
    struct Case
    {
        const char* label;
        QByteArray pairs;
        std::set<int> before;
        int escapeAfterRows;
        std::set<int> after;
        int showAffected;
        QStringList messages;
    };
    const Case cases[] = {
        {"named rows selected, others deselected", "a.jpg|x.jpg\nc.jpg|y.jpg\n", {1, 3}, -1, {0, 2}, 1, {}},
        {"nothing named", "z.jpg|x.jpg\n", {1}, -1, {}, 0, {QStringLiteral("没有找到/选择任何项目")}},
        {"Escape keeps what was seen so far", "a.jpg|x.jpg\nd.jpg|y.jpg\n", {1, 3}, 2, {0, 3}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Import(c.pairs);
        Select(c.before);
        screen.messages.clear();
        view.showAffected = 0;
        escape.looks = 0;
        escape.downAtLook = c.escapeAfterRows;
        commands.SelectImportedItems();
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(view.showAffected, c.showAffected);
        EXPECT_EQ(screen.messages, c.messages);
    }
}

TEST_F(RenamePairHandlerTest, RowCommandsAreRefusedWhileTheSessionIsBusy)
{
    Import("a.jpg|x.jpg\n");
    for (const SessionBusy busy : {SessionBusy::Listing, SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(static_cast<int>(busy));
        screen.messages.clear();
        Select({1});
        const HeldBusy held(session, busy);
        ASSERT_TRUE(held.Entered());
        commands.SelectImportedItems();
        EXPECT_EQ(screen.messages, QStringList{CRenameSession::BusyText()});
        EXPECT_EQ(Selected(), std::set<int>{1});
        EXPECT_EQ(view.showAffected, 0);
    }
    screen.messages.clear();
    commands.SelectImportedItems();
    EXPECT_EQ(Selected(), std::set<int>{0});
    EXPECT_TRUE(screen.messages.isEmpty());
}

TEST_F(RenamePairHandlerTest, ClearForgetsThePairsAndRecomputes)
{
    Import("a.jpg|x.jpg\n");
    const int recomputes = screen.recomputes;
    commands.Clear();
    EXPECT_TRUE(session.RenamePairs().IsEmpty());
    EXPECT_EQ(screen.messages, QStringList{QStringLiteral("导入双的数据已被删除。")});
    EXPECT_EQ(screen.recomputes, recomputes + 1);
    // Without pairs, viewing and selecting do nothing.
    commands.View();
    commands.SelectImportedItems();
    EXPECT_EQ(view.shownPairs, 0);
    EXPECT_EQ(screen.messages.size(), 1);
}
