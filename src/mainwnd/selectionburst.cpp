#include "mainwnd/selectionburst.h"

#include "mainwnd/windowtr.h"

#include <QTimer>

CSelectionBurst::CSelectionBurst(std::function<void(const QString&)> showStatus, std::function<void()> settled,
                                 QObject* parent)
    : QObject(parent)
    , m_showStatus(std::move(showStatus))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this, settled = std::move(settled)] {
        Forget();
        settled();
    });
}

void CSelectionBurst::Note()
{
    // The burst ends when the timer fires; changes that keep coming for half a second before it
    // could (a long selection holds the window) say so in the status bar.
    if (!m_clock.isValid()) {
        m_clock.start();
    } else if (!m_textShown && m_clock.elapsed() > 500) {
        m_showStatus(MainWindow::Tr("Selecting items(s)... press ESC to cancel."));
        m_textShown = true;
    }
    if (!m_timer->isActive())
        m_timer->start();
}

void CSelectionBurst::Forget()
{
    m_clock.invalidate();
    m_textShown = false;
}
