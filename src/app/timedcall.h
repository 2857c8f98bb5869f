#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

/// Runs `work` on a thread of its own and waits for it at most `timeoutMs`; returns its result, or
/// `fallback` when it did not end in time. For the first `quietMs` the caller just waits: work that
/// ends that soon (the usual case) never lets other events in. After that the event loop runs while
/// it waits, so the window stays responsive. Work that overruns is left to finish on its own thread
/// (a call blocked on a dead network mount cannot be interrupted) and its late result is dropped; it
/// must therefore own everything it uses. Call it on a thread with an event loop (the UI thread).
template <typename Result, typename Work>
Result RunWithTimeout(Work work, int timeoutMs, Result fallback, int quietMs = 0)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable finished;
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
        shared->finished.notify_all();
        if (shared->loop)
            QMetaObject::invokeMethod(shared->loop.data(), "quit", Qt::QueuedConnection);
    }).detach();
    QElapsedTimer clock;
    clock.start();
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        const int quiet = std::clamp(quietMs, 0, timeoutMs);
        shared->finished.wait_for(lock, std::chrono::milliseconds(quiet), [&shared] { return shared->done; });
        if (!shared->done) {
            QTimer::singleShot(std::max(0, timeoutMs - static_cast<int>(clock.elapsed())), &loop, &QEventLoop::quit);
            lock.unlock();
            loop.exec();
        }
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->loop = nullptr;
    return shared->done ? shared->result : fallback;
}
