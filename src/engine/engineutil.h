#pragma once

#include <QString>

// Small conversions the engine shares between its sources.
namespace EngineUtil
{
/// The C library's decimal reading of an edit text: leading white space skipped, an optional sign,
/// digits up to the first other character; a text that is not a number gives 0. Saturates at the
/// 32-bit range instead of overflowing.
int ToInt(const QString& text);

/// The same reading widened to 64 bits (saturating at the 64-bit range).
qint64 ToInt64(const QString& text);
} // namespace EngineUtil
