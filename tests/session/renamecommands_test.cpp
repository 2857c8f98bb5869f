// The rename commands over a recording screen: the window's options go to the run and the answers
// of its questions come back; a run refused while the session is busy changes nothing.
#include "session/renamecommands.h"

#include "engine/renamerun.h"
#include "support/heldbusy.h"
#include "support/recordingscreen.h"
#include "support/renamerunfakes.h"
#include "support/sessionfolder.h"
#include "support/tempdirtest.h"

#include <QDir>

namespace
{

class FakeRunView : public IRenameCommandsView
{
public:
    int runsEnded = 0;
    // Every call in order, so a test sees both how often the state was reported and its last
    // value.
    std::vector<bool> undoEnabled;

    void RunEnded() override { ++runsEnded; }
    void SetUndoEnabled(bool enabled) override { undoEnabled.push_back(enabled); }
};

// One file a.txt, prepared to become ba.txt, with scripted answers in place of the real questions.
class RenameCommandsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        session.SetScreen(nullptr, &ui);
        session.SetCancelSource(&escape);
        WriteFile(QStringLiteral("a.txt"), "a");
        // Comes after the file is written, since the rows are prepared from the folder's contents.
        ASSERT_TRUE(PrepareRename(session, m_dir.path(), QStringLiteral("b")));
    }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    CRenameSession session;
    ScriptedRenameUi ui;
    FakeEscape escape;
    RecordingScreen screen;
    FakeRunView view;
    // Shared with the commands: tests set it before a run and read the answers from it afterwards.
    // It has to be declared before `commands`, which takes it on construction.
    RenameRunOptions options;
    CRenameCommands commands{session, screen, view, options};
};

} // namespace

TEST_F(RenameCommandsTest, TheRunTakesTheOptionsAndHandsBackItsAnswers)
{
    // Both questions are switched on, so the run has to ask twice.
    options.displayWarningMessage = 1;
    options.displayConfirmationMessage = 1;
    options.logActivity = 0;
    RenameAnswer warned;
    warned.button = RenameBox::kIdOk;
    // The zero is what must come back: it turns the matching display option from 1 to 0.
    warned.showAgain = 0;
    warned.confirmEach = 0;
    // One answer for each of the two questions.
    ui.Then(warned).Then(warned);

    ASSERT_TRUE(commands.Run(RenameRunKind::Rename));

    EXPECT_EQ(Files(), QStringList{QStringLiteral("ba.txt")});
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(options.displayWarningMessage, 0);
    EXPECT_EQ(options.displayConfirmationMessage, 0);
    EXPECT_EQ(view.runsEnded, 1);
    EXPECT_EQ(view.undoEnabled, std::vector<bool>{true});
    EXPECT_TRUE(screen.messages.isEmpty());

    // Undo goes through the same way and leaves nothing to undo.
    ui.Then(RenameBox::kIdYes);
    ASSERT_TRUE(commands.Run(RenameRunKind::Undo));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("a.txt")});
    // The second value comes from the undo: once it is done, there is nothing more to take back.
    EXPECT_EQ(view.undoEnabled, (std::vector<bool>{true, false}));
}

TEST_F(RenameCommandsTest, ARunAskedForWhileBusyIsRefusedAndSaysSo)
{
    // With the questions off, only the busy state can stop the run.
    options.displayWarningMessage = 0;
    options.displayConfirmationMessage = 0;
    for (const SessionBusy busy : {SessionBusy::Listing, SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(static_cast<int>(busy));
        screen.messages.clear();
        // Lives for one round, so the session is free again before the next state is entered.
        const HeldBusy held(session, busy);
        ASSERT_TRUE(held.Entered());
        EXPECT_FALSE(commands.Run(RenameRunKind::Rename));
        EXPECT_EQ(screen.messages, QStringList{CRenameSession::BusyText()});
    }
    // Checked after all three rounds: no refused run renamed the file, reported an end or touched
    // the undo state.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(view.runsEnded, 0);
    EXPECT_TRUE(view.undoEnabled.empty());
    EXPECT_TRUE(ui.asked.empty());
}
