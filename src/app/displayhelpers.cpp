/*
 * Derives sizes from process-wide display state (screen DPI, scale factors, high contrast and two
 * override flags) and adds small helpers for colours, rectangles and text. InitDpi sets the DPI,
 * both factors and the scaled flag together, so that the scaling functions agree with each other.
 * The colour, rectangle and text helpers use none of that state.
 */
#include "app/displayhelpers.h"

#include <cmath>

namespace
{

/// MulDiv: a × b / c rounded half away from zero; -1 for c = 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in double and so cannot overflow an int. MulDiv(16, 120, 72) is 26.67
    // and gives 27.
    return int(std::lround(double(a) * double(b) / double(c)));
}

quint32 Channel(ColorRef colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

/// Applies `change` to the red, green and blue channels (truncating), clearing the top byte, for
/// a fraction 0 < x <= 1; any other fraction gives the colour back unchanged.
template <typename Change>
ColorRef MapChannels(ColorRef colour, double x, Change change)
{
    // Written as a negation so that NaN is refused too.
    if (!(x > 0.0 && x <= 1.0))
        return colour;
    ColorRef result = 0;
    for (int shift : {0, 8, 16})
        result |= quint32(change(Channel(colour, shift))) << shift;
    return result;
}

} // namespace

void InitDpi(int dpi)
{
    g_ScreenDpi = dpi;
    g_DpiScaleX = g_DpiScaleY = dpi / 96.0;
    g_DpiScaled = dpi != 96;
}

double ResetDpi()
{
    InitDpi(96);
    return 1.0;
}

int GetScreenDpi()
{
    return g_ScreenDpi;
}

double GetDpiScale()
{
    return g_DpiScaleX;
}

bool IsDpiScaled()
{
    return g_DpiScaled;
}

int DpiScaleSize(int size)
{
    // Goes in steps, not by the exact factor: 15 stays 15 below 1.5, becomes 22 from there (the
    // half is truncated) and 30 from 2.0 on, even at 3.0.
    if (g_DpiScaleX < 1.5)
        return size;
    return g_DpiScaleX < 2.0 ? size + size / 2 : size * 2;
}

int DpiScaleSizeFrom125(int size)
{
    if (g_DpiScaleX < 1.25)
        return size;
    return g_DpiScaleX < 1.75 ? size + size / 2 : size * 2;
}

int DpiScaleIconSize()
{
    if (g_DpiScaleX < 1.25)
        return 16;
    if (g_DpiScaleX < 1.5)
        return 20;
    return g_DpiScaleX < 2.0 ? 24 : 32;
}

int DpiLargeIconSize()
{
    return g_DpiScaleX < 1.5 ? 32 : 48;
}

int ScaleByDpiX(int size)
{
    // Truncates toward zero: 15 at a factor of 1.25 is 18.75 and gives 18.
    return int(size * g_DpiScaleX);
}

int ScaleByDpiY(int size)
{
    return int(size * g_DpiScaleY);
}

int PointsToPixels16()
{
    return MulDiv(16, g_ScreenDpi, 72);
}

int PixelsToPoints(int pixels)
{
    return MulDiv(pixels, 72, g_ScreenDpi);
}

bool IsHighDpi()
{
    return g_DpiScaleX >= 1.5;
}

bool IsHighDpiOrForcedA()
{
    return IsHighDpi() || g_ForceHighDpiA;
}

bool IsHighDpiOrForcedB()
{
    return IsHighDpi() || g_ForceHighDpiB;
}

bool GetForceHighDpiA()
{
    return g_ForceHighDpiA;
}

void SetForceHighDpiA(bool force)
{
    g_ForceHighDpiA = force;
}

bool GetForceHighDpiB()
{
    return g_ForceHighDpiB;
}

void SetForceHighDpiB(bool force)
{
    g_ForceHighDpiB = force;
}

bool IsHighContrast()
{
    return g_HighContrast;
}

void SetHighContrast()
{
    g_HighContrast = true;
}

ColorRef LightenColor(ColorRef colour, double x)
{
    // Moves each channel the fraction x of its way to 255: 100 at 0.5 becomes 177.5, kept as 177.
    return MapChannels(colour, x, [x](quint32 c) { return (255 - c) * x + c; });
}

ColorRef DarkenColor(ColorRef colour, double x)
{
    return MapChannels(colour, x, [x](quint32 c) { return c - c * x; });
}

double ColorBrightness(ColorRef colour)
{
    // The weights add up to 1, so black gives 0 and white 1; red sits in the lowest byte, and
    // 0x0000FF gives 0.3.
    return 0.59 * Channel(colour, 8) / 255.0 + 0.3 * Channel(colour, 0) / 255.0 + 0.11 * Channel(colour, 16) / 255.0;
}

bool KeepRectInRect(QRect& rect, const QRect& bounds)
{
    // Edges as right- and bottom-exclusive numbers, the way the two rectangles are compared.
    const int left = rect.x(), top = rect.y(), right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    const int boundRight = bounds.x() + bounds.width(), boundBottom = bounds.y() + bounds.height();
    // The shifts are all computed from the original edges and add up. Within 0 to 100, a rectangle
    // from -10 to 140 moves by 10 and then by -40; the intersection cuts the resulting -40 to 110
    // down to 0 to 100.
    QRect moved = rect;
    bool changed = false;
    if (top < bounds.y()) {
        moved.translate(0, bounds.y() - top);
        changed = true;
    }
    if (left < bounds.x()) {
        moved.translate(bounds.x() - left, 0);
        changed = true;
    }
    if (bottom > boundBottom) {
        moved.translate(0, boundBottom - bottom);
        changed = true;
    }
    if (right > boundRight) {
        moved.translate(boundRight - right, 0);
        changed = true;
    }
    if (!changed)
        return false;
    const QRect clipped = moved.intersected(bounds);
    // An empty intersection, as with empty bounds, keeps the moved rectangle and its size.
    rect = clipped.isEmpty() ? moved : clipped;
    return true;
}

QString IntToText(quint32 value)
{
    // Read as signed, so 4294967295 gives "-1".
    return QString::number(qint32(value));
}

QString StripHtmlTags(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // A "<" that is never closed drops the rest of the text: "1 < 2" leaves "1 ". Entities are not
    // decoded.
    bool inTag = false;
    for (const QChar c : text) {
        if (inTag) {
            if (c == u'>')
                inTag = false;
        } else if (c == u'<') {
            inTag = true;
        } else {
            result.append(c);
        }
    }
    return result;
}
