/*
 * Picks one file time by mode from candidates the caller supplies; only the Now mode reads the
 * clock.
 */
#include "engine/newtimestamp.h"
#include "toolkit/timeutilities.h"

qint64 ComputeNewTimestamp(qint64 currentTime, TimestampMode mode, qint64 fixedTime, qint64 otherTime, qint64 offset,
                           int negative, qint64 dateTaken)
{
    switch (mode) {
    case TimestampMode::Now:
        return CTimeUtilities::GetCurrentUnixTime();
    case TimestampMode::CopyOther:
        return otherTime;
    case TimestampMode::DateTaken:
        return dateTaken;
    case TimestampMode::Fixed:
        return fixedTime;
    case TimestampMode::NowWithOffset:
        // The base is the passed currentTime, not the clock: 1000 with offset 60 gives 940 when
        // negative is nonzero, else 1060.
        return negative != 0 ? currentTime - offset : currentTime + offset;
    default:
        return 0;
    }
}
