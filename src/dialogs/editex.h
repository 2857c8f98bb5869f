#pragma once

#include <QLineEdit>

#include <deque>
#include <memory>

class QMenu;

/// A one-line edit with unlimited undo and redo of everything the user does: typing, Backspace and
/// Delete (with Ctrl a word, with Ctrl+Shift up to the start or end of the text), cutting,
/// pasting and texts set through SetText. Ctrl+Z undoes, Ctrl+Y redoes, Ctrl+A selects all; the
/// context menu has Undo and "&Redo" with their shortcuts. A new change after an undo drops the
/// redo history. UI thread.
class CEditEx : public QLineEdit
{
    Q_OBJECT

public:
    /// One recorded change of the text.
    class CEditExCommand
    {
    public:
        virtual ~CEditExCommand() = default;
        virtual void Undo(CEditEx& edit) = 0;
        virtual void Redo(CEditEx& edit) = 0;
    };

    explicit CEditEx(QWidget* parent = nullptr);
    ~CEditEx() override;

    /// Sets the text as an undoable change (QLineEdit::setText forgets the history).
    void SetText(const QString& text);
    void Undo();
    void Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

    /// The context menu with Undo and Redo as this edit has them (the caller owns it).
    QMenu* CreateContextMenu();

    /// Replaces the text without recording (for the commands).
    void ApplyText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Record(std::unique_ptr<CEditExCommand> command);
    /// Records and applies the typing of `text` over the selection or at the caret.
    void TypeText(const QString& text);
    /// Records and applies deleting start ... end; caret mode 0 at the start, 1 at the end, 2 selected.
    void DeleteRange(int start, int end, int caretMode);
    void CutSelection();
    void Paste();
    int PreviousWordStart(int from) const;
    int NextWordStart(int from) const;

    std::deque<std::unique_ptr<CEditExCommand>> m_undo;
    std::deque<std::unique_ptr<CEditExCommand>> m_redo;
};
