// The item commands over the session's real rows of a temporary folder: moving rows, the removal
// questions, removal to the trash that never loses track of a row, and the refusal while the
// session is busy.
#include "session/itemcommands.h"

#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "support/heldbusy.h"
#include "support/recordingscreen.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include <functional>

namespace
{

/// The files a, b, c and d of a temporary folder (b a folder where a test asks for it), listed
/// in the session's rows sorted by name, folders first.
class ItemHandlerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        CItemCommands::ResetRemovalQuestions();
        // No test reaches the real trash: one that takes every file unless told otherwise.
        commands.SetTrash([this](const QStringList& paths) {
            trashAsked = paths;
            RecycleResult result;
            for (const QString& path : paths) {
                if (refused.contains(path)) {
                    result.failures.append(Failure{QStringLiteral("refused: ") + path, path});
                    result.code = RecycleResult::kFailed;
                } else {
                    result.trashed << path;
                }
            }
            return result;
        });
    }
    void TearDown() override { CItemCommands::ResetRemovalQuestions(); }

    /// Lists the four items, "b" a folder when `folderB`.
    void ListItems(bool folderB = false)
    {
        for (const char* name : {"a", "b", "c", "d"}) {
            const QString item = QString::fromLatin1(name);
            if (folderB && item == QLatin1String("b"))
                MakeDir(item);
            else
                WriteFile(item, "x");
        }
        FillParams params = session.Rows().GetFillParams();
        params.listFiles = true;
        params.listFolders = true;
        session.Rows().SetFillParams(params);
        ASSERT_TRUE(session.Rows().FillListNow(m_dir.path(), true));
        session.Rows().SetSortColumn(0, true, false, true);
        // Folders sort before files.
        ASSERT_EQ(Names(), folderB ? QStringList({"b", "a", "c", "d"}) : QStringList({"a", "b", "c", "d"}));
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < session.Rows().rowCount(); ++row)
            names << session.Rows().GetItemName(row);
        return names;
    }
    void Select(const QList<int>& rows)
    {
        session.Selection().clearSelection();
        for (const int row : rows)
            session.Selection().select(session.Rows().index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    /// Puts the rows back in name order.
    void SortByName() { session.Rows().SetSortColumn(0, true, false, true); }

    CRenameSession session;
    RecordingScreen screen;
    CItemCommands commands{session, screen};
    QStringList trashAsked;
    QStringList refused;
};

} // namespace

TEST_F(ItemHandlerTest, MovesTheOneSelectedRowOrSwapsTwo)
{
    struct Case
    {
        const char* label;
        QList<int> selected;
        void (CItemCommands::*command)();
        QStringList order;
    };
    const Case cases[] = {
        {"up", {2}, &CItemCommands::MoveUp, {"a", "c", "b", "d"}},
        {"up from the top stays", {0}, &CItemCommands::MoveUp, {"a", "b", "c", "d"}},
        {"down", {1}, &CItemCommands::MoveDown, {"a", "c", "b", "d"}},
        {"down from the bottom stays", {3}, &CItemCommands::MoveDown, {"a", "b", "c", "d"}},
        {"to the top swaps with the first", {2}, &CItemCommands::MoveToTop, {"c", "b", "a", "d"}},
        {"to the bottom swaps with the last", {0}, &CItemCommands::MoveToBottom, {"d", "b", "c", "a"}},
        {"two selected swap", {0, 3}, &CItemCommands::SwapSelected, {"d", "b", "c", "a"}},
        {"several selected move nothing", {0, 1}, &CItemCommands::MoveUp, {"a", "b", "c", "d"}},
        {"three selected swap nothing", {0, 1, 2}, &CItemCommands::SwapSelected, {"a", "b", "c", "d"}},
    };
    ListItems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SortByName();
        ASSERT_EQ(Names(), QStringList({"a", "b", "c", "d"}));
        Select(c.selected);
        (commands.*c.command)();
        EXPECT_EQ(Names(), c.order);
    }
    EXPECT_TRUE(screen.messages.isEmpty());
}

TEST_F(ItemHandlerTest, EachRemovalQuestionIsAskedUntilConfirmedOnce)
{
    ListItems();
    Select({1});
    screen.answer = [](const QString&) { return MessageBoxFlags::kIdCancel; };
    EXPECT_EQ(commands.RemoveSelected(false), 0);
    EXPECT_EQ(session.Rows().rowCount(), 4);
    screen.answer = [](const QString&) { return MessageBoxFlags::kIdOk; };
    EXPECT_EQ(commands.RemoveSelected(false), 1);
    EXPECT_EQ(screen.messages.size(), 2);
    EXPECT_EQ(Names(), QStringList({"a", "c", "d"}));

    // Confirmed for the list: not asked again for it, but still asked for the disk.
    Select({1});
    EXPECT_EQ(commands.RemoveSelected(false), 1);
    EXPECT_EQ(Names(), QStringList({"a", "d"}));
    Select({1});
    EXPECT_EQ(screen.messages.size(), 2);
    screen.answer = [](const QString&) { return MessageBoxFlags::kIdCancel; };
    EXPECT_EQ(commands.RemoveSelected(true), 0);
    EXPECT_EQ(screen.messages.size(), 3);
    EXPECT_TRUE(screen.messages.last().contains(QStringLiteral("注意：对象将从磁盘中删除")));
    EXPECT_TRUE(trashAsked.isEmpty());
    EXPECT_EQ(screen.waitDepth, 0);
}

TEST_F(ItemHandlerTest, FromDiskOnlyRowsWhoseFilesWentToTheTrashLeave)
{
    ListItems(true);
    refused << PathOf(QStringLiteral("c"));
    Select({0, 1, 2, 3});

    EXPECT_EQ(commands.RemoveSelected(true), 2);

    // The folder is never handed to the trash; the refused file stays listed.
    EXPECT_EQ(trashAsked,
              QStringList({PathOf(QStringLiteral("a")), PathOf(QStringLiteral("c")), PathOf(QStringLiteral("d"))}));
    EXPECT_EQ(Names(), QStringList({"b", "c"}));
    ASSERT_EQ(screen.messages.size(), 2);
    const QString report = screen.messages.last();
    EXPECT_TRUE(report.startsWith(QStringLiteral("2 个项目已移到回收站，2 个项目未删除：")));
    EXPECT_TRUE(report.contains(QStringLiteral("“%1”是文件夹，未删除。").arg(PathOf(QStringLiteral("b")))));
    EXPECT_TRUE(report.contains(QStringLiteral("refused: ") + PathOf(QStringLiteral("c"))));
    EXPECT_EQ(screen.countChanges, 1);
    EXPECT_EQ(screen.waitDepth, 0);
}

TEST_F(ItemHandlerTest, RefusedWhileTheSessionIsBusy)
{
    ListItems();
    for (const SessionBusy busy : {SessionBusy::Listing, SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(static_cast<int>(busy));
        screen.messages.clear();
        const HeldBusy held(session, busy);
        ASSERT_TRUE(held.Entered());
        Select({0, 1});
        EXPECT_EQ(commands.RemoveSelected(false), 0);
        EXPECT_EQ(commands.MoveItem(0, 1), 0);
        EXPECT_EQ(screen.messages, QStringList({CRenameSession::BusyText(), CRenameSession::BusyText()}));
        EXPECT_EQ(Names(), QStringList({"a", "b", "c", "d"}));
    }
    EXPECT_EQ(commands.MoveItem(0, 1), 1);
    EXPECT_EQ(screen.shownRow, 1);
}
