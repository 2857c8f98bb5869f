/*
 * Gives the check box a setter that takes a numeric state, and the in-place edit its own handling
 * of Escape and Tab. BeginEdit has to run once the initial text is in place, because Escape
 * restores what it stored.
 */
#include "theme/themedcontrols.h"

#include <QKeyEvent>

CCheckboxCustom::CCheckboxCustom(QWidget* parent)
    : QCheckBox(parent)
{}

CCheckboxCustom::CCheckboxCustom(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{}

void CCheckboxCustom::SetCheck(int state)
{
    setChecked(state == 1 || state == 2);
    update();
}

CEditDark::CEditDark(QWidget* parent)
    : QLineEdit(parent)
{}

void CEditDark::BeginEdit()
{
    m_startingText = text();
}

bool CEditDark::event(QEvent* event)
{
    // Tab would otherwise move the focus before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void CEditDark::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab) {
        if (event->key() == Qt::Key_Escape)
            setText(m_startingText);
        // The queued call emits the signal from the event loop after this handler has returned, so
        // a slot may delete the edit without pulling it away from under the running key event.
        QMetaObject::invokeMethod(this, &CEditDark::CancelEdit, Qt::QueuedConnection);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
