#pragma once

#include "filelist/ui/columnlayoutstore.h"
#include "filelist/ui/droppedfiles.h"
#include "filelist/ui/filelistdelegate.h"

#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class CFileListModel;

class QLineEdit;
class QMenu;

/// The file list of the main window (control 1001): a table over the rows model with the program's
/// own row drawing, cell tool tips for texts that do not fit, a column picker on the header, column
/// widths and order kept in the profile, and files and folders dropped from a file manager.
///
/// Hidden columns keep their place among the model's columns; the header hides them and moves them
/// to the front of the display order, and showing one puts it back after the Name column, before the
/// first shown column with a greater number. UI thread only.
class CShellListCtrl : public QTableView
{
    Q_OBJECT
public:
    /// `store` keeps the column layout (null: the profile section "Main Window").
    explicit CShellListCtrl(QWidget* parent = nullptr, std::unique_ptr<IColumnLayoutStore> store = nullptr);
    ~CShellListCtrl() override;

    /// Shows `model` (which must outlive the control), restoring the stored column layout.
    void SetFileListModel(CFileListModel* model);
    /// A CFileListModel is taken as SetFileListModel takes it; any other model is shown plainly.
    void setModel(QAbstractItemModel* model) override;
    CFileListModel* FileListModel() const { return m_model; }
    CFileListDelegate* Delegate() const { return m_delegate; }

    void SetDrawOptions(const FileListDrawOptions& options);
    const FileListDrawOptions& DrawOptions() const;

    // ---- column layout ----
    /// Writes every column's width (0 for a hidden one) and the display order to the store. Also
    /// done when the control goes.
    void SaveColumnLayout();
    /// Reads widths and order from the store; run by SetFileListModel.
    void RestoreColumnLayout();

    // ---- column picker ----
    /// Shows or hides one column; hiding a column that may not be hidden, or is hidden, gives false.
    bool ShowColumn(int column, bool show);
    bool IsColumnVisible(int column) const;
    bool IsColumnHideable(int column) const;
    /// The width a hidden column comes back with.
    int SavedColumnWidth(int column) const;
    /// Fits every shown column to its content and title; the last one keeps at least 50 pixels
    /// (scaled). False while the picker is disabled.
    bool AutoFitColumns();
    /// Fits, then spreads the shown columns over the view's width (or takes the excess from the
    /// two name columns when they are far too wide).
    bool SizeColumnsToWidth();
    /// Every column back to its default visibility and width; then ColumnsReset.
    void ResetColumns();
    void ShowAllColumns();
    /// Fills `menu` with one checkable entry per hideable column and the four commands.
    void BuildHeaderMenu(QMenu& menu);
    /// Switches the picker's commands off (while the rows are sorted, say).
    void SetColumnPickerEnabled(bool enabled) { m_pickerEnabled = enabled; }

    // ---- tool tips ----
    /// The tool tip of the cell at `index`: its text (75 characters at most, then "...") when the text
    /// does not fit the cell, else "".
    QString CellToolTip(const QModelIndex& index) const;

    // ---- dropped files ----
    /// False (and nothing changes) for callback mode without a callback.
    bool SetDropMode(const DropMode& mode);
    const DropMode& GetDropMode() const { return m_dropMode; }
    /// Handles the paths of one drop as the drop mode says; returns how many were accepted, -1 when
    /// the mode's accept refused the drop whole.
    int DropPaths(const QStringList& paths, bool ctrlHeld);
    /// Outside callback mode: lists `path` as a row unless it is one already (duplicates allowed by
    /// the mode); -1 when nothing was added, else the row.
    virtual int AddDroppedItem(const QString& path);

    // ---- in-place renaming ----
    /// Opens an editor over the Name cell of `row` (F2 does it for the current row), its name part
    /// selected; Enter ends the edit with LabelEdited, Escape or leaving it unchanged ends it quietly.
    bool EditLabel(int row);
    /// The open editor; null when none.
    QLineEdit* LabelEditor() const { return m_labelEditor; }
    /// Makes the editors from now on (null: a plain line edit); the owner gives its own edit class.
    void SetLabelEditorFactory(std::function<QLineEdit*(QWidget* parent)> factory)
    {
        m_labelEditorFactory = std::move(factory);
    }
    /// Ends the open edit without taking its text.
    void CancelLabelEdit() { EndLabelEdit(false); }

    /// Full paths of the selected rows in row order.
    QStringList SelectedPaths() const;

signals:
    /// The picker's Reset ran: the owner recomputes the new names.
    void ColumnsReset();
    /// An in-place edit of `row`'s name ended with a text other than the name.
    void LabelEdited(int row, const QString& text);
    /// The editor of an in-place edit is open, holding the row's name.
    void LabelEditorOpened(QLineEdit* editor);
    /// The items were right-clicked (`paths`: the selected rows that still exist) at `globalPos`.
    void ItemContextMenuRequested(const QStringList& paths, const QPoint& globalPos);

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct ColumnState
    {
        bool visible = false;
        int savedWidth = 0;
        bool hideable = true;
    };
    void RegisterColumnState(int column, bool visible, bool defaultVisible, bool hideable, int width);
    void OnHeaderMenu(const QPoint& pos);
    void EndLabelEdit(bool accept);
    void OnSectionMoved(int logical, int oldVisual, int newVisual);
    /// The header's arrow follows the model's sort column and direction.
    void ShowSortIndicator();

    CFileListModel* m_model = nullptr;
    CFileListDelegate* m_delegate = nullptr;
    FileListDrawOptions m_drawOptions;
    std::unique_ptr<IColumnLayoutStore> m_store;
    std::vector<ColumnState> m_columns;
    std::vector<ColumnState> m_defaultColumns;
    bool m_pickerEnabled = true;
    bool m_layoutRestored = false;
    bool m_movingSections = false;
    bool m_registering = false;
    DropMode m_dropMode;
    QLineEdit* m_labelEditor = nullptr;
    std::function<QLineEdit*(QWidget* parent)> m_labelEditorFactory;
    QPersistentModelIndex m_labelIndex;
};
