#pragma once

#include "app/processglobals.h"
#include "theme/skin.h"
#include "theme/themecolours.h"
#include "theme/thememanager.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

/// Every theme test starts from the light theme with the skin's defaults and the program's style
/// installed, and leaves the light theme behind.
class ThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProcessGlobals();
        GetSkin().Clear();
        GetSkin().LoadDefaults();
        ApplyThemeGlobals(false);
        CThemeManager::Instance().Install();
    }
    void TearDown() override
    {
        CThemeManager::Instance().SetDarkMode(false);
        ResetProcessGlobals();
    }

    /// The colour of one pixel in the stored 0x00BBGGRR form.
    static ColorRef Pixel(const QImage& image, int x, int y) { return RefFromColor(image.pixelColor(x, y)); }
    /// The widget as it paints now.
    static QImage Picture(QWidget& widget) { return widget.grab().toImage(); }
};
