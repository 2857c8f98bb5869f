// The list-wide commands over the session's real rows of a temporary folder and a recording
// screen: which rows stay, the session's busy state while rows are removed, and the refusal while
// the session is busy.
#include "session/listcommands.h"

#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "session/renamesession.h"
#include "support/heldbusy.h"
#include "support/recordingscreen.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QStringList>

#include <functional>

namespace
{

/// The files a, b, c and d listed in the session's rows by name; a and c selected, b and c with a
/// new name.
class ListHandlerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (const char* name : {"a", "b", "c", "d"})
            WriteFile(QString::fromLatin1(name), "x");
        FillParams params = rows.GetFillParams();
        params.listFiles = true;
        rows.SetFillParams(params);
        // Counts the selections that take in every row: the commands' Select All.
        QObject::connect(&session.Selection(), &QItemSelectionModel::selectionChanged, &session, [this] {
            if (rows.rowCount() > 0 && session.SelectedRows().size() == rows.rowCount())
                ++selectAlls;
        });
        Reset();
    }
    /// Lists the four rows again, with their selection and new names.
    void Reset()
    {
        session.Selection().clearSelection();
        ASSERT_TRUE(rows.FillListNow(m_dir.path(), true));
        rows.SetSortColumn(0, true, false, true);
        ASSERT_EQ(Names(), QStringList({"a", "b", "c", "d"}));
        for (const int row : {0, 2})
            session.Selection().select(rows.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (const int row : {1, 2})
            GiveNewName(row);
        selectAlls = 0;
    }
    void GiveNewName(int row)
    {
        ItemUpdate update;
        update.newName = rows.GetItemName(row) + QStringLiteral("2");
        ASSERT_TRUE(rows.UpdateItem(row, std::move(update)));
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < rows.rowCount(); ++row)
            names << rows.GetItemName(row);
        return names;
    }

    CRenameSession session;
    CFileListModel& rows{session.Rows()};
    RecordingScreen screen;
    CListCommands commands{session, screen};
    int selectAlls = 0;
};

} // namespace

TEST_F(ListHandlerTest, ClearUnselectedKeepsTheSelectedRowsAndHoldsTheSessionMeanwhile)
{
    std::vector<SessionBusy> seen;
    QObject::connect(&rows, &QAbstractItemModel::rowsAboutToBeRemoved, &session, [&] {
        seen.push_back(session.Busy());
        // Another command let through while the rows go is refused.
        commands.RandomOrder();
    });
    commands.ClearUnselected();
    EXPECT_EQ(Names(), QStringList({"a", "c"}));
    EXPECT_EQ(seen, std::vector<SessionBusy>(2, SessionBusy::Recomputing));
    EXPECT_EQ(screen.messages, QStringList(2, CRenameSession::BusyText()));
    EXPECT_EQ(session.Busy(), SessionBusy::Idle);
    EXPECT_EQ(screen.statusTexts, QStringList{QStringLiteral("完成。")});
    EXPECT_EQ(screen.countChanges, 1);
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
        Reset();
        screen.recomputes = 0;
        if (!c.anySelected)
            session.Selection().clearSelection();
        screen.onRecompute = [this] {
            for (int row = 0; row < rows.rowCount(); ++row)
                if (rows.GetItemName(row) != QLatin1String("d"))
                    GiveNewName(row);
        };
        commands.ShowOnlyAffected();
        EXPECT_EQ(Names(), c.kept);
        EXPECT_EQ(selectAlls, c.selectAlls);
        EXPECT_EQ(screen.recomputes, c.recomputes);
        EXPECT_TRUE(screen.messages.isEmpty());
    }
}

TEST_F(ListHandlerTest, ACallWhileItComputesDoesNotSelectEverythingAgain)
{
    session.Selection().clearSelection();
    screen.onRecompute = [this] {
        // The computation lets the same command through; the selection was made by the first call.
        session.Selection().clearSelection();
        if (screen.recomputes == 1)
            commands.ShowOnlyAffected();
    };
    commands.ShowOnlyAffected();
    EXPECT_EQ(selectAlls, 1);
    EXPECT_EQ(screen.recomputes, 1);
    EXPECT_EQ(Names(), QStringList({"b", "c"}));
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
            screen.messages.clear();
            (commands.*command)();
            EXPECT_EQ(screen.messages, QStringList{CRenameSession::BusyText()});
            EXPECT_EQ(Names(), QStringList({"a", "b", "c", "d"}));
        }
    }
    EXPECT_EQ(selectAlls, 0);
    commands.Clear();
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_FALSE(session.Selection().hasSelection());
}
