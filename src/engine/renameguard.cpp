/*
 * Keeps one shared flag set during the successful guard's lifetime.
 */
#include "engine/renameguard.h"

namespace
{
bool g_RenameBusy = false;
} // namespace

RenameBusyGuard::RenameBusyGuard()
    : m_entered(!g_RenameBusy)
{
    if (m_entered)
        g_RenameBusy = true;
}

RenameBusyGuard::~RenameBusyGuard()
{
    // A refused nested guard must not clear the outer one's flag.
    if (m_entered)
        g_RenameBusy = false;
}
