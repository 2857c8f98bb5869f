#pragma once

#include <QString>

#include <chrono>
#include <memory>

/// A named semaphore (count 1 of 1) shared by every process of the program, with a wait that
/// gives up after a time. The semaphore is a QSystemSemaphore: the system gives a count back
/// when a process that held it dies, so a crashed holder never blocks anyone. A holder that
/// hangs does; a wait then fails after its time-out instead of blocking the caller. One object
/// per key and process; UI thread (the object itself is not meant for concurrent callers).
class CTimedSemaphore
{
public:
    /// Opens the semaphore `key`, creating it with the count 1 when it does not exist yet.
    explicit CTimedSemaphore(const QString& key);
    ~CTimedSemaphore();
    CTimedSemaphore(const CTimedSemaphore&) = delete;
    CTimedSemaphore& operator=(const CTimedSemaphore&) = delete;

    /// Takes the count, waiting at most `timeout`. False when the time ran out or the system
    /// refused; the count is then not held. While an earlier wait that gave up is still
    /// pending, a new wait fails at once unless that one finishes within `timeout`.
    [[nodiscard]] bool Acquire(std::chrono::milliseconds timeout);
    /// Gives back the count taken by a successful Acquire().
    void Release();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
