#pragma once

#include "engine/fileoperation.h"
#include "engine/recomputeoutcome.h"
#include "engine/renameinterfaces.h"
#include "engine/renameitems.h"
#include "engine/undohistory.h"
#include "engine/worklist.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <future>
#include <utility>
#include <vector>

class CNameEngine;
class RenameLogFile;
class ICancelSource;

/// The program options a rename run reads (settings INI keys of the main window's options).
/// The main window's options are made of them, so the window hands a run its options in one
/// assignment and takes back the answers of the run's questions with TakeAnswers.
struct RenameRunOptions
{
    int overwriteTargetFiles = 0;           // "Overwrite Target Files"
    int skipIfExists = 0;                   // "Skip Renaming If File Name Already Exists"
    int logActivity = 0;                    // "Log Activity"
    int preventDuplicates = 0;              // "Prevent Duplicates"
    QString preventDuplicatesFormat;        // "Prevent Duplicates Format" (empty: "_%d")
    int preventDuplicatesStartFromOne = 0;  // "Prevent Duplicates Start From One"
    int preventDuplicatesAcrossFolders = 0; // "Prevent Duplicates Across Folders"
    int reverseOrder = 0;                   // "Reverse Order"
    int retainAutonumber = 0;               // "Retain Autonumber"
    int allowFolderCreation = 0;            // "Allow Folder Creation During Renaming"
    int displayWarningMessage = 1;          // "Display Warning Message" (written back by the warning)
    int confirmEachOperation = 0;           // "Confirm Each Renaming Operation" (written back by the warning)
    int displayConfirmationMessage = 1;     // "Display Confirmation Message" (written back by the completion)

    /// Takes from `run` the options its questions may switch (the warning's "show again" and
    /// "confirm each", the completion's "show again"); a run changes no other option.
    void TakeAnswers(const RenameRunOptions& run)
    {
        displayWarningMessage = run.displayWarningMessage;
        confirmEachOperation = run.confirmEachOperation;
        displayConfirmationMessage = run.displayConfirmationMessage;
    }

    bool operator==(const RenameRunOptions&) const = default;
};

/// The outcome of the last rename-mode run, as the summary states it.
struct RenameRunSummary
{
    qint64 processed = 0;   ///< items processed (renamed, moved, copied or changed in time/attributes)
    qint64 renamed = 0;     ///< items renamed, moved or copied
    qint64 errors = 0;      ///< failures counted as errors
    qint64 incomplete = 0;  ///< items whose times or attributes could not all be set
    bool cancelled = false; ///< stopped by Escape or by Cancel in the error box
    QString text;           ///< the summary shown in the status bar
    /// One line per item that failed (a skip is none): its path and what went wrong.
    QStringList failures;
};

/// What one run is asked to do.
struct RenameRunRequest
{
    /// The file list whose selected rows are run; null: the rows given to CRenameRun::SetRows.
    IRenameRows* rows = nullptr;
    /// Everything up to the duplicate checks, then the preview dialog instead of the file operations.
    bool preview = false;
    /// The in-place edit of one row: no confirmation, no slow-run warning, no completion dialog.
    bool manual = false;
};

/// A command the user asked for from inside a run, to run once it has ended.
enum class RenameFollowUp
{
    None,
    /// The preview's Rename button.
    Rename,
    /// The warning's Preview button.
    Preview,
};

/// What one run did.
struct RenameRunResult
{
    /// What the user asked to run next.
    RenameFollowUp followUp = RenameFollowUp::None;
    /// Changes were undone on disk (the user cancelled the run and undid it): the folder is to be
    /// listed again.
    bool listAgain = false;
    /// Items processed (renamed, moved, copied or changed in time or attributes).
    qint64 processed = 0;
    /// The file operations ran (not stopped by a question or a check, not a preview); the summary
    /// then tells how they ended.
    bool ran = false;
    RenameRunSummary summary;
    /// One outcome per entry of the work list (the selected rows with a change), in list order;
    /// empty when the file operations did not run. An undo the user chose after cancelling the run
    /// is not in them; the undo reports on its own.
    std::vector<RenameItemOutcome> items;
};

/// The rename run: turns the new names, times, attributes and copy/move targets that the engine
/// computed for the selected rows into changes on disk, in three modes (rename, preview, and the
/// in-place edit of one row), with its questions, per-item error handling, undo history, activity
/// log and summary. The main dialog owns one for its whole life and wires the engine, the rows,
/// the window's question interface and the Escape key. UI thread only.
class CRenameRun
{
public:
    explicit CRenameRun(CNameEngine& engine);

    void SetRows(IRenameRows* rows) { m_rows = rows; }
    void SetUi(IRenameRunUi* ui) { m_ui = ui; }
    void SetCancelSource(ICancelSource* cancel) { m_cancel = cancel; }
    /// Writes a picture's date taken (Change Timestamps' "DateTaken Change To"); without one the
    /// run reports per item that it cannot be written.
    void SetDateTakenWriter(DateTakenWriter writer) { m_writeDateTaken = std::move(writer); }
    /// What the last recompute of the names found (status Computed): the counts, the script flags
    /// and the next number a run reads. The caller hands it in before a command; the run's own
    /// recomputes replace it.
    void SetComputedNames(const RecomputeOutcome& names) { m_names = names; }
    const RecomputeOutcome& ComputedNames() const { return m_names; }
    /// Whether Auto Refresh is on: off, Rename and Preview compute the names once first.
    void SetAutoRefresh(bool on) { m_autoRefresh = on; }
    /// Called after each item the run got through (renamed, moved or copied, or failed and
    /// ignored; not one whose only change is its times or attributes), before Escape is looked
    /// at: a run slowed on purpose so that its progress can be watched. Empty (the default): no
    /// pause.
    void SetItemPause(std::function<void()> pause) { m_itemPause = std::move(pause); }

