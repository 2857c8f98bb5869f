/*
 * Steps the number in a line edit from two stacked arrow buttons; Step keeps no value of its own
 * but rereads the edit's text each time.
 */
#include "mainwnd/updownbuttons.h"

#include "engine/engineutil.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CUpDownButtons::CUpDownButtons(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_buddy(buddy)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int direction : {1, -1}) {
        auto* button = new QToolButton(this);
        button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFixedSize(14, 10);
        // A click leaves the keyboard focus where it was, such as in the edit.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, direction] { Step(direction); });
        layout->addWidget(button);
    }
}

void CUpDownButtons::Step(int steps)
{
    if (!m_buddy)
        return;
    // Widened before adding, so a step past the largest int cannot overflow.
    const qint64 value = qint64(EngineUtil::ToInt(m_buddy->text())) + steps;
    // With a range of 1 to 9, a typed 50 stepped down gives 49, stored as 9. setText emits
    // textChanged, not textEdited.
    m_buddy->setText(QString::number(std::clamp<qint64>(value, m_minimum, m_maximum)));
}
