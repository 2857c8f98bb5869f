#pragma once

#include <QObject>

#include <functional>

/// Schedules the recomputes of the new names through the event queue. Any number of requests made
/// before the queued run starts give one computation; a request made while a computation runs (the
/// computation lets events through) gives exactly one more computation after it ends, so the list
/// never keeps names made from criteria that have changed since. UI thread only.
class CRecomputeScheduler : public QObject
{
    Q_OBJECT
public:
    /// `compute` runs the computation; it may let events through, and requests may arrive then.
    explicit CRecomputeScheduler(std::function<void()> compute, QObject* parent = nullptr);

    /// Asks for one computation: queued when none is queued yet; while one runs, remembered so that
    /// exactly one more follows it.
    void Request();
    /// Runs the computation now, on the caller's stack (the queued request, if any, is taken in);
    /// while a computation already runs, only asks for one more.
    void RunNow();
    /// Forgets a queued request that has not run yet (a request made during a running computation
    /// is kept: it belongs to criteria the running one has not seen).
    void DropQueued();

    bool IsQueued() const { return m_queued; }
    bool IsRunning() const { return m_running; }
    /// How many computations have run (for the status and for tests).
    int RunCount() const { return m_runCount; }

private:
    void RunQueued();

    std::function<void()> m_compute;
    bool m_queued = false;
    bool m_running = false;
    bool m_again = false;
    /// Bumped by DropQueued(), so that a queued call made before it does nothing.
    quint64 m_generation = 0;
    int m_runCount = 0;
};
