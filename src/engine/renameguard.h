#pragma once

/// The process-wide guard of the list-wide operations (recompute, clear unselected rows, show only
/// affected rows, random order). They pump messages while they run, so a nested entry on the UI
/// thread must return at once instead of waiting: the guard is a flag taken with a try, never a lock
/// waited for. UI thread only.
class RenameBusyGuard
{
public:
    RenameBusyGuard();
    ~RenameBusyGuard();
    RenameBusyGuard(const RenameBusyGuard&) = delete;
    RenameBusyGuard& operator=(const RenameBusyGuard&) = delete;

    /// True when this guard took the flag; false when another operation holds it.
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};
