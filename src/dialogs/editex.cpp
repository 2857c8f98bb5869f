/*
 * Keeps its own undo and redo stacks for a one-line edit, because setting a text through QLineEdit
 * wipes the built-in history. Keys, committed input-method text, menu actions and SetText become
 * command objects that hold the text involved and, for local edits, its position. Typing and
 * deleting run a command's Redo first and then pass it to Record, which pushes it on the undo
 * stack and empties the redo stack. Undo and Redo run the newest command and move it to the other
 * stack. Stored positions fit only because commands are reversed in strict last-in, first-out
 * order.
 */
#include "dialogs/editex.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace
{

// Insertion of a text at a fixed position. Undo removes as many code units as were inserted, so it
// relies on the text being exactly as Redo left it.
class CInsertTextCommand : public CEditEx::CEditExCommand
{
public:
    CInsertTextCommand(QString text, int position)
        : m_text(std::move(text))
        , m_position(position)
    {}
    void Undo(CEditEx& edit) override
    {
        QString text = edit.text();
        text.remove(m_position, m_text.size());
        edit.ApplyText(text);
        edit.setCursorPosition(m_position);
    }
    void Redo(CEditEx& edit) override
    {
        QString text = edit.text();
        text.insert(m_position, m_text);
        edit.ApplyText(text);
        edit.setCursorPosition(m_position + int(m_text.size()));
    }

private:
    QString m_text;
    int m_position;
};

// Removal of m_start up to, but not including, m_end. The removed text is kept because Undo has no
// other source for it.
class CDeleteSelectionCommand : public CEditEx::CEditExCommand
{
public:
    CDeleteSelectionCommand(QString text, int start, int end, int caretMode)
        : m_text(std::move(text))
        , m_start(start)
        , m_end(end)
        , m_caretMode(caretMode)
    {}
    void Undo(CEditEx& edit) override
    {
        QString text = edit.text();
        text.insert(m_start, m_text);
        edit.ApplyText(text);
        // The caret goes back to where the user had it: mode 2 selects the restored text again, 1
        // puts the caret behind it (deleted backwards), 0 in front of it (deleted forwards).
        if (m_caretMode == 2)
            edit.setSelection(m_start, m_end - m_start);
        else
            edit.setCursorPosition(m_caretMode == 1 ? m_end : m_start);
    }
    void Redo(CEditEx& edit) override
    {
        QString text = edit.text();
        text.remove(m_start, m_end - m_start);
        edit.ApplyText(text);
        edit.setCursorPosition(m_start);
    }

private:
    QString m_text;
    int m_start;
    int m_end;
    int m_caretMode;
};

// Removal of one code unit. Both directions remove the unit at m_position; m_backward only decides
// on which side of the restored character Undo leaves the caret.
class CDeleteCharacterCommand : public CEditEx::CEditExCommand
{
public:
    CDeleteCharacterCommand(QChar character, int position, bool backward)
        : m_character(character)
        , m_position(position)
        , m_backward(backward)
    {}
    void Undo(CEditEx& edit) override
    {
        QString text = edit.text();
        text.insert(m_position, m_character);
        edit.ApplyText(text);
        edit.setCursorPosition(m_backward ? m_position + 1 : m_position);
    }
    void Redo(CEditEx& edit) override
    {
        QString text = edit.text();
        text.remove(m_position, 1);
        edit.ApplyText(text);
        edit.setCursorPosition(m_position);
    }

private:
    QChar m_character;
    int m_position;
    bool m_backward;
};

// Typing over a selection as one undo step. With "hello" and "el" selected, typing X deletes 1 to
// 3 and inserts at 1, giving "hXlo"; Undo takes out the X first and then puts "el" back, selected.
class CReplaceSelectionCommand : public CEditEx::CEditExCommand
{
public:
    CReplaceSelectionCommand(std::unique_ptr<CDeleteSelectionCommand> deletion,
                             std::unique_ptr<CInsertTextCommand> insert)
        : m_delete(std::move(deletion))
        , m_insert(std::move(insert))
    {}
    void Undo(CEditEx& edit) override
    {
        // Reverse order of Redo: the deleted text's position is only right once the inserted text
        // is gone.
        m_insert->Undo(edit);
        m_delete->Undo(edit);
    }
    void Redo(CEditEx& edit) override
    {
        m_delete->Redo(edit);
        m_insert->Redo(edit);
    }

private:
    std::unique_ptr<CDeleteSelectionCommand> m_delete;
    std::unique_ptr<CInsertTextCommand> m_insert;
};

// Change of the whole text. One string is enough: it holds whichever text is not in the edit, so
// the same swap serves Undo and Redo.
class CSetTextCommand : public CEditEx::CEditExCommand
{
public:
    explicit CSetTextCommand(QString text)
        : m_text(std::move(text))
    {}
    void Undo(CEditEx& edit) override { Swap(edit); }
    void Redo(CEditEx& edit) override { Swap(edit); }

private:
    void Swap(CEditEx& edit)
    {
        const QString current = edit.text();
        edit.ApplyText(m_text);
        m_text = current;
        edit.selectAll();
    }
    QString m_text;
};

enum class CharClass
{
    Space,
    Punctuation,
    Other
};

// Word deletion stops where this class changes. Symbols count as punctuation, so "a+=b" has three
// runs: "a", "+=" and "b".
CharClass ClassOf(QChar c)
{
    if (c.isSpace())
        return CharClass::Space;
    if (c.isPunct() || c.isSymbol())
        return CharClass::Punctuation;
    return CharClass::Other;
}

} // namespace

