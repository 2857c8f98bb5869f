// The session's one busy state: its transitions, what it refuses while busy, and its signals; the
// pause it gives a run; the context its texts are translated in.
#include "session/renamesession.h"

#include "app/registryvalues.h"
#include "app/syregkey.h"
#include "engine/renamerun.h"
#include "filelist/filelistmodel.h"
#include "session/listcommands.h"
#include "support/recordingscreen.h"
#include "support/renamerunfakes.h"
#include "support/sessionfolder.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>

namespace
{

using Busy = SessionBusy;

/// One step of a busy sequence.
enum class Step
{
    ListingStarts,
    ListingEnds,
    BeginRecompute,
    EndRecompute,
    BeginRename,
    EndRename,
};

// One sequence and what must be seen along it. `steps` and `states` run in parallel: `states[i]`
// is the state expected right after `steps[i]`, including steps that the session refuses, where
// the state of the step before is repeated.
struct BusyCase
{
    const char* name;
    std::vector<Step> steps;
    /// The state after each step.
    std::vector<Busy> states;
    /// BusyChanged emissions in all.
    int changes;
    /// Whether the engine skips its recompute at the end (a listing is under way).
    bool listingAtEnd;
};

// Turns a table entry into the session call it stands for. The result of TryBegin is dropped on
// purpose: a refused begin is a legitimate step, and the caller sees the refusal as an unchanged
// state. A sequence therefore leaves out the matching End for a begin that is expected to be
// refused.
void Apply(CRenameSession& session, Step step)
{
    switch (step) {
    case Step::ListingStarts:
        session.ListingStarted();
        break;
    case Step::ListingEnds:
        session.ListingEnded();
        break;
    case Step::BeginRecompute:
        session.TryBegin(Busy::Recomputing);
        break;
    case Step::EndRecompute:
        session.End(Busy::Recomputing);
        break;
    case Step::BeginRename:
        session.TryBegin(Busy::Renaming);
        break;
    case Step::EndRename:
        session.End(Busy::Renaming);
        break;
    }
}

} // namespace

TEST(RenameSessionTest, BusyStateFollowsListingsRecomputesAndRuns)
{
    // A run or a recompute hides a listing but does not forget it. In the sixth case the listing
    // starts under Renaming, so the state stays Renaming; EndRename uncovers Listing, and
    // ListingEnds then gives Idle, which makes three emissions for four steps. If the listing ends
    // first, as in the seventh case, EndRename goes straight to Idle and there are two.
    const std::vector<BusyCase> cases = {
        {"a listing", {Step::ListingStarts, Step::ListingEnds}, {Busy::Listing, Busy::Idle}, 2, false},
        {"a listing restarted while it runs",
         {Step::ListingStarts, Step::ListingStarts, Step::ListingEnds},
         {Busy::Listing, Busy::Listing, Busy::Idle},
         2,
         false},
        {"a recompute", {Step::BeginRecompute, Step::EndRecompute}, {Busy::Recomputing, Busy::Idle}, 2, false},
        {"no recompute while listing",
         {Step::ListingStarts, Step::BeginRecompute, Step::ListingEnds},
         {Busy::Listing, Busy::Listing, Busy::Idle},
         2,
         false},
        {"no run during a recompute",
         {Step::BeginRecompute, Step::BeginRename, Step::EndRecompute},
         {Busy::Recomputing, Busy::Recomputing, Busy::Idle},
         2,
         false},
        {"a run that lists its folder again ends listing",
         {Step::BeginRename, Step::ListingStarts, Step::EndRename, Step::ListingEnds},
         {Busy::Renaming, Busy::Renaming, Busy::Listing, Busy::Idle},
         3,
         false},
        {"a listing that ends within the run leaves nothing after it",
         {Step::BeginRename, Step::ListingStarts, Step::ListingEnds, Step::EndRename},
         {Busy::Renaming, Busy::Renaming, Busy::Renaming, Busy::Idle},
         2,
         false},
        {"a listing started in a recompute is still running after it",
         {Step::BeginRecompute, Step::ListingStarts, Step::EndRecompute},
         {Busy::Recomputing, Busy::Recomputing, Busy::Listing},
         2,
         true},
        {"a stray end changes nothing", {Step::ListingEnds}, {Busy::Idle}, 0, false},
    };
    for (const BusyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own session, because the case before the last one ends with a
        // listing still under way and would start the next one in Listing instead of Idle.
        CRenameSession session;
        QSignalSpy changed(&session, &CRenameSession::BusyChanged);
        // The loop below reads `states` with an index bounded by the size of `steps`, so a table
        // row with unequal lengths has to stop the test here.
        ASSERT_EQ(c.steps.size(), c.states.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Apply(session, c.steps[i]);
            EXPECT_EQ(session.Busy(), c.states[i]) << "after step " << i;
        }
        // Counts changes of state, not calls: the restarted listing has three steps but two
        // emissions, since the second start finds the state at Listing already.
        EXPECT_EQ(changed.count(), c.changes);
        // Each emission carries the state it changed to, and no two in a row are the same.
        for (int i = 1; i < changed.count(); ++i) {
            EXPECT_NE(changed.at(i).at(0).value<SessionBusy>(), changed.at(i - 1).at(0).value<SessionBusy>());
        }
        // The stray end emits nothing, and `last()` may not be called on an empty spy.
        if (!changed.isEmpty()) {
            EXPECT_EQ(changed.last().at(0).value<SessionBusy>(), session.Busy());
        }
        // Asked separately from the state, since a listing can also go on underneath a recompute
        // or a run, where Busy() does not show it.
        EXPECT_EQ(session.IsListing(), c.listingAtEnd);
    }
}

