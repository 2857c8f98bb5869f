/*
 * Lightens or darkens a colour by moving each 8-bit channel the fraction x of its way to 255 or 0,
 * rounding down.
 */
#include "theme/themecolours.h"

namespace
{

template <typename Step>
ColorRef EachChannel(ColorRef colour, double x, Step step)
{
    // The negated test also catches NaN, so a fraction outside the range leaves the colour as it
    // was.
    if (!(x > 0.0 && x <= 1.0))
        return colour;
    ColorRef result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = int((colour >> shift) & 0xFF);
        result |= ColorRef(step(c)) << shift;
    }
    return result;
}

} // namespace

ColorRef LightenColorRef(ColorRef colour, double x)
{
    return EachChannel(colour, x, [x](int c) { return int(c + (255 - c) * x); });
}

ColorRef DarkenColorRef(ColorRef colour, double x)
{
    return EachChannel(colour, x, [x](int c) { return int(c - c * x); });
}