CEditEx::CEditEx(QWidget* parent)
    : QLineEdit(parent)
{}

CEditEx::~CEditEx() = default;

// QLineEdit::setText also moves the caret to the end and drops the selection, which is why the
// commands place the caret after calling this.
void CEditEx::ApplyText(const QString& text)
{
    QLineEdit::setText(text);
}

void CEditEx::Record(std::unique_ptr<CEditExCommand> command)
{
    // The undo stack owns the command from here on.
    m_undo.push_back(std::move(command));
    m_redo.clear();
}

void CEditEx::SetText(const QString& text)
{
    // Setting the same text again adds no undo step and keeps the redo history.
    if (text == this->text())
        return;
    // Recorded before the change, since the command must hold the old text; the first Undo swaps
    // it with the new one.
    Record(std::make_unique<CSetTextCommand>(this->text()));
    ApplyText(text);
}

void CEditEx::Undo()
{
    if (m_undo.empty())
        return;
    // Ownership moves out of the undo stack, through this local, into the redo stack. Record is
    // not used here because it would clear the redo history.
    std::unique_ptr<CEditExCommand> command = std::move(m_undo.back());
    m_undo.pop_back();
    command->Undo(*this);
    m_redo.push_back(std::move(command));
}

void CEditEx::Redo()
{
    if (m_redo.empty())
        return;
    std::unique_ptr<CEditExCommand> command = std::move(m_redo.back());
    m_redo.pop_back();
    command->Redo(*this);
    m_undo.push_back(std::move(command));
}

void CEditEx::TypeText(const QString& typed)
{
    if (typed.isEmpty())
        return;
    // The selection is read before anything changes, as applying a text clears it.
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = selectionEnd();
        auto deletion = std::make_unique<CDeleteSelectionCommand>(selectedText(), start, end, 2);
        auto insert = std::make_unique<CInsertTextCommand>(typed, start);
        auto command = std::make_unique<CReplaceSelectionCommand>(std::move(deletion), std::move(insert));
        command->Redo(*this);
        Record(std::move(command));
        return;
    }
    auto command = std::make_unique<CInsertTextCommand>(typed, cursorPosition());
    command->Redo(*this);
    Record(std::move(command));
}

void CEditEx::DeleteRange(int start, int end, int caretMode)
{
    // Covers the cases with nothing to delete, such as Ctrl+Backspace at the start of the text, so
    // no empty undo step is recorded.
    if (end <= start)
        return;
    auto command = std::make_unique<CDeleteSelectionCommand>(text().mid(start, end - start), start, end, caretMode);
    command->Redo(*this);
    Record(std::move(command));
}

void CEditEx::CutSelection()
{
    // Any echo mode but Normal hides the text, so it must not reach the clipboard.
    if (!hasSelectedText() || echoMode() != Normal)
        return;
    QApplication::clipboard()->setText(selectedText());
    DeleteRange(selectionStart(), selectionEnd(), 2);
}

void CEditEx::Paste()
{
    QString pasted = QApplication::clipboard()->text();
    // A one-line edit takes the first line of a pasted text, as the plain edit does.
    pasted = pasted.section(u'\n', 0, 0).remove(u'\r');
    // If the first line is empty, as with a copied text that starts with a line break, TypeText
    // returns at once and a selection stays in place.
    TypeText(pasted);
}

// Skips spaces to the left, then one run of a single class. In "foo, bar" it goes from 8 to 5
// (before "bar"), from 5 to 3 (before the comma) and from 3 to 0.
int CEditEx::PreviousWordStart(int from) const
{
    const QString value = text();
    int k = from;
    while (k > 0 && ClassOf(value[k - 1]) == CharClass::Space)
        --k;
    if (k == 0)
        return 0;
    const CharClass cls = ClassOf(value[k - 1]);
    while (k > 0 && ClassOf(value[k - 1]) == cls)
        --k;
    return k;
}