class RenameSessionFolderTest : public TempDirTest
{
protected:
    CRenameSession session;
};

// The prefix "x" serves as the marker: row 0 has the new name "xa" once a recompute has really
// gone through, so each refusal is checked by that name as well as by the return value.
TEST_F(RenameSessionFolderTest, ComputesNamesOnlyWhenIdle)
{
    WriteFile(QStringLiteral("a"), "a");
    ASSERT_TRUE(ListAndWait(session, m_dir.path()));
    ASSERT_EQ(session.Rows().rowCount(), 1);
    SelectAllRows(session);
    session.EditCriteria([](KorvaneCriteria& criteria) { criteria.addPrefix = QStringLiteral("x"); });
    session.CriterionEdited();
    // The spies are attached after the set-up, so signals sent by the listing, the selection and
    // the edit above are not counted.
    QSignalSpy computed(&session, &CRenameSession::NamesComputed);
    QSignalSpy wanted(&session, &CRenameSession::RecomputeWanted);

    // While listing: refused, and the listing's end asks for its own recompute.
    session.ListingStarted();
    EXPECT_FALSE(session.ComputeNames());
    session.ListingEnded();
    EXPECT_NE(session.Rows().GetItemNewName(0), QStringLiteral("xa"));
    EXPECT_EQ(computed.count(), 0);
    EXPECT_EQ(wanted.count(), 0);

    // While a run goes on: refused, and asked for again once when the run has ended.
    ASSERT_TRUE(session.TryBegin(Busy::Renaming));
    EXPECT_FALSE(session.ComputeNames());
    // The second refusal shows that requests are merged: two refused calls lead to one
    // RecomputeWanted, not two.
    EXPECT_FALSE(session.ComputeNames());
    EXPECT_EQ(wanted.count(), 0);
    session.End(Busy::Renaming);
    EXPECT_EQ(wanted.count(), 1);
    // The signal is a request and computes nothing by itself; the name changes when somebody
    // answers it by calling ComputeNames, as the next step does.
    EXPECT_NE(session.Rows().GetItemNewName(0), QStringLiteral("xa"));

    EXPECT_TRUE(session.ComputeNames());
    EXPECT_EQ(session.Rows().GetItemNewName(0), QStringLiteral("xa"));
    EXPECT_EQ(computed.count(), 1);
    // ComputeNames gives the busy state back before it returns, and a recompute that went through
    // leaves no further request behind.
    EXPECT_EQ(session.Busy(), Busy::Idle);
    EXPECT_EQ(wanted.count(), 1);
}

