#pragma once

#include "engine/fileoperation.h"
#include "engine/renameinterfaces.h"
#include "engine/runclaims.h"
#include "engine/undohistory.h"
#include "engine/worklist.h"

#include <QHash>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class RenameLogFile;

/// What happened to one item of a rename run.
enum class RenameItemAction
{
    NotRun,                 ///< not reached: the run stopped before it
    Declined,               ///< the user answered No when asked to confirm it
    Unchanged,              ///< nothing to do after all: the same path and no time or attribute to set
    Renamed,                ///< took its new name in its own folder (or in sub-folders the new name made)
    Moved,                  ///< moved to another folder (a New Location)
    Copied,                 ///< copied to its new path; the item stays where it was
    FolderCreated,          ///< a folder with a New Location: a folder of its name was made there
    TimesChanged,           ///< kept its name; its times or attributes were changed
    Waiting,                ///< under a temporary name until an item of the run frees its new name
    Skipped,                ///< the target exists and "skip if the name exists" is on; nothing changed
    Failed,                 ///< could not be renamed; it keeps its old name
    LeftUnderTemporaryName, ///< could not be renamed nor take its old name back: it is at `temporaryPath`
};

/// What only some outcomes of a run carry (see RenameItemOutcome).
struct RenameItemNotes : QSharedData
{
    QString temporaryPath;
    QStringList incompleteNotes;
    QString error;
};

/// The outcome of one work-list entry of a rename run. A run keeps one for each of its items, so
/// what only some items have (a temporary name, notes, an error) lies in a block of its own that
/// the outcome of a plain rename does not have.
struct RenameItemOutcome
{
    /// Where the item was when its turn came (below a folder the run had renamed, that folder's new path).
    SplitPath oldAt;
    /// Where the item is now (renamed, moved, copied, times changed), or where it was to go (not done).
    SplitPath newAt;
    int row = -1; ///< file-list row of the item
    RenameItemAction action = RenameItemAction::NotRun;
    bool numbered = false;       ///< the target existed: the item took a numbered name (Prevent Duplicates)
    bool replacedTarget = false; ///< an existing item at the new path was replaced (Overwrite Target Files)

    /// Waiting, LeftUnderTemporaryName: the temporary name the item has.
    const QString& TemporaryPath() const { return Notes().temporaryPath; }
    /// The times or attributes could not all be set: one line per change that was not made, and why.
    const QStringList& IncompleteNotes() const { return Notes().incompleteNotes; }
    /// Skipped, Failed, LeftUnderTemporaryName: what went wrong, as the completion message lists it.
    const QString& Error() const { return Notes().error; }
    void SetTemporaryPath(const QString& path);
    void SetIncompleteNotes(const QStringList& notes);
    void SetError(const QString& error);

    QString OldPath() const { return oldAt.Full(); }
    QString NewPath() const { return newAt.Full(); }
    bool Incomplete() const { return !IncompleteNotes().isEmpty(); }
    /// The item is where the run meant it to be (the times or attributes may still be incomplete).
    bool Done() const
    {
        return action == RenameItemAction::Renamed || action == RenameItemAction::Moved ||
               action == RenameItemAction::Copied || action == RenameItemAction::FolderCreated ||
               action == RenameItemAction::TimesChanged;
    }

private:
    const RenameItemNotes& Notes() const;
    /// The block, made on the first text set (an empty text on an outcome without one makes none).
    RenameItemNotes* EditNotes(bool needed);

    QSharedDataPointer<RenameItemNotes> m_notes;
};

