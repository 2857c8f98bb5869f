#pragma once

#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "session/sessionservices.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CFavouriteCommands;
class CFileListEngineRows;
class CFileListModel;
class CFileListRenameRows;
class CRecentEntryCommands;
class CRenameRun;
class CSYRecentFileList;
class IFavouriteWindow;
class IRecentEntriesView;
class IRenameRunUi;
class QItemSelectionModel;
struct RenameRunOptions;

/// What the session is busy with. One value at a time: a listing that a recompute or a rename run
/// starts while it lets events through shows as Listing once that operation has ended.
enum class SessionBusy
{
    Idle,
    /// A folder is being listed; its rows are not all in.
    Listing,
    /// The new names are being computed, or the rows are being worked on list-wide (removing the
    /// unselected rows, keeping the affected ones); events are let through meanwhile.
    Recomputing,
    /// A rename run (rename, preview, in-place edit, undo) is under way.
    Renaming,
};

/// What a listing reads besides the Filters: the program's options for icons, metadata and the
/// script libraries of the listing's condition.
struct ListingOptions
{
    bool showIcons = false;
    bool readExif = false;
    bool readId3 = false;
    bool readWindowsProperties = false;
    bool includeSugarJs = false;
    bool includeDateJs = false;
};

/// One item dropped on the file list.
struct DroppedItem
{
    QString path;
    /// A folder adds the items in it; a file adds itself.
    bool isFolder = false;
};

/// What became of a drop.
enum class DropOutcome
{
    /// The items are in the list.
    Added,
    /// A listing runs: the items join the list once it has ended.
    Queued,
    /// A recompute, a list-wide operation or a rename run holds the rows: nothing changed.
    Refused,
};

/// The rename commands a session runs under its busy state.
enum class RenameRunKind
{
    Rename,
    Preview,
    /// The in-place edit of one row.
    RenameInPlace,
    Undo,
    CreateUndoBatchFile,
};

/// The program's renaming state without any widget: the rows of the file list with their
/// selection, the name engine with its criteria, engine options and rename pairs, the rename run
/// with its options and undo history, the favourites commands, and one busy state in place of
/// per-window flags. The windows are views on it: the file list shows Rows() with Selection(),
/// and the windows ask it, run their commands through it, and follow it by its signals. A command
/// asked for while the session is busy is refused (the call says so) and changes nothing. UI
/// thread only.
class CRenameSession : public QObject
{
    Q_OBJECT

public:
    explicit CRenameSession(SessionServices services = {}, QObject* parent = nullptr);
    ~CRenameSession() override;

    /// The rows of the file list; a view shows them with Selection().
    CFileListModel& Rows() const { return *m_model; }
    /// Which rows are selected: the rows the names are computed for and the run renames.
    QItemSelectionModel& Selection() const { return *m_selection; }
    /// The selected rows of Rows(), ascending, without repeats.
    QList<int> SelectedRows() const;
    /// The one selected row of Rows(); -1 when none or more than one is selected. Stops at a
    /// second row, so a long list with every row selected is not walked (the selection changes
    /// ask this each time, for the commands that take exactly one row).
    int SingleSelectedRow() const;
    /// The rows as the rename run's dialogs read them (the preview, the failed items).
    IRenameRows& RunRows() const;
    /// The screen the recompute and the rename run speak through (borrowed; null: none).
    void SetScreen(IRecomputeHooks* hooks, IRenameRunUi* runUi);
    /// Where the recompute and the rename run read Escape from (borrowed; null: nothing cancels).
    void SetCancelSource(ICancelSource* cancel);
    ICancelSource* CancelSource() const { return m_services.cancel; }

    const CNameEngine& Engine() const { return m_engine; }
    const CRenameRun& Run() const { return *m_run; }
    /// The options the engine computes with (the window's options menu sets them).
    void SetEngineOptions(const EngineOptions& options) { m_engine.SetOptions(options); }

    // ---- criteria ----
    /// The criteria the panels show; the engine takes a copy when it computes and when a run starts.
    const KorvaneCriteria& Criteria() const { return m_criteria; }
    /// Changes the criteria by `edit`: the panels' controls write through it, a control at a time.
    void EditCriteria(const std::function<void(KorvaneCriteria&)>& edit) { edit(m_criteria); }
    /// Replaces the whole criteria (a favourite loaded, File New, a Special dialog's settings).
    void SetCriteria(const KorvaneCriteria& criteria) { m_criteria = criteria; }
    const CRenamePairs& RenamePairs() const { return m_engine.RenamePairs(); }
    void SetRenamePairs(CRenamePairs pairs) { m_engine.SetRenamePairs(std::move(pairs)); }
    void ClearRenamePairs() { m_engine.ClearRenamePairs(); }

