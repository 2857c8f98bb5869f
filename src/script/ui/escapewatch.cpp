#include "script/ui/escapewatch.h"

#include "app/ui/processingstatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <ctime>

namespace
{

QEvent::Type PostedCommandType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

/// A command posted by CEscapeWatch::PostCommand; copied when it is kept for after a loop.
class PostedCommandEvent final : public QEvent
{
public:
    PostedCommandEvent(QObject* context, std::function<void()> command)
        : QEvent(PostedCommandType())
        , m_context(context)
        , m_command(std::move(command))
    {}
    PostedCommandEvent* clone() const override { return new PostedCommandEvent(*this); }

    void Run() const
    {
        if (!m_context.isNull() && m_command)
            m_command();
    }

private:
    PostedCommandEvent(const PostedCommandEvent&) = default;

    QPointer<QObject> m_context;
    std::function<void()> m_command;
};

/// The input a loop keeps for after it. Pointer motion and drags are left out (stale positions, and
/// a drop's data lives only as long as the drag), touch and tablet input too; a context menu
/// comes again from the mouse button that is kept.
bool IsKeptInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::Shortcut: // a menu command's key: the command runs after the loop
        return true;
    case QEvent::Close:
        // Only the desktop's close box: a window closed by the program's own code goes on closing.
        return event.spontaneous();
    default:
        return false;
    }
}

bool IsEscapeKey(const QEvent& event)
{
    return (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) &&
           static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

bool BelongsTo(const QObject* watched, const QWidget* window)
{
    if (watched->isWindowType())
        return watched == static_cast<const QObject*>(window->windowHandle());
    return watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == window;
}

/// Nanoseconds of the monotonic clock.
qint64 NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

CEscapeWatch::CEscapeWatch(QObject* parent)
    : QObject(parent)
    , m_deliverTimer(new QTimer(this))
{
    m_deliverTimer->setSingleShot(true);
    connect(m_deliverTimer, &QTimer::timeout, this, &CEscapeWatch::DeliverHeld);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    RestartClockStride(NowNs());
}

CEscapeWatch::~CEscapeWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool CEscapeWatch::IsDown()
{
    if (m_pressed || m_down)
        return true;
    // A loop over a million quick rows asks once per row: the clock is read only every few calls,
    // as many as take about kClockReadIntervalNs by the last reads, so the events still go
    // through about every kPumpIntervalMs. A slow item brings the stride back to one call.
    if (--m_callsUntilClock > 0)
        return false;
    const qint64 now = NowNs();
    const qint64 spent = now - m_clockReadNs;
    const qint64 stride =
        spent > 0 ? kClockReadIntervalNs * m_clockStride / spent : static_cast<qint64>(kMaxClockStride);
    m_clockStride = static_cast<int>(std::clamp<qint64>(stride, 1, kMaxClockStride));
    m_callsUntilClock = m_clockStride;
    m_clockReadNs = now;
    if (now >= m_pumpDueNs) {
        Pump(0);
        // The time the events took is no item's.
        m_clockReadNs = NowNs();
    }
    return m_pressed || m_down;
}

void CEscapeWatch::RestartClockStride(qint64 nowNs)
{
    m_clockStride = 1;
    m_callsUntilClock = 1;
    m_clockReadNs = nowNs;
    m_pumpDueNs = nowNs + kPumpIntervalMs * qint64(1000000);
}

void CEscapeWatch::WaitForRelease()
{
    QElapsedTimer waited;
    waited.start();
    while (m_down && waited.elapsed() < kReleaseWaitMs)
        Pump(20);
    m_down = false;
    m_pressed = false;
    // A loop lets events through only once it has run for a while: a short one ends before a
    // command queued ahead of it can run in its middle (and be refused because it runs). Its
    // items may take longer than the last loop's: the clock is read at every call at first.
    RestartClockStride(NowNs());
    // Handed on from the event loop, not from here: the loop's caller may still hold its locks.
    // Called at a loop's start, the timer fires inside the loop and leaves the input for its end.
    if (!m_held.empty() && !m_active)
        m_deliverTimer->start(0);
}

void CEscapeWatch::PostCommand(QObject* context, std::function<void()> command)
{
    QCoreApplication::postEvent(this, new PostedCommandEvent(context, std::move(command)));
}

bool CEscapeWatch::event(QEvent* event)
{
    if (event->type() != PostedCommandType())
        return QObject::event(event);
    // A command that comes due in the middle of a loop (it was queued before the loop began, as
    // the Ctrl+A after a click is queued behind the computation the click asks for) would run
    // while the loop holds the list and be refused: it waits with the input instead.
    if (m_active || (!m_held.empty() && !m_inDeliver)) {
        Hold(this, event);
        if (!m_active && !m_deliverTimer->isActive())
            m_deliverTimer->start(0);
        return true;
    }
    static_cast<const PostedCommandEvent*>(event)->Run();
    return true;
}

void CEscapeWatch::Pump(int waitMs)
{
    if (m_active || QCoreApplication::instance() == nullptr)
        return;
    m_active = true;
    m_modalAtPump = QApplication::activeModalWidget();
    if (waitMs > 0) {
        // Sleeps in the event dispatcher until an event comes, at the latest when the timer fires.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(waitMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    m_active = false;
    m_pumpDueNs = NowNs() + kPumpIntervalMs * qint64(1000000);
}

void CEscapeWatch::Hold(QObject* watched, const QEvent* event)
{
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone()), QApplication::activeModalWidget()});
}

