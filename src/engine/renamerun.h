#pragma once

#include "engine/fileoperation.h"
#include "engine/recomputeoutcome.h"
#include "engine/renameinterfaces.h"
#include "engine/undohistory.h"
#include "engine/worklist.h"

#include <QString>
#include <QtGlobal>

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
    /// One line per item that failed or was skipped: its path and what went wrong.
    QStringList failures;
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

    /// The Rename command: brings the new names up to date when Auto Refresh is off, then renames.
    void OnRename();
    /// The Preview command: the same, then the preview.
    void OnPreview();
    /// One run. `preview`: everything up to the duplicate checks, then the preview dialog instead of
    /// the file operations. `manual`: the in-place edit of one row (no confirmation, no slow-run
    /// warning, no completion dialog). A call while a run is under way (from the window's events
    /// that the run lets through) returns at once.
    void DoRename(bool preview, bool manual);

    /// Shows the warning before renaming (when enabled) for `count` items; non-zero when the user
    /// did not confirm, with `previewRequested` set when the Preview button closed it.
    int BuildRenameConfirmationText(qint64 count, bool& previewRequested);

    /// The Undo command: asks, then undoes the last run (see CUndoHistory::Undo), lists the folder
    /// again and reports what could not be restored. Nothing while a run is under way.
    void UndoLastRename();
    /// The undo batch file command: asks for a file and writes the history as an sh script.
    void CreateUndoBatchFile();

    RenameRunOptions options;
    CUndoHistory history;
    /// Items processed by the current (last) call; the in-place edit reads it.
    qint64 renameProcessedCount = 0;
    /// What the preview dialog reads: duplicate new names were found or numbered.
    int duplicatesFound = 0;
    const RenameRunSummary& LastSummary() const { return m_summary; }

private:
    RenameAnswer Ask(RenameQuestionKind kind, const QString& text, unsigned flags, bool html = false);
    int MessageBox(const QString& text, unsigned flags);
    void SetStatus(const QString& text, bool flash = false);
    void CancelWithStatus(const QString& text);
    bool CheckBeforeRun(bool preview);
    void UndoHistory();
    void RecomputeWhenAutoRefreshIsOff();
    /// Computes the names now (Auto Refresh on, no trace) and tells the window what it found.
    void Recompute();
    /// Whether some selected row has a change to make: the in-place edit asks the row it changed.
    bool AnySelectedRowChanges();
    struct LoopEnd
    {
        bool goOn = true;     // false: the user cancelled in the error box
        bool escaped = false; // Escape stopped the loop
        bool folderRenamed = false;
    };
    LoopEnd RunItems(RenameWorkList& list, const QString& newLocation, bool manual, bool namesChanged, bool sleep);
    /// Reports what an interrupted run left in the folders of `list` (temporary names, partial copies).
    void ReportLeftovers(const RenameWorkList& list, RenameLogFile& log);
    void ReportNotes(int row, const QString& path, const QStringList& notes, bool updateRow, RenameLogFile& log);

    CNameEngine& m_engine;
    RecomputeOutcome m_names;
    bool m_autoRefresh = true;
    IRenameRows* m_rows = nullptr;
    IRenameRunUi* m_ui = nullptr;
    ICancelSource* m_cancel = nullptr;
    RenameRunSummary m_summary;
    DateTakenWriter m_writeDateTaken;
    bool m_busy = false; // a run is under way (it pumps the window's events)
    // The New Location panel's "Copy Not Move", taken when a run starts.
    bool m_copyNotMove = false;
};
