#pragma once

#include "engine/nameblocks.h"
#include "engine/rowstatustext.h"
#include "engine/worklist.h"

#include <QString>
#include <QtGlobal>

struct RecomputeOutcome;

// What the rename run needs from the layers above it: the rows of the file list, and the main
// window for every question, dialog and status text. The main window fills both; tests answer the
// questions from a script.

/// What the run reads of one row, in one call.
struct RenameRowInfo
{
    QString name;
    QString newName;
    QString folderPath; ///< absolute folder of the item, without a trailing '/'
    QString newLocation;
    bool isFolder = false;
    bool newNameInvalid = false;
    bool newNameHasBackslash = false; ///< the new name asks for sub-folders
    bool nameChanged = false;
    bool createdChanged = false;
    bool modifiedChanged = false;
    bool accessedChanged = false;
    bool attributesChanged = false;
    int timeTakenSource = 0;
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
    quint32 attributes = 0;
    qint64 dateTaken = 0;

    bool HasTimeChanges() const { return createdChanged || modifiedChanged || accessedChanged; }
};

/// The rows of the file list as the rename run reads and writes them, by row index. UI thread only.
class IRenameRows
{
public:
    virtual ~IRenameRows() = default;
    /// The next selected row after `after` (-1: the first); -1 for none.
    virtual int GetNextSelectedItem(int after) const = 0;
    /// Fills `info`; false for a row without a record (the run treats it as invalid).
    virtual bool GetRenameRow(int row, RenameRowInfo& info) = 0;
    /// GetRenameRow for the work list, which keeps the names for the whole run: a list that can
    /// makes them in `names` instead of one allocation each.
    virtual bool GetWorkListRow(int row, RenameRowInfo& info, CNameBlocks& names)
    {
        Q_UNUSED(names);
        return GetRenameRow(row, info);
    }
    /// The two checks of the new name, without copying the row: false for a row without a record.
    virtual bool GetNewNameChecks(int row, bool& invalid, bool& hasSeparator) const = 0;
    virtual void SetItemName(int row, const QString& name) = 0;
    virtual void SetItemNewName(int row, const QString& name) = 0;
    /// Adds `bits` (1 done, 2 failed) to the row's status and shows `text` in its Status cell.
    virtual void SetItemStatus(int row, quint32 bits, const QString& text) = 0;
    /// SetItemStatus with one of the fixed texts (not Own); a list that can keeps which one
    /// instead of the text.
    virtual void SetItemFixedStatus(int row, quint32 bits, RowStatusText status)
    {
        SetItemStatus(row, bits, RowStatusTextOf(status));
    }
    /// The item of `row` took `name`: SetItemName, then SetItemFixedStatus with bit 1 (done) and
    /// RowStatusText::Done. A list that can make both changes in one update of the row does so.
    virtual void SetItemRenamed(int row, const QString& name)
    {
        SetItemName(row, name);
        SetItemFixedStatus(row, 1, RowStatusText::Done);
    }
    virtual void SetItemCreated(int row, qint64 time) = 0;
    virtual void SetItemModified(int row, qint64 time) = 0;
    virtual void SetItemAccessed(int row, qint64 time) = 0;
    virtual void SetItemAttributes(int row, quint32 attributes) = 0;
    /// What the Time Taken cell shows (0: the picture's own time, `time` after the date was written).
    virtual void SetItemTimeTakenSource(int row, int source, qint64 time) = 0;
    /// True while the list was last filled directly (dropped items) rather than by a folder listing.
    virtual bool IsFilledDirectly() const = 0;
    /// While held, the views hear of the rows' updates only when they are shown (ShowRowUpdates)
    /// or released: the run holds them between the times it lets the window's events through, so
    /// that a view is not told about every row of a long run one by one. A list may then write the
    /// renamed rows (SetItemRenamed) only when they are shown or released, or before any other
    /// read or write of a row through this interface.
    virtual void HoldRowUpdates(bool hold) { Q_UNUSED(hold); }
    /// Tells the views now about the rows updated while held (nothing when not held).
    virtual void ShowRowUpdates() {}
};

