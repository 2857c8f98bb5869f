/*
 * Keeps characters outside a set (or, in refuse mode, inside it) from entering a line edit.
 * Typing, pasting, dropping and input methods have their own handlers, which all rely on
 * IsTextAllowed to test a text character by character. A refused text is dropped whole, not
 * stripped; only FilterText strips or replaces, and no handler here uses it. An empty set switches
 * the tests off, and the edit then behaves like its base class.
 */
#include "controls/maskedit.h"

#include "app/localefuncs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

CMaskEdit::CMaskEdit(QWidget* parent)
    : QLineEdit(parent)
{}

void CMaskEdit::SetMask(const QString& set)
{
    m_set = set;
    // The mode flags go with the set, so SetMode has to be called after SetMask, not before it.
    m_flags = 0;
}

QString CMaskEdit::DecimalSeparator() const
{
    return GetDecimalSeparator();
}

bool CMaskEdit::IsCharAllowed(QChar c) const
{
    if (m_set.isEmpty())
        return true;
    if (m_flags & kRefuseSet)
        return !m_set.contains(c);
    return m_set.contains(c);
}

bool CMaskEdit::IsTextAllowed(const QString& text) const
{
    if (m_set.isEmpty() || text.isEmpty())
        return true;
    return std::all_of(text.begin(), text.end(), [this](QChar c) { return IsCharAllowed(c); });
}

QString CMaskEdit::FilterText(const QString& text, QChar replacement) const
{
    if (m_set.isEmpty())
        return text;
    QString out;
    for (const QChar c : text) {
        if (IsCharAllowed(c))
            out += c;
        else if (!replacement.isNull())
            out += replacement;
    }
    return out;
}

bool CMaskEdit::SetWindowText(const QString& text)
{
    if (!IsTextAllowed(text))
        return false;
    setText(text);
    return true;
}

void CMaskEdit::Paste()
{
    if (isReadOnly())
        return;
    const QString text = QApplication::clipboard()->text();
    if (m_set.isEmpty() || text.isEmpty()) {
        paste();
        return;
    }
    const QString trimmed = text.trimmed();
    if (!IsTextAllowed(trimmed))
        return;
    // Blanks around a copied number must not slip into a field that refuses them.
    insert(IsTextAllowed(text) ? text : trimmed);
}

void CMaskEdit::keyPressEvent(QKeyEvent* event)
{
    // The paste shortcut has to be caught before the test for control keys below, which would hand
    // it to the base class and its unfiltered paste.
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    const QString text = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Editing and navigation keys, and shortcuts such as copy and cut, pass untested.
    if (m_set.isEmpty() || text.isEmpty() || control || !text.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString typed = text;
    // The test further down sees the replaced character: with the separator "," the "." key types
    // ",", so the set must hold "," and need not hold ".".
    if ((m_flags & kDecimalKey) && text == u".") {
        const QString separator = DecimalSeparator();
        if (separator.isEmpty()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        typed = separator.left(1);
    }
    if (!IsTextAllowed(typed)) {
        // Accepting the refused key keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    if (typed == text)
        QLineEdit::keyPressEvent(event);
    else {
        // The key code is 0, so the base class goes by the replaced text and not by the key that
        // was pressed.
        QKeyEvent replaced(event->type(), 0, event->modifiers(), typed, event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&replaced);
    }
}

void CMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's paste goes through the same test as Ctrl+V.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Without this the base class's own paste would run as well and insert the text untested.
        paste->disconnect();
        connect(paste, &QAction::triggered, this, &CMaskEdit::Paste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CMaskEdit::dropEvent(QDropEvent* event)
{
    if (!m_set.isEmpty() && event->mimeData()->hasText() && !IsTextAllowed(event->mimeData()->text().trimmed())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void CMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection; it is held to the set like any paste.
    if (event->button() == Qt::MiddleButton && !m_set.isEmpty()) {
        const QString text = QApplication::clipboard()->text(QClipboard::Selection).trimmed();
        if (!IsTextAllowed(text)) {
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!IsTextAllowed(event->commitString())) {
        // An empty event still reaches the base class, so that a composition in progress is
        // cleared without committing anything.
        QInputMethodEvent empty;
        QLineEdit::inputMethodEvent(&empty);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
