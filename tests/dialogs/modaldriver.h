#pragma once

#include "controls/grabpicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

/// Drives the modal windows that open while a test runs code that execs them: each expected
/// window (a dialog by its objectName, or any message box) is handled in order once it is the
/// active modal window. Message box texts are recorded. Actions run from a fresh event, so a window
/// they open in turn is driven as well.
class ModalDriver
{
public:
    ModalDriver()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    /// The dialog named `id` opens: run `act` on it.
    void Dialog(const QString& id, std::function<void(QDialog*)> act) { m_steps.push_back({id, std::move(act), 0}); }
    /// A message box opens: record its text and press the button with id `answer`.
    void Box(int answer) { m_steps.push_back({QString(), nullptr, answer}); }

    QStringList boxTexts;
    bool Done() const { return m_steps.empty() && !m_busy; }

private:
    struct Step
    {
        QString id;
        std::function<void(QDialog*)> act;
        int answer;
    };

    void Poll()
    {
        if (m_steps.empty() || m_busy)
            return;
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || window == m_last)
            return;
        const Step& step = m_steps.front();
        auto* box = qobject_cast<QMessageBox*>(window);
        if (step.id.isEmpty() != (box != nullptr) || (!step.id.isEmpty() && window->objectName() != step.id))
            return;
        Step taken = m_steps.front();
        m_steps.pop_front();
        m_last = window;
        m_busy = true;
        QTimer::singleShot(0, [this, window = QPointer<QDialog>(window), taken] {
            m_busy = false;
            if (!window)
                return;
            if (auto* messageBox = qobject_cast<QMessageBox*>(window.data())) {
                boxTexts << messageBox->text();
                if (auto* button = messageBox->findChild<QAbstractButton*>(QString::number(taken.answer)))
                    button->click();
                else
                    messageBox->done(taken.answer);
                return;
            }
            taken.act(window);
        });
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    QPointer<QDialog> m_last;
    bool m_busy = false;
};

/// Clicks the child button `id` ("1" OK, "2" Cancel) of `window`.
inline void ClickButton(QWidget* window, const QString& id)
{
    if (auto* button = window->findChild<QAbstractButton*>(id))
        button->click();
}
