#pragma once

// Conversions between the stored colour form (0x00BBGGRR) and QColor, and the two colour steps
// that the theme derives its shades with. UI thread or any thread: these are plain functions.

#include "app/processglobals.h"

#include <QColor>

/// The colour of a stored 0x00BBGGRR value (the top byte is ignored).
inline QColor ColorFromRef(ColorRef colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

/// The stored 0x00BBGGRR form of a colour (alpha dropped).
inline ColorRef RefFromColor(const QColor& colour)
{
    return ColorRef(colour.red()) | (ColorRef(colour.green()) << 8) | (ColorRef(colour.blue()) << 16);
}

/// Each channel c becomes c + (255 − c) × x, truncated, for 0 < x ≤ 1; any other x keeps the colour.
ColorRef LightenColorRef(ColorRef colour, double x);
/// Each channel c becomes c − c × x, truncated, for 0 < x ≤ 1; any other x keeps the colour.
ColorRef DarkenColorRef(ColorRef colour, double x);
