#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTimer;

/// Gathers the selection changes of a burst (a drag over the rows, Shift+End, a long selection that
/// holds the window) into one settling call 100 ms after the first of them. Changes that keep coming
/// for half a second before it could say in the status bar that items are being selected. A child
/// of `parent`. UI thread only.
class CSelectionBurst final : public QObject
{
public:
    /// `showStatus` writes the status text; `settled` runs once per burst, at its end.
    CSelectionBurst(std::function<void(const QString& text)> showStatus, std::function<void()> settled,
                    QObject* parent);

    /// One selection change of a burst.
    void Note();
    /// The burst is given up: the next change starts a new one.
    void Forget();

private:
    std::function<void(const QString&)> m_showStatus;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    bool m_textShown = false;
};