TEST_F(RenameSessionFolderTest, TheRequestVerbsDecideWhatTheNextRecomputeDoes)
{
    WriteFile(QStringLiteral("a"), "a");
    ASSERT_TRUE(ListAndWait(session, m_dir.path()));
    SelectAllRows(session);
    session.EditCriteria([](KorvaneCriteria& criteria) { criteria.addPrefix = QStringLiteral("x"); });
    QSignalSpy shown(&session, &CRenameSession::NamesRecomputed);
    // Runs one recompute and returns the outcome carried by its signal. The spy is cleared first
    // so that `first()` belongs to this call; if no signal comes, a default outcome is returned
    // instead of reading an empty list.
    const auto compute = [&] {
        shown.clear();
        session.ComputeNames();
        return shown.isEmpty() ? RecomputeOutcome{} : shown.first().at(0).value<RecomputeOutcome>();
    };

    // Auto Refresh off as stored at start: nothing computed, and no warning for criteria that did
    // not change.
    session.SetAutoRefresh(false);
    RecomputeOutcome outcome = compute();
    EXPECT_EQ(outcome.status, RecomputeStatus::AutoRefreshOff);
    EXPECT_TRUE(outcome.autoRefreshWarning.isEmpty());

    // An edited criterion is warned about once, until the next edit.
    const struct
    {
        const char* name;
        bool edit;
        bool warned;
    } steps[] = {{"first edit", true, true}, {"no edit since", false, false}, {"another edit", true, true}};
    // The rounds build on each other and must stay in this order: "no edit since" is silent
    // because the round before it has already used up the warning.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.edit)
            session.CriterionEdited();
        outcome = compute();
        EXPECT_EQ(outcome.status, RecomputeStatus::AutoRefreshOff);
        EXPECT_EQ(!outcome.autoRefreshWarning.isEmpty(), step.warned);
        // The flag outlives the message. Worked through, `warned || !edit` is true in all three
        // rounds: in the second one the outcome carries no text, yet the session still remembers
        // that it has warned.
        EXPECT_EQ(session.IsAutoRefreshWarned(), step.warned || !step.edit);
    }
    EXPECT_NE(session.Rows().GetItemNewName(0), QStringLiteral("xa"));

    // A forced recompute computes and leaves Auto Refresh off.
    session.WithForcedRecompute([&] { outcome = compute(); });
    EXPECT_EQ(outcome.status, RecomputeStatus::Computed);
    EXPECT_EQ(session.Rows().GetItemNewName(0), QStringLiteral("xa"));
    EXPECT_TRUE(session.ComputedNames().anyItemChanged);
    EXPECT_FALSE(session.IsAutoRefresh());
    EXPECT_FALSE(session.IsAutoRefreshWarned()) << "computed names end the warning";
}

TEST(RenameSessionTest, CriteriaChangedOncePerNote)
{
    CRenameSession session;
    QSignalSpy changed(&session, &CRenameSession::CriteriaChanged);
    session.NoteCriteriaChanged();
    EXPECT_EQ(changed.count(), 1);
}

class RenameSessionRunTest : public TempDirTest
{
protected:
    // The base class prepares the temporary folder first. The session is then given the scripted
    // answers and the fake Escape key in place of a real screen and keyboard. With both options at
    // 0 a rename asks nothing; a test that needs the question sets displayWarningMessage to 1 and
    // queues an answer.
    void SetUp() override
    {
        TempDirTest::SetUp();
        session.SetScreen(nullptr, &ui);
        session.SetCancelSource(&escape);
        options.displayWarningMessage = 0;
        options.displayConfirmationMessage = 0;
    }

    CRenameSession session;
    ScriptedRenameUi ui;
    FakeEscape escape;
    RenameRunOptions options;
};

TEST_F(RenameSessionRunTest, RefusesEveryOtherCommandWhileARunGoesOn)
{
    WriteFile(QStringLiteral("a.txt"), "a");
    ASSERT_TRUE(PrepareRename(session, m_dir.path(), QStringLiteral("b")));
    QSignalSpy changed(&session, &CRenameSession::BusyChanged);
    // Filled in from inside the question and checked after the run. The checked members start with
    // the opposite of what is expected, so the test also fails if the question is never asked.
    struct Seen
    {
        SessionBusy busy = SessionBusy::Idle;
        bool recompute = true;
        bool recomputeScope = true;
        bool otherRun = true;
        bool list = true;
        DropOutcome drop = DropOutcome::Added;
    } seen;
    // The warning before the run is asked inside it.
    options.displayWarningMessage = 1;
    RenameAnswer go;
    go.button = RenameBox::kIdOk;
    ui.Then(go);
    // The callback runs while the run waits for its answer, which gives a point inside the run
    // from which other commands can be tried on the same thread.
    ui.onAsk = [&] {
        seen.busy = session.Busy();
        seen.recompute = session.ComputeNames().has_value();
        seen.otherRun = session.RunRenameCommand(RenameRunKind::Preview, options).has_value();
        // A scope that was not entered must not end the state on leaving. If its destructor did
        // so, the run would lose Renaming here and `changed` would count more than two emissions
        // below.
        const CRenameSession::BusyScope scope(session, SessionBusy::Recomputing);
        seen.recomputeScope = scope.Entered();
        seen.drop = session.Drop({{m_dir.path() + QStringLiteral("/a.txt"), false}}, true);
    };

    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Rename, options));

    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ba.txt")});
    EXPECT_EQ(seen.busy, SessionBusy::Renaming);
    EXPECT_FALSE(seen.recompute);
    EXPECT_FALSE(seen.otherRun);
    EXPECT_FALSE(seen.recomputeScope);
    EXPECT_EQ(seen.drop, DropOutcome::Refused);
    EXPECT_EQ(session.Rows().rowCount(), 1) << "the refused drop changed nothing";
    EXPECT_EQ(ui.previewShown, 0);
    // One change into Renaming and one back to Idle: the attempts refused in between sent nothing.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<SessionBusy>(), SessionBusy::Renaming);
    EXPECT_EQ(changed.at(1).at(0).value<SessionBusy>(), SessionBusy::Idle);
    EXPECT_EQ(session.Run().History().Count(), 1);

    // A run is refused while a listing goes on, and the run's options stay as they were.
    session.ListingStarted();
    RenameRunOptions other = options;
    // The altered option is a marker: had the refused call stored its options before checking the
    // state, logActivity would read 1 below.
    other.logActivity = 1;
    EXPECT_FALSE(session.RunRenameCommand(RenameRunKind::Undo, other));
    EXPECT_EQ(session.Run().Options().logActivity, 0);
    EXPECT_EQ(session.Run().History().Count(), 1);
}

