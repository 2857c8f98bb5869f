#pragma once

// What the two windows of the start-up benchmark share: the moment a window has been painted for
// the first time is written to standard output, and the process ends there.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

/// Watches every event of the application for the first paint of a window that inherits
/// `className`; once that paint is done, writes "shown" and ends the process at once.
class CFirstPaintWatch final : public QObject
{
public:
    explicit CFirstPaintWatch(const char* className)
        : m_className(className)
    {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->inherits(m_className)) {
            m_seen = true;
            // After the paint of every widget of the window and the flush of its backing store.
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    const char* m_className;
    bool m_seen = false;
};
