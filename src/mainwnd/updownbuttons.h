#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;

/// The up-down buttons beside a numeric edit: each press adds or takes one from the number in the
/// edit (read leniently, as the panels read numbers), kept inside the range. The edit's own change
/// notification then carries the new value on.
class CUpDownButtons : public QWidget
{
    Q_OBJECT
public:
    CUpDownButtons(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    /// Adds `steps` (negative: takes away) to the edit's number, kept inside the range.
    void Step(int steps);

private:
    QPointer<QLineEdit> m_buddy;
    int m_minimum;
    int m_maximum;
};
