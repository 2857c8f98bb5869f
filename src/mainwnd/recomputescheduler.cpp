/*
 * Merges recompute requests with three flags and a generation number. Request() posts one queued
 * call, RunNow() cancels it and computes at once, and both lead to RunQueued(), the one place that
 * calls the computation. Whatever is asked during a run sets m_again, which RunQueued() turns into
 * a new queued request.
 */
#include "mainwnd/recomputescheduler.h"

#include <QMetaObject>

#include <utility>

CRecomputeScheduler::CRecomputeScheduler(std::function<void()> compute, QObject* parent)
    : QObject(parent)
    , m_compute(std::move(compute))
{}

void CRecomputeScheduler::Request()
{
    if (m_running) {
        m_again = true;
        return;
    }
    if (m_queued)
        return;
    m_queued = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation)
                RunQueued();
        },
        Qt::QueuedConnection);
}

void CRecomputeScheduler::RunNow()
{
    if (m_running) {
        m_again = true;
        return;
    }
    DropQueued();
    RunQueued();
}

void CRecomputeScheduler::DropQueued()
{
    if (!m_queued)
        return;
    m_queued = false;
    // The posted call itself stays in the event queue. Posted with generation 0, it finds 1 and
    // does nothing, while a later Request() captures 1 and runs.
    ++m_generation;
}

void CRecomputeScheduler::RunQueued()
{
    m_queued = false;
    // A computation that lets events through may see a queued call of its own; the running one
    // then only asks for one more.
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    m_again = false;
    ++m_runCount;
    if (m_compute)
        m_compute();
    m_running = false;
    if (m_again) {
        m_again = false;
        Request();
    }
}