// Skips the rest of the run at `from`, then the spaces behind it, so deleting a word also takes
// the gap after it. In "foo, bar" it goes from 0 to 3 and from 3 to 5; from the space at 4 it only
// skips the gap, to 5.
int CEditEx::NextWordStart(int from) const
{
    const QString value = text();
    const int size = int(value.size());
    int k = from;
    if (k < size) {
        const CharClass cls = ClassOf(value[k]);
        while (k < size && ClassOf(value[k]) == cls && cls != CharClass::Space)
            ++k;
    }
    while (k < size && ClassOf(value[k]) == CharClass::Space)
        ++k;
    return k;
}

// Editing keys are caught here so that they go through the recorded commands. A case that breaks
// out of the switch falls through to the typing check at the end.
void CEditEx::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const int caret = cursorPosition();
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Z:
        if (ctrl && !shift) {
            Undo();
            return;
        }
        break;
    case Qt::Key_Y:
        if (ctrl) {
            Redo();
            return;
        }
        break;
    case Qt::Key_A:
        if (ctrl) {
            selectAll();
            return;
        }
        break;
    case Qt::Key_X:
        if (ctrl) {
            CutSelection();
            return;
        }
        break;
    case Qt::Key_V:
        if (ctrl) {
            Paste();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (shift && !ctrl) {
            Paste();
            return;
        }
        break;
    case Qt::Key_Backspace:
        // Alt+Backspace undoes and Alt+Shift+Backspace redoes. This is tested before the Ctrl and
        // selection cases, which would delete text.
        if ((mods & Qt::AltModifier) != 0) {
            shift ? Redo() : Undo();
            return;
        }
        if (ctrl && shift)
            DeleteRange(0, caret, 1);
        else if (ctrl)
            DeleteRange(PreviousWordStart(caret), caret, 1);
        else if (hasSelectedText())
            DeleteRange(selectionStart(), selectionEnd(), 2);
        else if (caret > 0) {
            // The character is read before Redo removes it. Position caret - 1 is its index, and
            // also where the caret ends up.
            auto command = std::make_unique<CDeleteCharacterCommand>(text()[caret - 1], caret - 1, true);
            command->Redo(*this);
            Record(std::move(command));
        }
        return;
    case Qt::Key_Delete:
        if (shift && !ctrl) {
            CutSelection();
            return;
        }
        if (ctrl && shift)
            DeleteRange(caret, int(text().size()), 0);
        else if (ctrl)
            DeleteRange(caret, NextWordStart(caret), 0);
        else if (hasSelectedText())
            DeleteRange(selectionStart(), selectionEnd(), 2);
        else if (caret < text().size()) {
            auto command = std::make_unique<CDeleteCharacterCommand>(text()[caret], caret, false);
            command->Redo(*this);
            Record(std::move(command));
        }
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Control characters such as Tab, Enter and Esc are not printable and go to the base class
    // with the navigation keys.
    if (!ctrl && !typed.isEmpty() && typed[0].isPrint()) {
        TypeText(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CEditEx::inputMethodEvent(QInputMethodEvent* event)
{
    // Only a plain commit is an insertion that TypeText can record. Composition in progress and
    // replacements of existing characters need the base class.
    if (!event->commitString().isEmpty() && event->replacementLength() == 0 && event->preeditString().isEmpty()) {
        TypeText(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

QMenu* CEditEx::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    auto add = [menu](const QString& text, const QString& shortcut, int id, bool enabled, auto slot) {
        // The shortcut is only shown, in the menu's right column after the tab; keyPressEvent does
        // the key handling.
        QAction* action = menu->addAction(text + u'\t' + shortcut);
        action->setObjectName(QString::number(id));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, slot);
        return action;
    };
    // The enabled states are taken once, when the menu is built, so a new menu is needed for each
    // opening.
    const bool writable = !isReadOnly();
    add(tr("撤消(&U)"), QStringLiteral("Ctrl+Z"), 772, writable && CanUndo(), [this] { Undo(); });
    add(tr("重做(&R)"), QStringLiteral("Ctrl+Y"), 57644, writable && CanRedo(), [this] { Redo(); });
    menu->addSeparator();
    add(tr("剪切(&T)"), QStringLiteral("Ctrl+X"), 768, writable && hasSelectedText(), [this] { CutSelection(); });
    add(tr("复制(&C)"), QStringLiteral("Ctrl+C"), 769, hasSelectedText(), [this] { copy(); });
    add(tr("粘贴(&P)"), QStringLiteral("Ctrl+V"), 770, writable && !QApplication::clipboard()->text().isEmpty(),
        [this] { Paste(); });
    add(tr("删除(&D)"), QStringLiteral("Del"), 771, writable && hasSelectedText(),
        [this] { DeleteRange(selectionStart(), selectionEnd(), 2); });
    menu->addSeparator();
    add(tr("全选(&A)"), QStringLiteral("Ctrl+A"), 177, !text().isEmpty(), [this] { selectAll(); });
    return menu;
}

void CEditEx::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // popup() returns at once, so the menu has to outlive this method and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
