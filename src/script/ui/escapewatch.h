#pragma once

#include "engine/engineinterfaces.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QTimer;

/// The Escape key as the long loops of the UI thread watch it. There is no global key state to poll
/// here (none at all under Wayland), so the watch reads key events: it is an application-wide event
/// filter that notes every press and release of Escape, and while a loop asks it (IsDown,
/// WaitForRelease) it lets the waiting events through for a moment. The user's input that comes
/// meanwhile does not reach the windows in the middle of the loop (a click or a key must not start
/// another command then) but is kept and handed on, in its order, once the loop has ended: keys
/// typed into an edit while the names are computed all arrive, and a window closed meanwhile closes
/// afterwards. Only the Escape that stops a loop is consumed (Escape never closes the main window).
/// Pointer motion, drags, touch and tablet input during a loop are dropped: they are no lasting
/// intent. Paint events, timers and queued calls pass. A script that runs on the UI thread asks the
/// same watch (InstallScriptEscapeProbe), so the input that comes while it runs is kept the same way.
/// A command that a key posts (PostCommand) is kept the same way when it comes due in the middle of a
/// loop or behind kept input: it acts after the input the user gave before it, never inside a loop
/// that would refuse it. UI thread only.
class CEscapeWatch final : public QObject, public ICancelSource
{
    Q_OBJECT

public:
    /// Installs itself on the application (when there is one) for its own lifetime.
    explicit CEscapeWatch(QObject* parent = nullptr);
    ~CEscapeWatch() override;

    /// True when Escape is down now or was pressed since the last WaitForRelease. Lets the waiting
    /// events through every kPumpIntervalMs (counted from the loop's start), so a loop may ask once
    /// per item.
    bool IsDown() override;
    /// Waits until Escape is up (a press still held when a loop starts, or the press that stopped
    /// one), at most kReleaseWaitMs: a release that never arrives (the key went up in another
    /// program) cannot hang the window. Forgets the presses seen so far, and hands on the input kept
    /// so far once control is back in an event loop.
    void WaitForRelease() override;

    /// Runs `command` from the event loop, after the events queued so far, as a key's menu command
    /// runs. One that comes due while a loop lets events through, or while kept input waits, is kept
    /// behind that input and runs in its order once the loop has ended. Nothing runs when `context`
    /// is gone by then.
    void PostCommand(QObject* context, std::function<void()> command);

    /// How many input events and posted commands wait to be handed on.
    int HeldInputCount() const { return static_cast<int>(m_held.size()); }
    /// True while the user's input goes to the watch instead of the windows: a loop lets events
    /// through, or kept input still waits to be handed on (later input queues behind it). Another
    /// application-wide filter that acts on input (the window's keys) leaves it to the watch then,
    /// whichever of the two was installed first.
    bool HoldsInput() const { return m_active || (!m_held.empty() && !m_inDeliver); }

    static constexpr int kPumpIntervalMs = 25;
    /// IsDown reads the clock about this often (ns) while a loop's items are quick, and at every
    /// call once an item takes longer.
    static constexpr qint64 kClockReadIntervalNs = 200'000;
    static constexpr int kMaxClockStride = 64;
    static constexpr int kReleaseWaitMs = 3000;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldInput
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        QPointer<QWidget> modal; // the modal window when the input came
    };

    void Pump(int waitMs);
    /// Whether `watched` is (a part of) a modal dialog opened while the events were let through.
    bool IsForNewDialog(const QObject* watched) const;
    /// Keeps a copy of `event` for `watched`, to be handed on after the loop.
    void Hold(QObject* watched, const QEvent* event);
    /// Hands the kept input on, oldest first, while no loop runs and no modal dialog stands in the way.
    void DeliverHeld();

    /// Restarts the count of calls between two clock reads, as for a new loop.
    void RestartClockStride(qint64 nowNs);

    qint64 m_pumpDueNs = 0;          // when IsDown next lets the events through (NowNs)
    int m_clockStride = 1;           // IsDown calls between two clock reads
    int m_callsUntilClock = 1;       // IsDown calls until the next clock read
    qint64 m_clockReadNs = 0;        // when the clock was last read (NowNs)
    bool m_active = false;           // inside Pump: user input is held back
    QPointer<QWidget> m_modalAtPump; // the modal window when Pump began
    bool m_down = false;             // Escape is down, as the events tell
    bool m_pressed = false;          // Escape was pressed since the last WaitForRelease
    std::deque<HeldInput> m_held;    // input that came during a loop, in its order
    bool m_inDeliver = false;        // a kept event is being handed on
    QTimer* m_deliverTimer = nullptr;
};
