#pragma once

#include "dialogs/gridtexttable.h"
#include "dialogs/gridviewerdlg.h"

#include <functional>

class CXHTMLStaticKVNBottom;

/// How the preview asks for a data cell: (data row from 0, column from 0, mode, flag) → text. Mode 0
/// asks for the cell's text; mode 1 for the row flag: the flag comes in as 1 and bit 0 of what the
/// callback leaves in it asks for the row's highlight (a folder), the text is then ignored. Rows and
/// columns outside the data give an empty text.
using PreviewCellCallback = std::function<QString(int row, int column, int mode, int& flag)>;

/// The rename preview "预览": one row per entry of a run's work list with the current name, the new
/// name, the changes and, when folders matter, the current and the target folder; folder rows are
/// tinted and a line under the grid tells the duplicate-name situation. Every data cell is asked
/// through the callback, so opening it costs nothing per entry. "重命名" (1334) ends it with Accepted,
/// which asks for the real rename; the close button (1339) and Esc with Rejected. The opener fills
/// the public members before exec(). UI thread.
class CPreviewDlg : public CGridViewerDlg
{
    Q_OBJECT

public:
    explicit CPreviewDlg(QWidget* parent = nullptr);

    int dataRows = 0;
    /// Show the folder column(s): items may come from several folders.
    bool folderColumns = false;
    /// Show the current and the target folder (implies folderColumns).
    bool targetFolder = false;
    int preventDuplicates = 0;
    int startFromOne = 0;
    int acrossFolders = 0;
    /// The run found (or numbered) duplicate new names.
    int duplicatesPresent = 0;
    /// Names numbered by the run's duplicate check; -1 when it did not run.
    int duplicateCount = -1;
    PreviewCellCallback callback;

    int ColumnCount() const override;
    int DataRowCount() const override { return dataRows; }
    QString HeaderText(int column) const override { return m_headers.GetCell(0, column); }
    QString CellText(int dataRow, int column) const override;
    bool IsRowTinted(int dataRow) const override;
    Qt::CaseSensitivity SortCase() const override { return Qt::CaseInsensitive; }

    /// The duplicate line (1355) as HTML; empty when it is hidden.
    QString StatusText() const;
    CXHTMLStaticKVNBottom* StatusLine() const { return m_status; }
    QPushButton* RenameButton() const { return m_rename; }

protected:
    void InitViewer() override;

private:
    GridTextTable m_headers;
    CXHTMLStaticKVNBottom* m_status;
    QPushButton* m_rename;
};
