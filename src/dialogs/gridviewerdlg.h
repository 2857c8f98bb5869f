#pragma once

#include "theme/dialogdarkmode.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>

#include <vector>

class CGridViewerDlg;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

/// What tells the grid viewers apart: the ids of their grid and close button, where their column
/// widths and window placement are kept, and whether their data cells are drawn as paths.
struct GridViewerSetup
{
    QString gridId;           ///< objectName of the grid ("1346")
    QString closeId;          ///< objectName of the close button ("1339")
    QString widthsValue;      ///< value of the "Settings" key holding the column widths ("prev_cols")
    int widthCount = 2;       ///< numbers in that value
    QString placementSection; ///< settings key of the window placement ("预览窗口")
    bool pathCells = false;   ///< data cells shorten paths in the middle
};

/// The grid's model: a view of the viewer's data (never a copy of it) through a row order that a
/// click on a column header changes. Row r of the model is data row DataRow(r) of the viewer.
class CGridViewerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CGridViewerModel(CGridViewerDlg& owner);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    /// Orders the rows by the texts of `column`: each row's text is read once, then the rows are
    /// sorted stably (rows with equal texts keep their order). A column outside the grid gives the
    /// viewer's own order back.
    void sort(int column, Qt::SortOrder order) override;

    /// The data row shown in grid row `gridRow`.
    int DataRow(int gridRow) const;
    /// The text of grid cell (`gridRow`, `column`).
    QString Text(int gridRow, int column) const;
    /// Builds the model anew after the viewer's data changed.
    void Reload();
    /// From now on the model is empty and asks the viewer nothing (the viewer is being destroyed).
    void Detach() { m_detached = true; }

private:
    CGridViewerDlg& m_owner;
    bool m_detached = false;
    std::vector<int> m_order; // empty: the viewer's own order
};

/// The frame that the grid viewers share: a read-only grid over the viewer's data with the row total
/// "总数：" (1337), the reset (1336) and fit (1335) column-width buttons, the find edit (1347) and
/// button (1344), a close button and the "Copy Selection" menu of the grid. Column widths and the
/// window placement are restored when the dialog first shows and saved when it ends. A viewer
/// derives from it, answers the data questions below and calls nothing per row: the grid asks for
/// the cells it paints, sorts, searches or copies. The close button and Esc end the dialog with
/// Rejected. UI thread.
class CGridViewerDlg : public CDialogDarkModeResizable
{
    Q_OBJECT

public:
    CGridViewerDlg(const GridViewerSetup& setup, QWidget* parent);
    ~CGridViewerDlg() override;

    virtual int ColumnCount() const = 0;
    virtual int DataRowCount() const = 0;
    virtual QString HeaderText(int column) const = 0;
    virtual QString CellText(int dataRow, int column) const = 0;
    /// Data rows with the highlight background.
    virtual bool IsRowTinted(int dataRow) const;
    /// How header-click sorting compares texts: ordinal (the default), or ordinal on lower-cased texts.
    virtual Qt::CaseSensitivity SortCase() const;

    /// Sets the grid up from the data (what the dialog does when it first shows); runs once.
    void InitDialog();

    /// Widens or narrows the columns to fill the grid's width, none narrower than 20 pixels; the
    /// last column takes what remains.
    void OnFitColumns();
    /// Sizes every column to its header and all its data rows.
    void OnResetColumns();
    /// Finds the text of the find edit (case ignored, blanks around it dropped) in the cells after
    /// the selected one, wrapping once to the first row; selects the cell found, or clears the
    /// selection when there is none.
    void OnFind();
    /// The selected cells as text: the cells of each grid row joined by tabs, rows ending in a line
    /// feed; cells inside the selection's bounds that are not selected are empty.
    QString SelectionText() const;
    /// Puts SelectionText on the clipboard.
    void CopySelection();
    /// Shows the grid's menu with "Copy Selection" at `globalPos`.
    void ShowCopyMenu(const QPoint& globalPos);

    QTableView* Grid() const { return m_grid; }
    CGridViewerModel* Model() const { return m_model; }
    QLabel* TotalLabel() const { return m_total; }
    QLineEdit* FindEdit() const { return m_findEdit; }
    QPushButton* FindButton() const { return m_findButton; }
    QPushButton* CloseButton() const { return m_close; }
    QToolButton* FitButton() const { return m_fit; }
    QToolButton* ResetButton() const { return m_reset; }

    /// Width in pixels of the column sized to the header and the data rows from 0 to `lastRow`.
    int FittedWidth(int column, int lastRow) const;

protected:
    /// The extra steps of a viewer in InitDialog, run before the grid first reads the data (its
    /// columns and rows are then final) and before the column widths are restored.
    virtual void InitViewer() {}
    /// The row of buttons at the bottom, for the preview's rename button (placed before close).
    QHBoxLayout* BottomRow() const { return m_bottomRow; }
    /// Puts `line` under the row total (the viewers' HTML line).
    void AddInfoLine(QWidget* line);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void RestoreColumnWidths();
    void SaveColumnWidths();
    void SaveState();
    bool FindFrom(int row, int column, const QString& text);
    QString SettingsPath(const QString& section) const;

    GridViewerSetup m_setup;
    CGridViewerModel* m_model;
    QTableView* m_grid;
    QLabel* m_total;
    QToolButton* m_reset;
    QToolButton* m_fit;
    QLineEdit* m_findEdit;
    QPushButton* m_findButton;
    QPushButton* m_close;
    QVBoxLayout* m_infoLines;
    QHBoxLayout* m_bottomRow;
    bool m_initialised = false;
    bool m_saved = false;
};

/// Gives a grid the colours of the active dark preset: cells, grid lines, selection, header and
/// tool-tips. Only called while dark mode is on.
void ApplyDarkModeToGrid(QTableView* grid);

/// The header colours of the grid viewers in the light and the dark theme.
QColor GridHeaderBackground();
QColor GridHeaderText();