/// Message-box flags and answers of the rename run (the common ones are in MessageBoxFlags).
namespace RenameBox
{
constexpr unsigned kOkCancel = 0x1;
constexpr unsigned kYesNo = 0x4;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconWarning = 0x30;
constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconInformation = 0x40;
/// Yes, Yes to All, No, Cancel with the question icon and no sound.
constexpr unsigned kConfirmEach = 0x48000023;
/// Ignore, Ignore All, Cancel with the error icon.
constexpr unsigned kIgnoreError = 0x19;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr int kIdIgnoreAll = 16;
constexpr int kIdYesToAll = 19;
} // namespace RenameBox

/// Which question or dialog is asked.
enum class RenameQuestionKind
{
    MessageBox,           ///< the program's message box: text and flags
    AutoHeightMessageBox, ///< the program's own box that grows with its text: text and flags
    WarnRename,           ///< the warning before renaming: text, show-again, confirm-each, Preview button
    RenameComplete,       ///< the completion message: text, show-again
    SaveUndoBatchFile,    ///< a save-file dialog: filter and default suffix; the answer carries the path
    ErrorList,            ///< a list of items that could not be done (undo): text, OK only
};

/// One question of the run. The main window shows it inside its modal-dialog guard.
struct RenameQuestion
{
    RenameQuestionKind kind = RenameQuestionKind::MessageBox;
    QString text;
    unsigned flags = 0;
    int showAgain = 0;
    int confirmEach = 0;
    bool previewAllowed = false;
    QString filter;
    QString defaultSuffix;
    /// The text is HTML whose outside text (names, paths) is escaped; otherwise it is plain text
    /// with line feeds, which a box that shows HTML escapes itself.
    bool html = false;
};

/// The answer: the button pressed (RenameBox ids), the dialog's check boxes as the user left them,
/// whether the warning was closed by its Preview button, and a chosen path.
struct RenameAnswer
{
    int button = RenameBox::kIdCancel;
    int showAgain = 0;
    int confirmEach = 0;
    bool preview = false;
    QString path;
};

/// What the preview dialog is told besides the work list.
struct PreviewRecord
{
    bool subfolders = false;      ///< the Filters "Subfolders" box is on
    bool hasTargetFolder = false; ///< some entry has a target folder
    int renamedCount = -1;        ///< entries numbered by the duplicate check; -1 when it did not run
};

/// Where a rename run stands when it reports its progress between items.
struct RenameProgress
{
    qint64 done = 0;  ///< items of the work list the run has come through, in processing order
    qint64 total = 0; ///< items of the work list
};

/// The main window's side of a rename run: one entry for every question and dialog, and the status
/// bar, the progress popup and the run's progress. What should follow a run (another command, a new
/// listing) is in its result, not asked of the window. Everything but Ask and ShowPreviewDialog does
/// nothing by default. UI thread.
class IRenameRunUi
{
public:
    virtual ~IRenameRunUi() = default;
    /// Shows the question modally and returns the answer.
    virtual RenameAnswer Ask(const RenameQuestion& question) = 0;
    /// Shows the preview of the work list; true when the user asks to rename from it.
    virtual bool ShowPreviewDialog(const RenameWorkList& list, const PreviewRecord& record) = 0;

    /// Status-bar pane 2.
    virtual void SetStatusText(const QString& text, bool flash)
    {
        Q_UNUSED(text);
        Q_UNUSED(flash);
    }
    /// Shows (creating when needed) the progress popup with `text` and disables the main window.
    virtual void ShowProgressPopup(const QString& text) { Q_UNUSED(text); }
    /// Closes the progress popup (when shown) and enables the main window again.
    virtual void CloseProgressPopup() {}
    /// The run has come to `progress`, and the rows' updates made so far are ready to be shown.
    /// How the screen keeps up is its own affair: a window lets its waiting events through here
    /// (repaints, Escape, other commands, which the busy run refuses). The run reports about every
    /// 25 ms while it renames, and once more when Escape stops it.
    virtual void ReportProgress(const RenameProgress& progress) { Q_UNUSED(progress); }
    virtual void SetWaitCursor(bool on) { Q_UNUSED(on); }
    /// The run computed the names again (Auto Refresh off, or the digitized date wanted fresh
    /// times): the window shows what the recompute found, as after its own.
    virtual void NamesRecomputed(const RecomputeOutcome& outcome) { Q_UNUSED(outcome); }
};
