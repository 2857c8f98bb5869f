#pragma once

#include "dialogs/previewdlg.h"
#include "dialogs/renamecomplete.h"

#include <QString>

class QWidget;

// The rename run's questions as the program's dialogs answer them, each run modally over `owner`
// under the modal-dialog guard. The main window's side of the run calls them. UI thread.

/// What the warning before a rename gave back.
struct RenameWarningAnswer
{
    bool confirmed = false; ///< OK: go on
    bool preview = false;   ///< closed by Preview: show the preview instead
    int showAgain = 1;      ///< "下次显示此警告" (read back on OK and Preview only)
    int confirmEach = 0;    ///< "逐一确认每个重命名" (read back on OK and Preview only)
};

/// The warning before a rename with `text`, its two boxes preset, and the Preview button when
/// `previewAllowed`.
RenameWarningAnswer AskRenameWarning(QWidget* owner, const QString& text, int showAgain, int confirmEach,
                                     bool previewAllowed);

/// The message at the end of a run with its summary, titled and marked as `outcome` says; returns
/// "下次显示此消息" as the user left it (unchanged unless OK closed the message).
int ShowRenameCompletion(QWidget* owner, const QString& summary, int showAgain,
                         CRenameComplete::Outcome outcome = CRenameComplete::Outcome::Done);

/// What the preview of a run shows besides its cells.
struct RenamePreviewSetup
{
    int rows = 0;
    bool subfolders = false;      ///< the Filters "Subfolders" box is on
    bool hasTargetFolder = false; ///< some entry has a target folder
    int preventDuplicates = 0;
    int startFromOne = 0;
    int acrossFolders = 0;
    int duplicatesPresent = 0;
    int duplicateCount = -1; ///< names numbered by the duplicate check; -1 when it did not run
};

/// The preview of a run; true when the user asked for the rename with "重命名".
bool ShowRenamePreview(QWidget* owner, const RenamePreviewSetup& setup, const PreviewCellCallback& cells);

/// Plain text (a message that names files) made fit for the program's HTML boxes: escaped, with
/// its line feeds as line breaks.
QString PlainTextToHtml(const QString& text);

/// Asks for the path of a file to write, with `filter` given as "description|patterns|" pairs ended
/// by "|" and `defaultSuffix` added to a name without one; empty when the user cancelled.
QString AskSaveFilePath(QWidget* owner, const QString& filter, const QString& defaultSuffix);
