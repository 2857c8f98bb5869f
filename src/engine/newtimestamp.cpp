#include "engine/newtimestamp.h"
#include "toolkit/timeutilities.h"

qint64 ComputeNewTimestamp(qint64 currentTime, int mode, qint64 fixedTime, qint64 otherTime, qint64 offset,
                           int negative, qint64 dateTaken)
{
    switch (mode) {
    case 1:
        return CTimeUtilities::GetCurrentUnixTime();
    case 2:
        return otherTime;
    case 3:
        return dateTaken;
    case 4:
        return fixedTime;
    case 5:
        return negative != 0 ? currentTime - offset : currentTime + offset;
    default:
        return 0;
    }
}
