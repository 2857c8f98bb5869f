#pragma once

// Conversions between the stored colour form (0x00BBGGRR) and QColor; the colour steps that the
// theme derives its shades with (LightenColor, DarkenColor) are the application core's.

#include "app/displayhelpers.h"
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