TEST_F(RenameSessionRunTest, WhatARunSaysShouldFollowIsSeenTo)
{
    WriteFile(QStringLiteral("a.txt"), "a");
    ASSERT_TRUE(PrepareRename(session, m_dir.path(), QStringLiteral("b")));
    QSignalSpy listAgain(&session, &CRenameSession::ListAgainWanted);
    QSignalSpy followUp(&session, &CRenameSession::FollowUpWanted);

    // The warning's Preview button: the preview is asked for once the run has returned.
    options.displayWarningMessage = 1;
    // The Preview button arrives as a cancel with `preview` set, so the run ends without touching
    // the file and leaves a follow-up behind.
    RenameAnswer preview;
    preview.button = RenameBox::kIdCancel;
    preview.preview = true;
    ui.Then(preview);
    // A true result means that the command was accepted, not that files were renamed: this run is
    // cancelled and still returns a value.
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Rename, options));
    EXPECT_TRUE(followUp.isEmpty()) << "not from inside the run";
    // The follow-up is delivered through the event loop, which `wait` turns for up to five
    // seconds. Without it the signal would not have arrived by the next check.
    ASSERT_TRUE(followUp.wait(5000));
    EXPECT_EQ(followUp.first().at(0).value<RenameRunKind>(), RenameRunKind::Preview);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});

    // An undo changes files back on disk: the folder is to be listed again.
    options.displayWarningMessage = 0;
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Rename, options));
    ASSERT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ba.txt")});
    // A plain rename does not ask for a new listing; the undo below does.
    EXPECT_TRUE(listAgain.isEmpty());
    // An undo asks for confirmation even with both message options at 0, so an answer has to be
    // queued before it starts.
    ui.Then(RenameBox::kIdYes);
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Undo, options));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(listAgain.count(), 1);
    // Nothing left to undo: nothing to list again.
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Undo, options));
    EXPECT_EQ(listAgain.count(), 1);
    EXPECT_EQ(followUp.count(), 1);
}

TEST_F(RenameSessionRunTest, TheSettingsSlowARunToASecondAnItemUnlessAPauseIsGiven)
{
    for (const char* name : {"a.txt", "b.txt"})
        WriteFile(QString::fromLatin1(name), "x");
    ASSERT_TRUE(PrepareRename(session, m_dir.path(), QStringLiteral("b")));
    const QString value = QStringLiteral("rename_sleep_test");
    ASSERT_TRUE(WriteUserRegistryString(GetSettingsKeyPath(), value, QString()));
    // The value is written to the user's own settings key, outside the temporary folder, so it
    // must be deleted on every way out, including the early return of a failed ASSERT. Left
    // behind, it would slow later runs too.
    const auto forget = qScopeGuard([&value] {
        CSYRegKey key;
        if (key.Create(RegRoot::CurrentUser, GetSettingsKeyPath()) == kRegSuccess)
            key.DeleteValue(value);
    });

    QElapsedTimer slow;
    slow.start();
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Rename, options));
    // Only a lower bound is checked, as a busy machine can make the run longer but not shorter.
    EXPECT_GE(slow.elapsed(), 2000) << "a second after each of the two items";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"ba.txt", "bb.txt"}));

    // A pause given in its place holds the run instead, once an item.
    ui.Then(RenameBox::kIdYes);
    // Puts a.txt and b.txt back, so that the second run starts from the same two files with the
    // prefix "c".
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Undo, options));
    ASSERT_TRUE(PrepareRename(session, m_dir.path(), QStringLiteral("c")));
    // Notes at each pause how many files already carry the new prefix. The result 1, 2 shows that
    // the pause comes after an item is renamed, and after the last one as well.
    QList<qsizetype> renamedAtPause;
    session.SetItemPause(
        [&] { renamedAtPause << QDir(m_dir.path()).entryList({QStringLiteral("c*")}, QDir::Files).size(); });
    ASSERT_TRUE(session.RunRenameCommand(RenameRunKind::Rename, options));
    EXPECT_EQ(renamedAtPause, (QList<qsizetype>{1, 2}));
}

