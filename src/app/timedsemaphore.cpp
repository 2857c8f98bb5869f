#include "app/timedsemaphore.h"

#include <QSystemSemaphore>

#include <condition_variable>
#include <mutex>
#include <thread>

// QSystemSemaphore has no timed acquire. The wait therefore runs on a short-lived thread while
// the caller waits on a condition variable with a deadline. When the caller gives up, the
// thread keeps waiting; once it gets the count it gives it back at once, so an abandoned wait
// never keeps the semaphore. At most one such thread exists per object, so the QSystemSemaphore
// is never used by two threads at a time.
struct CTimedSemaphore::Shared
{
    explicit Shared(const QString& key)
        : semaphore(key, 1, QSystemSemaphore::Open)
    {}

    QSystemSemaphore semaphore;
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false; ///< a waiting thread exists
    bool abandoned = false;
    bool done = false;
    bool granted = false;
};

CTimedSemaphore::CTimedSemaphore(const QString& key)
    : m_shared(std::make_shared<Shared>(key))
{}

CTimedSemaphore::~CTimedSemaphore() = default;

bool CTimedSemaphore::Acquire(std::chrono::milliseconds timeout)
{
    Shared& s = *m_shared;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(s.mutex);
    if (!s.changed.wait_until(lock, deadline, [&s] { return !s.waiting; }))
        return false;
    s.waiting = true;
    s.abandoned = false;
    s.done = false;
    s.granted = false;
    std::thread([shared = m_shared] {
        const bool ok = shared->semaphore.acquire();
        std::lock_guard guard(shared->mutex);
        if (shared->abandoned) {
            if (ok)
                shared->semaphore.release();
        } else {
            shared->done = true;
            shared->granted = ok;
        }
        shared->waiting = false;
        shared->changed.notify_all();
    }).detach();
    if (!s.changed.wait_until(lock, deadline, [&s] { return s.done; })) {
        s.abandoned = true;
        return false;
    }
    return s.granted;
}

void CTimedSemaphore::Release()
{
    m_shared->semaphore.release();
}
