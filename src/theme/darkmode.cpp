#include "theme/darkmode.h"

#include "app/ui/desktopstate.h"
#include "theme/themecolours.h"
#include "theme/thememanager.h"

#include <QGuiApplication>
#include <QVariant>

QColor DarkColorSet::Color(DarkColour role) const
{
    return ColorFromRef(Ref(role));
}

bool IsDarkModeOn()
{
    return g_DarkMode;
}

const DarkColorSet& GetDarkColorSet()
{
    // Rebuilt on each call, so a replaced custom set is seen at once; callers keep no reference
    // beyond their paint.
    static DarkColorSet active;
    active = DarkColorSet(DarkPresetColours(g_DarkTone));
    return active;
}

void SelectCustomDarkTone()
{
    g_DarkTone = kCustomDarkTone;
}

void SetCustomDarkColors(const DarkColourPreset& colours)
{
    g_CustomDarkPreset = colours;
}

bool IsPaletteDark(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

bool IsWindowsAppsDark()
{
    return IsWindowsAppsDark(
        ReadDesktopSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")));
}

bool IsWindowsAppsDark(const QVariant& scheme)
{
    // The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
    if (scheme.isValid()) {
        const uint value = scheme.toUInt();
        if (value == 1 || value == 2)
            return value == 1;
    }
    return IsPaletteDark(DesktopPalette());
}

void InitDarkModeApi(bool) {}

QPalette DesktopPalette()
{
    return CThemeManager::Instance().DesktopPalette();
}

QColor ThemeSystemColour(QPalette::ColorRole role)
{
    return DesktopPalette().color(QPalette::Active, role);
}
