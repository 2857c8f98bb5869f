#pragma once

#include "app/processglobals.h"
#include "controls/inplaceedit.h"

#include <QListWidget>

/// A list of text rows (each with a data value) that the user reorders by dragging or with
/// Alt+Up / Alt+Down, deletes with Delete and edits in place (double-click, F2): an edit over the
/// row and, when enabled, a "..." button at its end. Enter takes the edit, Escape cancels it,
/// losing the focus takes it; an edit that ends empty removes its row, except that cancelling an
/// edit of an existing row always keeps the row as it was. Derived classes decide through four
/// virtual operations. UI thread.
class CListBoxEx : public QListWidget, public CInPlaceCtrlOwner
{
    Q_OBJECT

public:
    /// The data value of an end marker row, drawn as "--- Last Item".
    static constexpr quintptr kEndMarker = 0x45424558;
    /// The in-place edit style bit that shows the "..." button.
    static constexpr unsigned kBrowseButtonStyle = 0x4000;

    explicit CListBoxEx(QWidget* parent = nullptr);
    ~CListBoxEx() override;

    /// Starts editing `row` (-1: the current row; past the last row: a new empty row is appended).
    void BeginEdit(int row);
    /// Appends an empty row and edits it.
    void AddNewItem();
    /// Ends the edit: hides the editor, then takes its text unless cancelled.
    void EndEdit(bool cancel);
    void EnableBrowseButton() { m_editStyle = kBrowseButtonStyle; }
    /// Puts `text` into the open editor and focuses it.
    void SetEditText(const QString& text);
    CInPlaceEdit* Editor() const { return m_edit; }
    CInPlaceButton* BrowseButton() const { return m_button; }
    bool IsEditing() const { return m_editedRow >= 0; }
    int EditedRow() const { return m_editedRow; }
    int CurrentRow() const { return m_currentRow; }
    void SetCurrentRow(int row);

    /// Adds a row with its data value.
    void AddItem(const QString& text, quintptr value = 0);
    QString ItemText(int row) const;
    quintptr ItemData(int row) const;
    void ReplaceItem(int row, const QString& text, quintptr value);
    void ReplaceItem(int row, const QString& text);
    void SwapItems(int a, int b);
    void MoveItemUp(int row);
    void MoveItemDown(int row);

    bool m_editingAllowed = true;
    bool m_movingAllowed = true;
    /// Colours (ColorRef, -1 = the palette's).
    qint64 m_textColor = -1;
    qint64 m_selectedTextColor = -1;
    qint64 m_selectedBackColor = -1;

    int OnInPlaceCtrlNotify(const InPlaceCtrlNotify& notify) override;

protected:
    virtual bool CanEditItem(int row);
    virtual bool AcceptEdit(int row, bool cancelled);
    virtual void OnEditEnded(int row);
    virtual void OnBrowseButton(int row);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateInPlaceControls();

    unsigned m_editStyle = 0;
    CInPlaceEdit* m_edit = nullptr;
    CInPlaceButton* m_button = nullptr;
    int m_currentRow = -1;
    int m_editedRow = -1;
    QString m_editOriginal;
};