/// The options of a run that its items read.
struct RenameItemSettings
{
    QString newLocation;              ///< the run's New Location path: empty or ending in '/'
    bool copy = false;                ///< Copy Not Move
    bool overwrite = false;           ///< Overwrite Target Files
    bool skipIfExists = false;        ///< Skip Renaming If File Name Already Exists
    bool allowFolderCreation = false; ///< a '/' in a new name makes sub-folders
    bool preventDuplicates = false;   ///< an existing target gets a numbered name instead
    QString duplicateFormat;          ///< Prevent Duplicates Format (empty: "_%d")
    bool reverseOrder = false;        ///< the entries are processed from the last
    bool logActivity = false;         ///< each rename is written to the activity log
    bool namesChanged = false;        ///< the duplicate check changed new names: the rows take them
    TimeAttributeSettings times;      ///< what is changed besides the name
    qint64 now = 0;                   ///< the current time, seconds since 1970
};

/// Counts over the items executed so far, for the run's summary.
struct RenameItemTally
{
    qint64 processed = 0;  ///< renamed, moved, copied or changed in time or attributes
    qint64 renamed = 0;    ///< renamed, moved or copied
    qint64 errors = 0;     ///< failures counted as errors (a skip is none)
    qint64 incomplete = 0; ///< items whose times or attributes could not all be set
    QStringList failures;  ///< one line per failed item: its path and what went wrong
};

/// The file operations of one rename run, item by item: renames, moves or copies one entry of
/// the work list, sets its times and attributes, writes its undo record, activity-log lines and
/// row, and answers with its outcome.
///
/// Every item of the run is guarded from Overwrite Target Files until it has left its name; a name
/// the run has written is guarded from then on. An entry whose new name is still held by an item
/// that the run moves away later waits under a temporary name until that name is free, so swaps
/// and cycles of names end as the preview showed them. Entries are executed once each, in the
/// run's processing order (from the last with reverse order). A failure asks the error question
/// (ignore, ignore all, cancel) through the run's question interface. UI thread.
class CRenameItems
{
public:
    /// `list`, `rows`, `ui`, `history` and `log` must outlive this object; the list's entries
    /// change as the run goes (numbered names, folders that moved).
    /// `outcomes`: room for the outcomes, made beforehand (default ones; resized to the list).
    CRenameItems(RenameWorkList& list, RenameItemSettings settings, IRenameRows& rows, IRenameRunUi& ui,
                 CUndoHistory& history, RenameLogFile& log, std::vector<RenameItemOutcome> outcomes = {});

    /// Writes a picture's date taken; without one each item that asks for it reports that it cannot.
    void SetDateTakenWriter(DateTakenWriter writer) { m_writeDateTaken = std::move(writer); }
    /// Called with the count of processed items at every 50th.
    void SetProgress(std::function<void(qint64 processed)> progress) { m_progress = std::move(progress); }
    /// The files linked to a main file ("Link Files by Extension"), for Prevent Duplicates: `mainOf`
    /// holds for each entry the entry of its main file, or -1. When the first of a main file and its
    /// linked files comes up, one number is chosen for all of them, free for each of their names
    /// (none when every name is free); they never take a number one by one. When no number fits,
    /// none of them moves and each fails. Call before the first entry.
    void SetLinkedFiles(const std::vector<qsizetype>& mainOf);

    /// Executes work-list entry `entry` and returns its outcome: Waiting when its new name is held by
    /// an item the run moves later. Entries that waited for this entry's old name take their new
    /// names now (their outcomes change accordingly).
    const RenameItemOutcome& ExecuteItem(qsizetype entry);
    /// The user declined `entry`: entries that waited for its old name go on without it.
    void Decline(qsizetype entry);
    /// What the run reads of the row of `entry`, read once per entry.
    const RenameRowInfo& RowInfo(qsizetype entry);
    /// True when `entry` is a linked file that is in the run only to take its main file's number and
    /// keeps its name: there is nothing to do or to confirm for it.
    bool OnlyFollows(qsizetype entry);
    /// The run stops early: every entry still waiting goes back to its old name.
    void ReturnWaiting();

