#pragma once

#include "engine/criteria.h"

#include <QtGlobal>

/// The value one file time gets from the Change Timestamps settings, in seconds since 1970 UTC;
/// 0 means no change. NowWithOffset moves the current time backwards when negative is set.
qint64 ComputeNewTimestamp(qint64 currentTime, TimestampMode mode, qint64 fixedTime, qint64 otherTime, qint64 offset,
                           int negative, qint64 dateTaken);