    /// The Rename command: brings the new names up to date when Auto Refresh is off, then renames.
    RenameRunResult OnRename();
    /// The Preview command: the same, then the preview.
    RenameRunResult OnPreview();
    /// One run over the selected rows of `request.rows` (see RenameRunRequest). A call while a run
    /// is under way (from the window's events that the run lets through) returns at once, with an
    /// empty result.
    RenameRunResult Run(const RenameRunRequest& request);
    /// Run over the rows given to SetRows.
    RenameRunResult DoRename(bool preview, bool manual) { return Run({nullptr, preview, manual}); }

    /// Shows the warning before renaming (when enabled) for `count` items; non-zero when the user
    /// did not confirm, with `previewRequested` set when the Preview button closed it.
    int BuildRenameConfirmationText(qint64 count, bool& previewRequested);

    /// The Undo command: asks, then undoes the last run (see CUndoHistory::Undo) and reports what
    /// could not be restored. True when it undid (the folder is to be listed again); nothing, and
    /// false, while a run is under way.
    bool UndoLastRename();
    /// The undo batch file command: asks for a file and writes the history as an sh script.
    void CreateUndoBatchFile();

    /// The options the next run reads; a run may change those that its questions switch (see
    /// RenameRunOptions::TakeAnswers).
    void SetOptions(const RenameRunOptions& options) { m_options = options; }
    const RenameRunOptions& Options() const { return m_options; }
    /// What Undo restores: the last run's changes (emptied once a run or preview is past its questions).
    void SetHistory(CUndoHistory history) { m_history = std::move(history); }
    const CUndoHistory& History() const { return m_history; }
    /// What the preview dialog reads: duplicate new names were found or numbered by the last run.
    int DuplicatesFound() const { return m_duplicatesFound; }
    const RenameRunSummary& LastSummary() const { return m_summary; }

private:
    RenameAnswer Ask(RenameQuestionKind kind, const QString& text, unsigned flags, bool html = false);
    int MessageBox(const QString& text, unsigned flags);
    void SetStatus(const QString& text, bool flash = false);
    void CancelWithStatus(const QString& text);
    bool CheckBeforeRun(bool preview);
    /// Asks, then undoes the history; true when it undid.
    bool UndoHistory();
    void RecomputeWhenAutoRefreshIsOff();
    /// Computes the names now (Auto Refresh on, no trace) and tells the window what it found.
    void Recompute();
    /// Whether some selected row has a change to make: the in-place edit asks the row it changed.
    bool AnySelectedRowChanges(IRenameRows& rows);
    struct LoopEnd
    {
        bool goOn = true;     // false: the user cancelled in the error box
        bool escaped = false; // Escape stopped the loop
        bool folderRenamed = false;
    };
    /// The records a run keeps for each item: room made beforehand (see RunSteps).
    struct RunRecords
    {
        std::vector<RenameItemOutcome> outcomes; ///< default ones
        std::vector<RENAMEHISTORY> history;      ///< empty, with room for every item
    };
    static RunRecords MakeRunRecords(size_t count);
    void RunSteps(IRenameRows& rows, bool preview, bool manual, RenameRunResult& result);
    LoopEnd RunItems(IRenameRows& rows, RenameWorkList& list, const QString& newLocation, bool manual,
                     bool namesChanged, std::future<RunRecords>& records, std::vector<RenameItemOutcome>& outcomes);
    /// Starts reading `folder` (ending in '/') for what an interrupted run left there, on a worker
    /// thread, when this process has not looked at it yet; ReportLeftovers takes the answer.
    void LookForLeftovers(const QString& folder);
    /// Reports what an interrupted run left in the folders of `list` (temporary names, partial copies).
    void ReportLeftovers(const RenameWorkList& list, RenameLogFile& log);

    CNameEngine& m_engine;
    RenameRunOptions m_options;
    CUndoHistory m_history;
    int m_duplicatesFound = 0;
    qint64 m_processed = 0; // items processed by the current run
    RecomputeOutcome m_names;
    bool m_autoRefresh = true;
    IRenameRows* m_rows = nullptr;
    IRenameRunUi* m_ui = nullptr;
    ICancelSource* m_cancel = nullptr;
    RenameRunSummary m_summary;
    DateTakenWriter m_writeDateTaken;
    std::function<void()> m_itemPause;
    bool m_busy = false; // a run is under way (the window lets its events through as the run reports)
    // The New Location panel's "Copy Not Move", taken when a run starts.
    bool m_copyNotMove = false;
    // Folders being read for leftovers while the run builds its work list (reading a folder of
    // 100,000 names costs as much as a tenth of their renames); dropped when the run ends.
    QHash<QString, std::shared_future<QStringList>> m_leftoverLooks;
};
