#pragma once

#include "engine/renameinterfaces.h"

#include <QString>

class CRenameRun;
class QWidget;

/// The text of a cell of the rename preview over `list` (the preview's callback): mode 0 gives
/// column 0 the current name; 1 the new name when the row's name changes, else "Same"; 2 the
/// changes that apply ("名称更改", "Attr. Change", "Timestamp Change", "Date Taken Change",
/// "Location Change", joined by " - "); 3 the folder when `subfolders` is on or the target folder
/// differs from it; 4, beside a shown folder, "Same" or the target folder. Mode 1 sets `flag` to 1
/// for a folder and 0 for a file. Rows outside the list and other columns give an empty text.
QString DescribeWorkListEntry(const RenameWorkList& list, IRenameRows* rows, bool subfolders, int row, int column,
                              int mode, int& flag);

/// The rename run's questions answered by the program's dialogs: the message boxes by the
/// program's message box, the warning by CWarnRename, the completion by CRenameComplete, the undo
/// script by a save-file dialog, and the preview by CPreviewDlg over the work list and the rows;
/// each under the modal-dialog guard. The main window derives from it and adds the status bar,
/// progress popup, pump and commands of the run's interface. UI thread.
class CRenameRunDialogs : public IRenameRunUi
{
public:
    explicit CRenameRunDialogs(QWidget* owner = nullptr);

    void SetOwner(QWidget* owner) { m_owner = owner; }
    /// The rows the preview describes.
    void SetRows(IRenameRows* rows) { m_rows = rows; }
    /// The run whose duplicate options and findings the preview reports.
    void SetRun(const CRenameRun* run) { m_run = run; }

    RenameAnswer Ask(const RenameQuestion& question) override;
    bool ShowPreviewDialog(const RenameWorkList& list, const PreviewRecord& record) override;

protected:
    /// Shows the program's message box (the auto-height HTML box with `autoHeight`) and returns the
    /// button pressed.
    virtual int ShowMessage(const QString& text, unsigned flags, bool autoHeight);

private:
    QWidget* m_owner;
    IRenameRows* m_rows = nullptr;
    const CRenameRun* m_run = nullptr;
};