    // ---- the next recompute ----
    bool IsAutoRefresh() const { return m_request.autoRefresh; }
    /// Auto Refresh on or off (the stored setting at start); the Auto Refresh button's toggle
    /// counts as an edited criterion too (CriterionEdited).
    void SetAutoRefresh(bool on) { m_request.autoRefresh = on; }
    /// A criterion was edited: the next recompute knows the criteria changed, and the warning
    /// that names are not computed may be given again.
    void CriterionEdited();
    /// The whole criteria were put in place (a favourite, File New): the next recompute knows
    /// they changed; a warning given already is not given again.
    void CriteriaReplaced() { m_request.criteriaChanged = true; }
    /// Whether the warning that Auto Refresh is off was given since the criteria last changed.
    bool IsAutoRefreshWarned() const { return m_request.autoRefreshWarned; }
    /// The next recompute traces how the new name of `row` is made.
    void TraceNewName(int row) { m_request.debugItemIndex = row; }
    /// Runs `compute` with the recompute forced: names are computed even with Auto Refresh off
    /// (Reset All computes at once and leaves Auto Refresh off).
    void WithForcedRecompute(const std::function<void()>& compute);
    /// What the last recompute that computed names found (the Rename button and the run read it).
    const RecomputeOutcome& ComputedNames() const { return m_computedNames; }

    /// Builds the favourites commands over `view` (borrowed; it must outlive the session's use of
    /// them) and the quick-access list of the Open button (borrowed; may be null).
    void SetFavouriteView(IFavouriteWindow& view, CSYRecentFileList* quickAccess);
    /// The favourites commands; null until SetFavouriteView.
    CFavouriteCommands* Favourites() const { return m_favourites.get(); }
    /// Builds the commands of the menus of recent entries over `view` (borrowed; it must outlive
    /// the session's use of them), with the recent lists read from the settings.
    void SetRecentEntryView(IRecentEntriesView& view);
    /// The commands of the menus of recent entries, with their lists; null until SetRecentEntryView.
    CRecentEntryCommands* RecentEntries() const { return m_recentEntries.get(); }

    // ---- the busy state ----
    /// What a command refused while the session is busy tells the user.
    static QString BusyText();
    SessionBusy Busy() const { return m_busy; }
    bool IsBusy() const { return m_busy != SessionBusy::Idle; }
    /// True from the start of a listing until its rows are all in, also while a recompute or a run
    /// that started it still goes on.
    bool IsListing() const { return m_busy == SessionBusy::Listing || m_after == SessionBusy::Listing; }

    /// A listing has started. Idle becomes Listing; during a recompute or a run the session shows
    /// Listing once that has ended. A listing that restarts while one runs changes nothing.
    void ListingStarted();
    /// The listing's rows are all in (or it stopped): Listing becomes Idle.
    void ListingEnded();

    // ---- listing ----
    /// The options every listing from now on reads.
    void SetListingOptions(const ListingOptions& options) { m_listingOptions = options; }
    /// Lists `folder` (an existing folder, absolute) with the Filters of the criteria, replacing
    /// the rows; FolderListingStarted follows at once and FolderListingEnded once its rows are all
    /// in. While a listing runs, that one is asked to stop and `folder` is listed once it has
    /// (the latest request wins): false then, true when the listing started now.
    bool List(const QString& folder);
    /// Lists the folder of the last listing again; the rows selected now (or, while a listing
    /// runs, those it was to select) are selected again when it ends. False, and nothing
    /// happens, when the rows are not a folder's listing (none yet, or dropped items).
    bool Refresh();
    /// Stops the running listing (its rows so far stay, sorted) and forgets a folder waiting for
    /// it; FolderListingEnded follows with `stopped` set. Returns at once.
    void StopListing();
    /// Adds dropped items to the rows (`replace`: in place of them); an item listed already is
    /// not listed twice, and the rows are sorted afterwards. While a listing runs the drop waits
    /// for its end and is added then; while the session is otherwise busy it is refused.
    DropOutcome Drop(const QList<DroppedItem>& items, bool replace);
    /// Whether a drop would be taken now (added or queued).
    bool AcceptsDrop() const { return m_busy != SessionBusy::Recomputing && m_busy != SessionBusy::Renaming; }
    /// The folder of the last listing started (the latest asked for while one was stopping).
    const QString& CurrentFolder() const { return m_currentFolder; }
    /// Why the last listing could not read its folder; empty when it could.
    const QString& ListingError() const { return m_listingError; }

    /// Enters `busy` (Recomputing or Renaming) from Idle; false, and nothing changes, while busy.
    bool TryBegin(SessionBusy busy);
    /// Leaves the state TryBegin entered: Idle, or Listing when a listing started meanwhile.
    void End(SessionBusy busy);

    /// Holds `busy` for its scope when the session was idle; Entered() says whether it was.
    class BusyScope
    {
    public:
        BusyScope(CRenameSession& session, SessionBusy busy)
            : m_session(session)
            , m_busy(busy)
            , m_entered(session.TryBegin(busy))
        {}
        ~BusyScope()
        {
            if (m_entered)
                m_session.End(m_busy);
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        bool Entered() const { return m_entered; }

    private:
        CRenameSession& m_session;
        SessionBusy m_busy;
        bool m_entered;
    };

