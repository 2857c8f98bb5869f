/*
 * Turns text into integers through ReadLeadingInteger; the 32-bit form clamps the 64-bit result,
 * so "3000000000" gives 2147483647 instead of wrapping to a negative number.
 */
#include "engine/engineutil.h"

#include "app/textfunctions.h"

#include <limits>

namespace EngineUtil
{
qint64 ToInt64(const QString& text)
{
    return ReadLeadingInteger(text);
}

int ToInt(const QString& text)
{
    const qint64 value = ToInt64(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace EngineUtil
