// The list-wide commands over a recording view: which rows stay, the session's busy state while
// rows are removed, and the refusal while the session is busy.
#include "session/listcommands.h"

#include "engine/engineinterfaces.h"
#include "session/renamesession.h"
#include "support/heldbusy.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace
{

/// A window as the commands see it: rows with a selection and pending changes.
class FakeListView : public IListRowsView
{
public:
    struct Row
    {
        QString name;
        bool selected = false;
        bool changes = false;
    };
    std::vector<Row> rows;
    QStringList messages;
    QStringList statusTexts;
    int selectAlls = 0;
    int recomputes = 0;
    int shuffles = 0;
    int countChanges = 0;
    /// What a recompute does to the rows (the test's criteria).
    std::function<void()> onRecompute;
    /// Runs before each row is deleted (the events a removal lets through).
    std::function<void()> onDelete;

    QStringList Names() const
    {
        QStringList names;
        for (const Row& row : rows)
            names << row.name;
        return names;
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    bool IsRowSelected(int row) const override { return rows.at(static_cast<size_t>(row)).selected; }
    bool HasSelection() const override
    {
        return std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.selected; });
    }
    bool RowHasChanges(int row) const override { return rows.at(static_cast<size_t>(row)).changes; }
    void DeleteRow(int row) override
    {
        if (onDelete)
            onDelete();
        rows.erase(rows.begin() + row);
    }
    void DeleteAllRows() override { rows.clear(); }
    void SelectAll() override
    {
        ++selectAlls;
        for (Row& row : rows)
            row.selected = true;
    }
    void ShuffleRows() override { ++shuffles; }
    void RecomputeNow() override
    {
        ++recomputes;
        if (onRecompute)
            onRecompute();
    }
    void SetStatusText(const QString& text, bool flash) override
    {
        Q_UNUSED(flash);
        statusTexts << text;
    }
    int ShowMessage(const QString& text, unsigned flags) override
    {
        Q_UNUSED(flags);
        messages << text;
        return MessageBoxFlags::kIdOk;
    }
    void RowCountChanged() override { ++countChanges; }
};

class ListHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.rows = {{"a", true, false}, {"b", false, true}, {"c", true, true}, {"d", false, false}};
    }

    CRenameSession session;
    FakeListView view;
    CListCommands commands{session, view};
};

} // namespace

TEST_F(ListHandlerTest, ClearUnselectedKeepsTheSelectedRowsAndHoldsTheSessionMeanwhile)
{
    std::vector<SessionBusy> seen;
    view.onDelete = [&] {
        seen.push_back(session.Busy());
        // Another command let through while the rows go is refused.
        commands.RandomOrder();
    };
    commands.ClearUnselected();
    EXPECT_EQ(view.Names(), QStringList({"a", "c"}));
    EXPECT_EQ(seen, std::vector<SessionBusy>(2, SessionBusy::Recomputing));
    EXPECT_EQ(view.shuffles, 0);
    EXPECT_EQ(view.messages, QStringList(2, CRenameSession::BusyText()));
    EXPECT_EQ(session.Busy(), SessionBusy::Idle);
    EXPECT_EQ(view.statusTexts, QStringList{QStringLiteral("完成。")});
    EXPECT_EQ(view.countChanges, 1);
}

TEST_F(ListHandlerTest, ShowOnlyAffectedKeepsTheChangedRows)
{
    struct Case
    {
        const char* label;
        bool anySelected;
        QStringList kept;
        int selectAlls;
        int recomputes;
    };
    const Case cases[] = {
        // The rows' pending changes are those of the selection already computed.
        {"with a selection", true, {"b", "c"}, 0, 0},
        // Nothing selected: all are selected and computed first (here the computation changes
        // every row whose name is not "d").
        {"with nothing selected", false, {"a", "b", "c"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        view.selectAlls = view.recomputes = 0;
        if (!c.anySelected)
            for (FakeListView::Row& row : view.rows)
                row.selected = false;
        view.onRecompute = [this] {
            for (FakeListView::Row& row : view.rows)
                row.changes = row.name != QLatin1String("d");
        };
        commands.ShowOnlyAffected();
        EXPECT_EQ(view.Names(), c.kept);
        EXPECT_EQ(view.selectAlls, c.selectAlls);
        EXPECT_EQ(view.recomputes, c.recomputes);
        EXPECT_TRUE(view.messages.isEmpty());
    }
}

TEST_F(ListHandlerTest, ACallWhileItComputesDoesNotSelectEverythingAgain)
{
    for (FakeListView::Row& row : view.rows)
        row.selected = false;
    view.onRecompute = [this] {
        // The computation lets the same command through; the selection was made by the first call.
        for (FakeListView::Row& row : view.rows)
            row.selected = false;
        if (view.recomputes == 1)
            commands.ShowOnlyAffected();
    };
    commands.ShowOnlyAffected();
    EXPECT_EQ(view.selectAlls, 1);
    EXPECT_EQ(view.recomputes, 1);
    EXPECT_EQ(view.Names(), QStringList({"b", "c"}));
}

TEST_F(ListHandlerTest, EveryCommandIsRefusedWhileTheSessionIsBusy)
{
    const std::pair<const char*, void (CListCommands::*)()> list[] = {
        {"clear", &CListCommands::Clear},
        {"clear unselected", &CListCommands::ClearUnselected},
        {"show only affected", &CListCommands::ShowOnlyAffected},
        {"random order", &CListCommands::RandomOrder},
    };
    for (const SessionBusy busy : {SessionBusy::Listing, SessionBusy::Recomputing, SessionBusy::Renaming}) {
        const HeldBusy held(session, busy);
        ASSERT_TRUE(held.Entered());
        for (const auto& [label, command] : list) {
            SCOPED_TRACE(label);
            view.messages.clear();
            (commands.*command)();
            EXPECT_EQ(view.messages, QStringList{CRenameSession::BusyText()});
            EXPECT_EQ(view.Names(), QStringList({"a", "b", "c", "d"}));
        }
    }
    EXPECT_EQ(view.shuffles, 0);
    EXPECT_EQ(view.selectAlls, 0);
    commands.Clear();
    EXPECT_TRUE(view.Names().isEmpty());
}
