/*
 * Converts lengths and font sizes between 96 DPI units and a given DPI, all through MulDiv so that
 * they round alike, and supplies fonts by kind and pictures flattened onto a background.
 */
#include "theme/dpihelpers.h"

#include "theme/themecolours.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The 64-bit product cannot overflow for two ints. Half the divisor is added to the magnitude
    // and the sign put back afterwards, so 2 × 120 / 96 = 2.5 gives 3 and -2 gives -3.
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return int(negative ? -magnitude : magnitude);
}

int GetWindowDpi(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return g_ScreenDpi;
    return int(std::lround(screen->logicalDotsPerInchX()));
}

int ScaleByDpi(int value, int dpi)
{
    return MulDiv(value, dpi, 96);
}

int UnscaleByDpi(int value, int dpi)
{
    return MulDiv(value, 96, dpi);
}

int FontHeightFromPoints(int points, int dpi)
{
    // Nine points at 96 DPI are 9 × 96 / 72 = 12 pixels, returned as -12.
    return -MulDiv(points, dpi, 72);
}

QFont GetNonClientFont(NonClientFont kind)
{
    switch (kind) {
    case NonClientFont::Menu:
        // Qt returns the font registered for that class name, or the application's default font
        // when there is none.
        return QApplication::font("QMenu");
    case NonClientFont::Status:
        return QApplication::font("QStatusBar");
    case NonClientFont::Caption:
    case NonClientFont::SmallCaption:
        return QApplication::font("QMdiSubWindowTitleBar");
    case NonClientFont::Message:
        break;
    }
    return QApplication::font("QMessageBox");
}

QImage LoadPngImage(ColorRef background, const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage composed(picture.size(), QImage::Format_RGB32);
    composed.fill(ColorFromRef(background));
    QPainter painter(&composed);
    // Transparent pixels let the fill show through, and the RGB32 format leaves no alpha in the
    // result.
    painter.drawImage(0, 0, picture);
    return composed;
}