    // ---- commands ----
    /// Computes the new names of the selected rows from the criteria and the request state (the
    /// engine decides about Auto Refresh), keeps what a computation found and says so with
    /// NamesRecomputed. Refused while busy: then no outcome, and RecomputeWanted follows once the
    /// session is idle again (a listing's end asks for its own recompute).
    std::optional<RecomputeOutcome> ComputeNames();
    /// Runs one rename command with `options` handed to the run; the answers of the run's questions
    /// are in Run().Options() afterwards. Refused (no result) while busy; Undo and the undo script
    /// answer with an empty result but for listAgain. What the result says should follow, the
    /// session sees to: CriteriaUpdated when Retain Autonumber moved the Numbering start on,
    /// ListAgainWanted after an undo, and FollowUpWanted (queued) for the command the user chose
    /// inside the run.
    std::optional<RenameRunResult> RunRenameCommand(RenameRunKind command, const RenameRunOptions& options);
    /// What holds each run after every item it got through (see CRenameRun::SetItemPause), in
    /// place of the pause the settings ask for: a second an item while the value
    /// "rename_sleep_test" exists under the settings key, read as each run starts. Empty: the
    /// settings decide again.
    void SetItemPause(std::function<void()> pause) { m_itemPause = std::move(pause); }
    /// The criteria, or how their active state shows, have changed (the panels wrote them, a
    /// favourite was loaded, the highlight options changed): tells the views.
    void NoteCriteriaChanged();

signals:
    /// The busy state changed; emitted once per change.
    void BusyChanged(SessionBusy busy);
    /// The criteria changed (NoteCriteriaChanged); emitted once per note.
    void CriteriaChanged();
    /// A recompute of the new names has ended.
    void NamesComputed();
    /// What a recompute found (ComputeNames' or the rename run's own), once the session has taken
    /// what it keeps of it; the views show the rest (columns, status, warnings). Not emitted for
    /// a refused recompute.
    void NamesRecomputed(const RecomputeOutcome& outcome);
    /// A recompute refused while a recompute or a run went on can run now.
    void RecomputeWanted();
    /// The session changed the criteria itself (a run's Retain Autonumber moved the Numbering
    /// start on): the panels show them again.
    void CriteriaUpdated();
    /// Files were changed back on disk by an undo: the listed folder is to be listed again.
    void ListAgainWanted();
    /// The user chose `command` inside the run that has just returned (the warning's Preview
    /// button, the preview's Rename button): the views run it as their own command.
    void FollowUpWanted(RenameRunKind command);
    /// A listing of `folder` has started; the rows were emptied.
    void FolderListingStarted(const QString& folder);
    /// The listing has ended and its rows are in (`stopped`: it was stopped before its end). The
    /// rows to select again (Refresh) are selected already; drops that waited follow.
    void FolderListingEnded(bool stopped);
    /// A drop's items are in the list and sorted: `files` the dropped files' paths, `folders`
    /// whether folders were dropped too.
    void ItemsDropped(const QStringList& files, bool folders);

private:
    class RunScreen;

    void SetBusy(SessionBusy busy);
    /// Keeps what a recompute found and tells the views.
    void TakeOutcome(const RecomputeOutcome& outcome);
    void OnListingEnded();
    void FinishListing();
    void AddDrop(const QList<DroppedItem>& items, bool replace);

    struct QueuedDrop
    {
        QList<DroppedItem> items;
        bool replace = false;
    };

    SessionServices m_services;
    std::unique_ptr<CFileListModel> m_model;
    std::unique_ptr<QItemSelectionModel> m_selection;
    std::unique_ptr<CFileListEngineRows> m_engineRows;
    std::unique_ptr<CFileListRenameRows> m_renameRows;
    CNameEngine m_engine;
    KorvaneCriteria m_criteria;
    RecomputeRequest m_request;
    RecomputeOutcome m_computedNames;
    std::unique_ptr<CRenameRun> m_run;
    /// The rename run's screen: the window's, through the session.
    std::unique_ptr<RunScreen> m_runScreen;
    std::unique_ptr<CFavouriteCommands> m_favourites;
    std::unique_ptr<CRecentEntryCommands> m_recentEntries;
    SessionBusy m_busy = SessionBusy::Idle;
    /// The state to go to when the recompute or run now going on ends: Idle or Listing.
    SessionBusy m_after = SessionBusy::Idle;
    bool m_recomputeRefused = false;
    ListingOptions m_listingOptions;
    QString m_currentFolder;
    QString m_listingError;
    /// A folder asked for while a listing ran: listed once that one has stopped.
    QString m_pendingFolder;
    /// The paths to select again when the running listing ends.
    QSet<QString> m_reselectPaths;
    /// Drops made while a listing ran, in their order.
    std::vector<QueuedDrop> m_queuedDrops;
    bool m_listingStopped = false;
    std::function<void()> m_itemPause;
};
