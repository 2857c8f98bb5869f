#pragma once

#include "session/renamesession.h"

/// Holds a session in `busy` for a scope, entered the way the program enters it: a listing by its
/// start and end, a recompute or a run by TryBegin and End.
class HeldBusy
{
public:
    HeldBusy(CRenameSession& session, SessionBusy busy)
        : m_session(session)
        , m_busy(busy)
    {
        if (busy == SessionBusy::Listing)
            session.ListingStarted();
        else
            m_entered = session.TryBegin(busy);
    }
    ~HeldBusy()
    {
        if (m_busy == SessionBusy::Listing)
            m_session.ListingEnded();
        else if (m_entered)
            m_session.End(m_busy);
    }
    HeldBusy(const HeldBusy&) = delete;
    HeldBusy& operator=(const HeldBusy&) = delete;
    bool Entered() const { return m_busy == SessionBusy::Listing || m_entered; }

private:
    CRenameSession& m_session;
    SessionBusy m_busy;
    bool m_entered = false;
};
