#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <mutex>
#include <thread>

/// Runs `work` on a thread of its own and waits for it at most `timeoutMs` with the event loop
/// running, so the window stays responsive; returns its result, or `fallback` when it did not end
/// in time. Work that overruns is left to finish on its own thread (a call blocked on a dead network
/// mount cannot be interrupted) and its late result is dropped; it must therefore own everything it
/// uses. Call it on a thread with an event loop (the UI thread).
template <typename Result, typename Work>
Result RunWithTimeout(Work work, int timeoutMs, Result fallback)
{
    struct Shared
    {
        std::mutex mutex;
        bool done = false;
        Result result{};
        QPointer<QEventLoop> loop;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->loop = &loop;
    std::thread([shared, work = std::move(work)] {
        Result result = work();
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(result);
        shared->done = true;
        if (shared->loop)
            QMetaObject::invokeMethod(shared->loop.data(), "quit", Qt::QueuedConnection);
    }).detach();
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (!shared->done) {
            lock.unlock();
            loop.exec();
        }
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->loop = nullptr;
    return shared->done ? shared->result : fallback;
}
