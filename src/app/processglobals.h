#pragma once

#include <QtGlobal>

#include <array>

/// A colour as the stored settings and skins hold it: 0x00BBGGRR.
using ColorRef = quint32;

// Process-wide display values. The application's start-up writes them (from the desktop, the
// preferences and the palette below); the themed controls, menus and the file list read them.
// All of them are touched on the UI thread only.

/// Set when the desktop asks for high contrast; then dark mode is never used.
extern bool g_HighContrast;
/// Dark mode in effect for this run.
extern bool g_DarkMode;
/// Which dark colour preset is active (0 to 6, or 32 for the user's own).
extern int g_DarkTone;
/// Whether dark mode may theme the native parts of views too.
extern bool g_UseDarkExplorerTheme;
/// Logical dots per inch of the screen and the scale against 96.
extern int g_ScreenDpi;
extern double g_DpiScaleX;
extern double g_DpiScaleY;
extern bool g_DpiScaled;
/// Make IsHighDpiOrForcedA / IsHighDpiOrForcedB answer true at any scale; both start set.
extern bool g_ForceHighDpiA;
extern bool g_ForceHighDpiB;
/// Size of menu icons in pixels (16, 24 or 32 after start-up).
extern int g_MenuIconWidth;
extern int g_MenuIconHeight;
/// Which generation of menu drawing to use; 7 on every current system.
extern int g_MenuShellClass;

extern ColorRef g_MenuIconColumnColour;
extern ColorRef g_MenuBackColour;
extern ColorRef g_MenuTextColour;
extern ColorRef g_MenuHighlightColour;
extern ColorRef g_MenuSelectionColour;
extern bool g_MenuFlat;
extern bool g_MenuDarkFrame;
extern ColorRef g_MenuBorderColour;
extern bool g_MenuOwnArrows;
extern ColorRef g_CaptionBarBackColour;
extern ColorRef g_CaptionBarTextColour;
extern ColorRef g_ListTextColour;
extern ColorRef g_ListBackColour;
extern ColorRef g_ListFolderBackColour;
extern ColorRef g_ListSelectedFocusBackColour;
extern ColorRef g_ListSelectedTextColour;
extern ColorRef g_ListSelectedBackColour;
extern bool g_CheckboxDarkDefault;
extern bool g_GridDarkMode;

/// Steady-clock time (nanoseconds) at which the process-wide objects were built.
extern qint64 g_StartTimeNs;

/// The twelve colours of one dark colour preset, in this order.
enum class DarkColour
{
    Background,
    SofterBackground,
    HotBackground,
    PureBackground,
    ErrorBackground,
    Text,
    DarkerText,
    DisabledText,
    LinkText,
    Edge,
    HotEdge,
    DisabledEdge,
};
using DarkColourPreset = std::array<ColorRef, 12>;

/// The tone that names the user's own preset.
inline constexpr int kCustomDarkTone = 32;

/// The colours of the preset for `tone`: tones 0 to 6 are fixed, 32 is the user's own (see
/// g_CustomDarkPreset), any other tone gives tone 0.
const DarkColourPreset& DarkPresetColours(int tone);
/// The user's own preset, built with its defaults; the theme may replace it at start-up.
extern DarkColourPreset g_CustomDarkPreset;
/// The defaults of the user's own preset.
DarkColourPreset DefaultCustomDarkPreset();

/// Sets g_MenuShellClass: 7, the class of every current system.
void DetectMenuShellClass();

/// Puts every value of this header back to what it holds before start-up.
void ResetProcessGlobals();