void CEscapeWatch::DeliverHeld()
{
    // Inside a loop's pump, or while a kept event is being handed on (it may have started a loop or
    // opened a dialog): the end of that loop or the dialog's close comes back here.
    if (m_active || m_inDeliver)
        return;
    while (!m_held.empty()) {
        // A dialog opened since the input came gets the user's next input, not the kept one.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != m_held.front().modal) {
            m_deliverTimer->start(kPumpIntervalMs * 2);
            return;
        }
        const HeldInput input = std::move(m_held.front());
        m_held.pop_front();
        if (input.receiver.isNull())
            continue;
        m_inDeliver = true;
        QCoreApplication::sendEvent(input.receiver, input.event.get());
        m_inDeliver = false;
    }
}

bool CEscapeWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A kept event on its way, and the events its receivers make of it, pass.
    if (m_inDeliver && !m_active)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (type == QEvent::KeyPress) {
                m_down = true;
                m_pressed = true;
            } else if (!key->isAutoRepeat()) {
                m_down = false;
            }
        }
    } else if (type == QEvent::ApplicationDeactivate) {
        // A release that happens while another program has the focus never arrives.
        m_down = false;
    }
    if (!IsUserInputEvent(type) && type != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    if (m_active) {
        // Input must not start anything while a loop lets events through; only a dialog that opened
        // meanwhile (a message box of a timer) gets its input, or nobody could answer or close it.
        if (IsForNewDialog(watched))
            return QObject::eventFilter(watched, event);
        // The Escape that stops the loop is consumed; the rest waits for the loop's end.
        if (IsKeptInput(*event) && !IsEscapeKey(*event))
            Hold(watched, event);
        return true;
    }
    if (!m_held.empty() && IsKeptInput(*event)) {
        // Input after a loop queues behind what was kept during it, so that keys keep their order;
        // a dialog that opened since gets its own input at once.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != m_held.back().modal && BelongsTo(watched, modal))
            return QObject::eventFilter(watched, event);
        Hold(watched, event);
        if (!m_deliverTimer->isActive())
            m_deliverTimer->start(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CEscapeWatch::IsForNewDialog(const QObject* watched) const
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == m_modalAtPump)
        return false;
    // Input from the desktop reaches the dialog's window first, then its widgets.
    return BelongsTo(watched, modal);
}
