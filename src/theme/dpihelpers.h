#pragma once

// DPI helpers and the PNG loader. The process-wide scale (g_ScreenDpi, g_DpiScaleX) is the
// application core's; these work with an explicit DPI. UI thread only.

#include "app/processglobals.h"

#include <QFont>
#include <QImage>
#include <QString>

class QWidget;

/// The DPI of the screen that shows `window` (its logical dots per inch, rounded); the
/// process-wide screen DPI without a window or screen.
int GetWindowDpi(const QWidget* window);
/// value × dpi / 96, rounded as the desktop's multiply-divide rounds (half away from zero).
int ScaleByDpi(int value, int dpi);
/// value × 96 / dpi, rounded the same way.
int UnscaleByDpi(int value, int dpi);
/// The font height of `points` at `dpi` as a negative pixel count (the character height).
int FontHeightFromPoints(int points, int dpi);
/// a × b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

/// Which desktop font GetNonClientFont gives.
enum class NonClientFont
{
    Menu,
    Status,
    Caption = 3,
    SmallCaption = 4,
    Message = 5,
};
/// The desktop's font of that kind.
QFont GetNonClientFont(NonClientFont kind);

/// The PNG (or any image Qt reads) at `path`, composed over `background` (0x00BBGGRR) into an
/// opaque image; a null image when the file is missing or not a picture. `path` is any name the
/// file system holds (UTF-8 on disk), or a resource path.
QImage LoadPngImage(ColorRef background, const QString& path);
