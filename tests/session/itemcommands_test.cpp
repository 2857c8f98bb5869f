// The item commands over a recording view: moving rows, the removal questions, removal to the
// trash that never loses track of a row, and the refusal while the session is busy.
#include "session/itemcommands.h"

#include "engine/engineinterfaces.h"
#include "session/renamesession.h"
#include "support/heldbusy.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

/// A window as the commands see it: named rows, a selection, and what it was told.
class FakeRowsView : public IItemRowsView
{
public:
    struct Row
    {
        QString path;
        bool folder = false;
    };
    std::vector<Row> rows;
    QList<int> selected;
    QStringList messages;
    /// Answers the message boxes; OK by default.
    std::function<int(const QString&)> answer = [](const QString&) { return MessageBoxFlags::kIdOk; };
    int shownRow = -1;
    int countChanges = 0;
    int waitDepth = 0;

    QStringList Paths() const
    {
        QStringList paths;
        for (const Row& row : rows)
            paths << row.path;
        return paths;
    }
    QList<int> SelectedRows() const override { return selected; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    QString RowPath(int row) const override { return rows.at(static_cast<size_t>(row)).path; }
    bool IsRowFolder(int row) const override { return rows.at(static_cast<size_t>(row)).folder; }
    bool SwapRows(int from, int to) override
    {
        if (from < 0 || to < 0 || from >= RowCount() || to >= RowCount())
            return false;
        std::swap(rows[static_cast<size_t>(from)], rows[static_cast<size_t>(to)]);
        return true;
    }
    void ShowRow(int row) override { shownRow = row; }
    void DeleteRows(const QList<int>& doomed) override
    {
        for (auto row = doomed.crbegin(); row != doomed.crend(); ++row)
            rows.erase(rows.begin() + *row);
    }
    int ShowMessage(const QString& text, unsigned flags) override
    {
        Q_UNUSED(flags);
        messages << text;
        return answer(text);
    }
    void SetWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
    void RowCountChanged() override { ++countChanges; }
};

class ItemHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CItemCommands::ResetRemovalQuestions();
        for (const char* name : {"a", "b", "c", "d"})
            view.rows.push_back({QStringLiteral("/f/") + QString::fromLatin1(name), false});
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

    CRenameSession session;
    FakeRowsView view;
    CItemCommands commands{session, view};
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
        {"up", {2}, &CItemCommands::MoveUp, {"/f/a", "/f/c", "/f/b", "/f/d"}},
        {"up from the top stays", {0}, &CItemCommands::MoveUp, {"/f/a", "/f/b", "/f/c", "/f/d"}},
        {"down", {1}, &CItemCommands::MoveDown, {"/f/a", "/f/c", "/f/b", "/f/d"}},
        {"down from the bottom stays", {3}, &CItemCommands::MoveDown, {"/f/a", "/f/b", "/f/c", "/f/d"}},
        {"to the top swaps with the first", {2}, &CItemCommands::MoveToTop, {"/f/c", "/f/b", "/f/a", "/f/d"}},
        {"to the bottom swaps with the last", {0}, &CItemCommands::MoveToBottom, {"/f/d", "/f/b", "/f/c", "/f/a"}},
        {"two selected swap", {0, 3}, &CItemCommands::SwapSelected, {"/f/d", "/f/b", "/f/c", "/f/a"}},
        {"several selected move nothing", {0, 1}, &CItemCommands::MoveUp, {"/f/a", "/f/b", "/f/c", "/f/d"}},
        {"three selected swap nothing", {0, 1, 2}, &CItemCommands::SwapSelected, {"/f/a", "/f/b", "/f/c", "/f/d"}},
    };
    const std::vector<FakeRowsView::Row> start = view.rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view.rows = start;
        view.selected = c.selected;
        (commands.*c.command)();
        EXPECT_EQ(view.Paths(), c.order);
    }
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(ItemHandlerTest, EachRemovalQuestionIsAskedUntilConfirmedOnce)
{
    view.selected = {1};
    view.answer = [](const QString&) { return MessageBoxFlags::kIdCancel; };
    EXPECT_EQ(commands.RemoveSelected(false), 0);
    EXPECT_EQ(view.RowCount(), 4);
    view.answer = [](const QString&) { return MessageBoxFlags::kIdOk; };
    EXPECT_EQ(commands.RemoveSelected(false), 1);
    EXPECT_EQ(view.messages.size(), 2);
    EXPECT_EQ(view.Paths(), QStringList({"/f/a", "/f/c", "/f/d"}));

    // Confirmed for the list: not asked again for it, but still asked for the disk.
    EXPECT_EQ(commands.RemoveSelected(false), 1);
    EXPECT_EQ(view.messages.size(), 2);
    view.answer = [](const QString&) { return MessageBoxFlags::kIdCancel; };
    EXPECT_EQ(commands.RemoveSelected(true), 0);
    EXPECT_EQ(view.messages.size(), 3);
    EXPECT_TRUE(view.messages.last().contains(QStringLiteral("注意：对象将从磁盘中删除")));
    EXPECT_TRUE(trashAsked.isEmpty());
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(ItemHandlerTest, FromDiskOnlyRowsWhoseFilesWentToTheTrashLeave)
{
    view.rows[1].folder = true;
    refused << QStringLiteral("/f/c");
    view.selected = {0, 1, 2, 3};

    EXPECT_EQ(commands.RemoveSelected(true), 2);

    // The folder is never handed to the trash; the refused file stays listed.
    EXPECT_EQ(trashAsked, QStringList({"/f/a", "/f/c", "/f/d"}));
    EXPECT_EQ(view.Paths(), QStringList({"/f/b", "/f/c"}));
    ASSERT_EQ(view.messages.size(), 2);
    const QString report = view.messages.last();
    EXPECT_TRUE(report.startsWith(QStringLiteral("2 个项目已移到回收站，2 个项目未删除：")));
    EXPECT_TRUE(report.contains(QStringLiteral("“/f/b”是文件夹，未删除。")));
    EXPECT_TRUE(report.contains(QStringLiteral("refused: /f/c")));
    EXPECT_EQ(view.countChanges, 1);
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(ItemHandlerTest, RefusedWhileTheSessionIsBusy)
{
    for (const SessionBusy busy : {SessionBusy::Listing, SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(static_cast<int>(busy));
        view.messages.clear();
        const HeldBusy held(session, busy);
        ASSERT_TRUE(held.Entered());
        view.selected = {0, 1};
        EXPECT_EQ(commands.RemoveSelected(false), 0);
        EXPECT_EQ(commands.MoveItem(0, 1), 0);
        EXPECT_EQ(view.messages, QStringList({CRenameSession::BusyText(), CRenameSession::BusyText()}));
        EXPECT_EQ(view.Paths(), QStringList({"/f/a", "/f/b", "/f/c", "/f/d"}));
    }
    EXPECT_EQ(commands.MoveItem(0, 1), 1);
    EXPECT_EQ(view.shownRow, 1);
}
