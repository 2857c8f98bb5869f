#pragma once

#include <QtGlobal>

/// The value one file time gets from the Change Timestamps settings, in seconds since 1970 UTC;
/// 0 means no change. Modes: 1 the current time, 2 the other time, 3 the date taken, 4 the fixed
/// time, 5 the current time moved by the offset (backwards when negative is set).
qint64 ComputeNewTimestamp(qint64 currentTime, int mode, qint64 fixedTime, qint64 otherTime, qint64 offset,
                           int negative, qint64 dateTaken);