TEST(RenameSessionTest, ItsTextsAreTranslatedInTheSessionsOwnContext)
{
    // A translation that knows the session's context and no other.
    class SessionOnly : public QTranslator
    {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            // An empty result means "no translation", and the text then stays as written. A text
            // looked up in another context would therefore appear without the « » marks and fail
            // the comparison.
            if (QLatin1StringView(context) != QLatin1StringView("Korvane::Session"))
                return {};
            return u'«' + QString::fromUtf8(source) + u'»';
        }
        // A translator that has loaded no file counts as empty, and installTranslator refuses an
        // empty one; the override lets this one in.
        bool isEmpty() const override { return false; }
    } translation;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translation));
    // Declared after `translation`, so it runs before the translator is destroyed and the
    // application keeps no pointer to a dead object.
    const auto remove = qScopeGuard([&translation] { QCoreApplication::removeTranslator(&translation); });

    CRenameSession session;
    RecordingScreen screen;
    CListCommands commands(session, screen);
    commands.ClearUnselected();
    EXPECT_EQ(screen.statusTexts, QStringList{QStringLiteral("«完成。»")});
    // With the session busy the same command takes its refusal path, so the second text, a message
    // instead of a status text, is checked in the same context.
    const CRenameSession::BusyScope busy(session, SessionBusy::Recomputing);
    commands.ClearUnselected();
    EXPECT_EQ(screen.messages, QStringList{QStringLiteral("«请等待扫描完成。»")});
}

// The commands for one row (manual rename, Debug New Name, the slow click) ask for the one selected
// row; a row counts only with every column selected, however the ranges cut it.
TEST(RenameSessionTest, TheSingleSelectedRowIsOneWholeRowAlone)
{
    struct Range
    {
        int top;
        int bottom;
        int left;
        int right; ///< -1: the last column
    };
    struct Case
    {
        const char* what;
        std::vector<Range> ranges;
        int single;
    };
    // Ranges are inclusive on both ends. In the third case columns 0 to 1 and 2 to the last one
    // together make row 3 whole; in the fourth, row 2 has columns 0 and 1 only and does not count,
    // which leaves 5 as the single row.
    const std::vector<Case> cases = {
        {"nothing selected", {}, -1},
        {"one row", {{3, 3, 0, -1}}, 3},
        {"one row in two ranges of its columns", {{3, 3, 0, 1}, {3, 3, 2, -1}}, 3},
        {"one whole row beside a part of another", {{2, 2, 0, 1}, {5, 5, 0, -1}}, 5},
        {"only some columns of a row", {{4, 4, 0, 1}}, -1},
        {"two rows in one range", {{6, 7, 0, -1}}, -1},
        {"two rows apart", {{1, 1, 0, -1}, {8, 8, 0, -1}}, -1},
        {"every row", {{0, 9, 0, -1}}, -1},
    };
    CRenameSession session;
    std::vector<std::unique_ptr<ListItemData>> records;
    // Ten rows, 0 to 9, cover the highest row used in the table. They are records in memory, so no
    // folder has to be listed.
    for (int i = 0; i < 10; ++i) {
        auto record = std::make_unique<ListItemData>();
        record->SetNames(QStringLiteral("%1.txt").arg(i));
        records.push_back(std::move(record));
    }
    session.Rows().AddRows(records);
    const int lastColumn = session.Rows().columnCount() - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QItemSelection selection;
        for (const Range& range : c.ranges)
            selection.select(session.Rows().index(range.top, range.left),
                             session.Rows().index(range.bottom, range.right < 0 ? lastColumn : range.right));
        // ClearAndSelect replaces the selection of the case before; without the clearing the rows
        // would pile up from case to case.
        session.Selection().select(selection, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(session.SingleSelectedRow(), c.single);
        const QList<int> rows = session.SelectedRows();
        // Checks the two queries against each other: SingleSelectedRow must agree with
        // SelectedRows, giving its one row or -1 for none or several.
        EXPECT_EQ(session.SingleSelectedRow(), rows.size() == 1 ? rows.first() : -1) << "as the selected rows say";
    }
}