    /// The user cancelled the run in the error question.
    bool Stopped() const { return m_stop; }
    /// A folder moved (the rows of the items inside it are stale).
    bool FolderRenamed() const { return m_folderRenamed; }
    const RenameItemTally& Tally() const { return m_tally; }
    /// The outcome of every entry, by work-list index.
    const std::vector<RenameItemOutcome>& Outcomes() const { return m_outcomes; }
    /// Hands over the outcomes (the object is done with then).
    std::vector<RenameItemOutcome> TakeOutcomes();

private:
    struct Parked
    {
        QString temporary;
        quint32 attributes = RENAMEHISTORY::kNoAttributes;
        qsizetype historyMark = 0; // the history's length when the item left its old name
    };

    RENAMEPAIR& At(qsizetype entry) { return m_list[static_cast<size_t>(entry)]; }
    qsizetype IndexAt(qsizetype step) const { return m_settings.reverseOrder ? m_count - 1 - step : step; }
    void BeginStep(qsizetype entry);
    const RenameRowInfo& RowOf(const RENAMEPAIR& entry);
    bool LeavesItsName(const RENAMEPAIR& entry) const;
    void FolderMoved(const QString& from, const QString& to);
    void FollowWaitedFolder(const Parked& waited, const QString& now);
    void Fail(qsizetype i, const QString& oldPath, const QString& newPath, const Platform::FsResult& result,
              bool noNumberFits, const QString& leftAt);
    void RetryNumbered(qsizetype i, const QString& from, QString& newPath, Platform::FsResult& result,
                       RenameOperation& what, bool& numbered, bool& noNumberFits);
    void Succeeded(qsizetype i, const QString& oldPath, const QString& from, const QString& newPath,
                   const RenameOperation& what, quint32 attributes, bool numbered);
    void Finish(qsizetype i, bool goBack);
    void FinishWaiting(qsizetype holder, bool goBack);
    void ReportNotes(int row, const QString& path, const QStringList& notes, bool updateRow);

    RenameWorkList& m_list;
    const RenameItemSettings m_settings;
    IRenameRows& m_rows;
    IRenameRunUi& m_ui;
    CUndoHistory& m_history;
    RenameLogFile& m_log;
    DateTakenWriter m_writeDateTaken;
    std::function<void(qint64)> m_progress;

    const qsizetype m_count;
    // Without any time or attribute setting nothing but the move can change, so the attributes and
    // times of an item are not even read.
    const bool m_timesOrAttributes;
    CaseRule m_ignoresCase;
    bool m_guarded = false;
    CRunClaims m_claims;
    std::vector<char> m_done;
    QHash<qsizetype, Parked> m_parked;            // entry -> where its item waits
    QHash<qsizetype, QList<qsizetype>> m_waiting; // entry -> the entries that wait for its old name
    qsizetype m_currentStep = 0;
    qsizetype m_stepEntry = -1;
    int m_errorAnswer = 0;
    bool m_stop = false;
    bool m_folderRenamed = false;
    RenameRowInfo m_info;
    qsizetype m_infoFor = -1;
    RenameItemTally m_tally;
    std::vector<RenameItemOutcome> m_outcomes;

    // A main file and its linked files, numbered together.
    struct LinkedGroup
    {
        enum class Number
        {
            Open,     ///< not chosen yet
            Kept,     ///< every name is free: no number
            Numbered, ///< the new names of the members carry the number
            NoneFits, ///< a numbered name would exceed 255 bytes
            NoneFree, ///< every number up to 99 is taken
        };
        QList<qsizetype> members; // the main file's entry first
        Number number = Number::Open;
        QString taken; // a new path of the group that was taken
    };
    qsizetype GroupOf(qsizetype entry) const;
    void NumberGroup(LinkedGroup& group);
    bool NameTaken(qsizetype member, const QString& path) const;
    bool ReservedForOther(const QString& path, qsizetype entry) const;
    void ReleaseName(qsizetype entry);

    std::vector<qsizetype> m_groupOf; // entry -> index into m_groups; empty without groups
    std::vector<LinkedGroup> m_groups;
    CRunClaims m_reserved;                // the chosen names of members that have not moved yet
    std::optional<CRunClaims> m_newPaths; // every entry's new path, when a group needs a number
};
