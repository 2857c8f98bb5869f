#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The values a recompute of the new names takes and gives (CNameEngine::ComputeAllNewNames).

/// What the caller of a recompute knows and the engine does not. UI thread.
struct RecomputeRequest
{
    /// A listing is filling the list: nothing is computed (the outcome is Refused).
    bool listingRunning = false;
    /// Auto Refresh is on. Off, the new names are left as they are (the outcome is AutoRefreshOff).
    bool autoRefresh = true;
    /// The criteria or the selection changed since the last request: with Auto Refresh off the
    /// outcome then carries the warning, unless it was given already.
    bool criteriaChanged = false;
    /// The Auto Refresh warning was given since Auto Refresh last computed.
    bool autoRefreshWarned = false;
    /// The row whose computation is traced step by step in a message box (-1: none).
    int debugItemIndex = -1;
};

/// How far a recompute went.
enum class RecomputeStatus
{
    Refused,         ///< another list-wide operation or a listing runs, or no rows are wired: nothing done
    AutoRefreshOff,  ///< Auto Refresh is off: the names were left as they are
    NothingSelected, ///< no row is selected: the columns were shown, no name computed
    Computed,        ///< the new names of the selected rows were computed (Escape may have stopped it)
};

/// A column of the file list that the criteria need shown (or, for Sub Folder, hidden).
struct ColumnVisibility
{
    int column = 0; ///< kColumn... of filelistcolumns.h
    bool show = false;
    bool operator==(const ColumnVisibility&) const = default;
};

/// What a recompute found and what the window is to show for it. The counts, the script flags and
/// the next number are those of the run; they hold only for status Computed (the caller keeps the
/// last computed outcome: the rename run and the Rename button read it).
struct RecomputeOutcome
{
    RecomputeStatus status = RecomputeStatus::Refused;
    /// AutoRefreshOff: the warning to show at the Auto Refresh button now (empty: none). The caller
    /// then counts the criteria change as seen and the warning as given.
    QString autoRefreshWarning;
    /// The columns the criteria need, in the order to apply them (NothingSelected and Computed).
    std::vector<ColumnVisibility> columns;
    /// Some selected row differs from its item in anything a rename changes.
    bool anyItemChanged = false;
    /// How many selected rows do.
    qint64 changedItemCount = 0;
    /// Escape stopped the run after a row; the rows after it kept their earlier new names.
    bool cancelled = false;
    /// The script failed for some row.
    bool scriptError = false;
    /// The user answered Cancel to a script error.
    bool scriptCancelled = false;
    /// The debug trace of the requested row was shown: the caller forgets its debug row.
    bool debugTraceShown = false;
    /// The digit width the Name panel's padding found in the names (0: none looked for or found).
    int autoDigitWidth = 0;
    /// The Numbering value after the last row.
    qint64 nextNumber = 0;
    /// The Numbering "Start" that continues after the last row ("Retain Autonumber"): nextNumber
    /// without the offset that letter numbering adds to its start.
    qint64 nextNumberingStart = 0;
    /// The status-bar text once the run is over (what is wrong with the RegEx pattern, or empty).
    QString statusText;
};
