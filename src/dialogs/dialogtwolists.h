#pragma once

#include "theme/bitmapdialog.h"

class CXHTMLStaticKVNBottom;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

/// The multiple-values editor: the values (or value pairs) that a criteria panel keeps in one text
/// joined by a separator, one per row of an editable grid (1390) with one or two columns, with add
/// (1391), edit (1385), delete (1386), up (1387) and down (1388) buttons, a count line (1395) and
/// the grid's copy and paste (Ctrl+C, Ctrl+V). OK "确定" (1) joins the rows whose first cell is not
/// empty back into the outputs; Cancel "取消" (2) and Esc leave them empty. A first-column value
/// that holds the separator or the quote is written in quotes (quotes inside doubled) when a quote
/// is set, so it loads back as one value. The opener fills the public members before exec() and
/// reads the outputs after Accepted. The placement is kept under "Two-List Window". UI thread.
class CDialogTwoLists : public CBitmapDialog
{
    Q_OBJECT

public:
    explicit CDialogTwoLists(QWidget* parent = nullptr);
    ~CDialogTwoLists() override;

    QString title;
    QString firstHeader;
    QString secondHeader;
    /// The most grid rows, the header row counted, that add and insert allow.
    int rowLimit = 999;
    QString firstInput;
    QString secondInput;
    QString firstOutput;
    QString secondOutput;
    QString separator;
    int valueCount = 0;
    int oneColumn = 0;
    /// Split the inputs as a tokenised list (empty pieces dropped, or quoted values with a quote).
    int tokenize = 0;
    QString quote;

    /// Loads the inputs into the grid (what the dialog does when it first shows); runs once.
    void InitDialog();
    void OnAddRow();
    /// Inserts an empty row before the current one (the Insert key).
    void OnInsertRow();
    void OnEditRow();
    void OnDeleteRow();
    void OnMoveRowUp();
    void OnMoveRowDown();
    void OnOK();
    /// Pastes tab- and line-separated text into the cells from the current one on.
    void PasteText(const QString& text);

    QTableWidget* Grid() const { return m_grid; }
    CXHTMLStaticKVNBottom* CountLine() const { return m_count; }
    /// "Items: " and the number of rows whose first cell is not empty.
    QString CountText() const;
    /// The rows of the grid as the table's row count: the header row counted (as rowLimit counts).
    int GridRowCount() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    void UpdateCount();
    QStringList SplitInput(const QString& input) const;

    QLabel* m_caption;
    QTableWidget* m_grid;
    CXHTMLStaticKVNBottom* m_count;
    CXHTMLStaticKVNBottom* m_hint;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_initialised = false;
};
