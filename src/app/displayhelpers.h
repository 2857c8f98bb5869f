#pragma once

// DPI sizes, colour arithmetic and the rectangle step that keeps a window on its screen. The
// DPI state lives in processglobals.h (g_ScreenDpi, g_DpiScaleX, ...); the start-up writes it
// once, everything here reads it. UI thread.

#include "app/processglobals.h"

#include <QRect>
#include <QString>

/// Sets the DPI state from the screen's logical dots per inch.
void InitDpi(int dpi);
/// Back to 96 DPI, scale 1.0; returns 1.0.
double ResetDpi();
int GetScreenDpi();
double GetDpiScale();
bool IsDpiScaled();

/// `size` unchanged below scale 1.5, size + size / 2 below 2.0, size × 2 from 2.0 on.
int DpiScaleSize(int size);
/// As DpiScaleSize with the steps at 1.25 (× 1.5) and 1.75 (× 2).
int DpiScaleSizeFrom125(int size);
/// Small icon size in pixels: 16 below scale 1.25, 20 below 1.5, 24 below 2.0, else 32.
int DpiScaleIconSize();
/// 32 below scale 1.5, else 48.
int DpiLargeIconSize();
/// `size` times the scale, truncated.
int ScaleByDpiX(int size);
int ScaleByDpiY(int size);
/// 16 points in pixels at the screen's DPI, and pixels back to points (rounded as MulDiv does).
int PointsToPixels16();
int PixelsToPoints(int pixels);
/// Scale 1.5 or more.
bool IsHighDpi();
/// Scale 1.5 or more, or the switch g_ForceHighDpiA (respectively g_ForceHighDpiB) set.
bool IsHighDpiOrForcedA();
bool IsHighDpiOrForcedB();
bool GetForceHighDpiA();
void SetForceHighDpiA(bool force);
bool GetForceHighDpiB();
void SetForceHighDpiB(bool force);
/// The desktop asked for high contrast at start-up (g_HighContrast); SetHighContrast sets it.
bool IsHighContrast();
void SetHighContrast();

/// Every channel c becomes c + (255 − c) × x (truncated) and the top byte 0, for 0 < x ≤ 1;
/// any other x gives the colour back unchanged.
ColorRef LightenColor(ColorRef colour, double x);
/// Every channel c becomes c − c × x (truncated) and the top byte 0, for 0 < x ≤ 1; any other x
/// gives the colour back unchanged.
ColorRef DarkenColor(ColorRef colour, double x);
/// Perceived brightness 0..1: 0.59 G + 0.3 R + 0.11 B over 255.
double ColorBrightness(ColorRef colour);

/// Moves `rect` into `bounds`: an edge beyond the top, left, bottom or right of `bounds` (tested
/// in that order against the rectangle as passed) moves it back by the difference, so a
/// rectangle larger than `bounds` is moved by both of its tests; the moved rectangle is then
/// clipped to `bounds` when the two overlap. False (and `rect` unchanged) when nothing moved.
bool KeepRectInRect(QRect& rect, const QRect& bounds);

/// `value` as a decimal text ("%d": a value above 2^31 − 1 shows negative, as it always has).
QString IntToText(quint32 value);
/// `text` without every part from '<' up to and including the next '>'; an unclosed '<' drops
/// the rest.
QString StripHtmlTags(const QString& text);
