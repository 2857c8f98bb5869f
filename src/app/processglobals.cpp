/*
 * Holds the display state shared by the whole process: dark mode, screen scaling, menu, caption
 * and list colours, and the colour presets of the dark tones. The variables are plain globals
 * without locks, and most colours stay 0 until other code sets them. A tone number is turned into
 * colours by DarkPresetColours, which picks one of seven constant presets or the one changeable
 * custom preset. ResetProcessGlobals brings the start values back.
 */
#include "app/processglobals.h"

bool g_HighContrast = false;
bool g_DarkMode = false;
int g_DarkTone = 0;
bool g_UseDarkExplorerTheme = true;
// These four start values belong together: 96 dots per inch is the unscaled size, hence factors of
// 1.0 and no scaling.
int g_ScreenDpi = 96;
double g_DpiScaleX = 1.0;
double g_DpiScaleY = 1.0;
bool g_DpiScaled = false;
bool g_ForceHighDpiA = true;
bool g_ForceHighDpiB = true;
int g_MenuIconWidth = 15;
int g_MenuIconHeight = 16;
int g_MenuShellClass = 0;

ColorRef g_MenuIconColumnColour = 0;
ColorRef g_MenuBackColour = 0;
ColorRef g_MenuTextColour = 0;
ColorRef g_MenuHighlightColour = 0;
ColorRef g_MenuSelectionColour = 0xC8B8A0;
bool g_MenuFlat = false;
bool g_MenuDarkFrame = false;
ColorRef g_MenuBorderColour = 0;
bool g_MenuOwnArrows = false;
ColorRef g_CaptionBarBackColour = 0;
ColorRef g_CaptionBarTextColour = 0;
ColorRef g_ListTextColour = 0;
ColorRef g_ListBackColour = 0;
ColorRef g_ListFolderBackColour = 0;
ColorRef g_ListSelectedFocusBackColour = 0;
ColorRef g_ListSelectedTextColour = 0;
ColorRef g_ListSelectedBackColour = 0;
bool g_CheckboxDarkDefault = false;
bool g_GridDarkMode = false;

qint64 g_StartTimeNs = 0;

namespace
{

// Tones 0 (neutral) to 6 (olive): background, softer, hot and pure background, error background,
// text, darker, disabled and link text, edge, hot and disabled edge.
constexpr DarkColourPreset kFixedPresets[7] = {
    {0x202020, 0x404040, 0x404040, 0x202020, 0x0000B0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0x646464, 0x9B9B9B,
     0x484848},
    {0x202030, 0x404050, 0x404050, 0x202030, 0x0000C0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0x808090, 0xABABBB,
     0x484858},
    {0x203020, 0x405040, 0x405040, 0x203020, 0x0010B0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0x809080, 0xABBBAB,
     0x485848},
    {0x402020, 0x604040, 0x604040, 0x402020, 0x2000B0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0xA08080, 0xCBABAB,
     0x684848},
    {0x402030, 0x604050, 0x604050, 0x402030, 0x2000C0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0xA08090, 0xCBABBB,
     0x684858},
    {0x403020, 0x605040, 0x605040, 0x403020, 0x2010B0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0xA09080, 0xCBBBBB,
     0x685848},
    {0x203030, 0x405050, 0x405050, 0x203030, 0x0010C0, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x00FFFF, 0x809090, 0xABBBBB,
     0x485858},
};

} // namespace

// Equals tone 0 except for the text colour and the hot edge. It is a function so that the start
// value and the reset share one set of numbers.
DarkColourPreset DefaultCustomDarkPreset()
{
    return {0x202020, 0x404040, 0x404040, 0x202020, 0x0000B0, 0xB2B2B2,
            0xC0C0C0, 0x808080, 0x00FFFF, 0x646464, 0x9C630E, 0x484848};
}

DarkColourPreset g_CustomDarkPreset = DefaultCustomDarkPreset();

const DarkColourPreset& DarkPresetColours(int tone)
{
    // Tested before the range check, so the custom tone is never replaced by tone 0. The reference
    // is to the global itself, so a caller that keeps it sees later changes of the custom preset.
    if (tone == kCustomDarkTone)
        return g_CustomDarkPreset;
    // Keeps the index inside the seven rows: -1 or 7 gives the neutral tone 0.
    if (tone < 0 || tone > 6)
        tone = 0;
    return kFixedPresets[tone];
}

void DetectMenuShellClass()
{
    // The classes below 7 describe systems from before the current menu drawing; none of them
    // can run this program.
    g_MenuShellClass = 7;
}

// Repeats the initial values of the definitions above, so a changed start value or a new variable
// has to be entered in both places. g_StartTimeNs is not reset and keeps its value.
void ResetProcessGlobals()
{
    g_HighContrast = false;
    g_DarkMode = false;
    g_DarkTone = 0;
    g_UseDarkExplorerTheme = true;
    g_ScreenDpi = 96;
    g_DpiScaleX = g_DpiScaleY = 1.0;
    g_DpiScaled = false;
    g_ForceHighDpiA = g_ForceHighDpiB = true;
    g_MenuIconWidth = 15;
    g_MenuIconHeight = 16;
    // After a reset the class is 0 again until DetectMenuShellClass is called.
    g_MenuShellClass = 0;
    g_MenuIconColumnColour = g_MenuBackColour = g_MenuTextColour = g_MenuHighlightColour = 0;
    g_MenuSelectionColour = 0xC8B8A0;
    g_MenuFlat = g_MenuDarkFrame = g_MenuOwnArrows = false;
    g_MenuBorderColour = 0;
    g_CaptionBarBackColour = g_CaptionBarTextColour = 0;
    g_ListTextColour = g_ListBackColour = g_ListFolderBackColour = 0;
    g_ListSelectedFocusBackColour = g_ListSelectedTextColour = g_ListSelectedBackColour = 0;
    g_CheckboxDarkDefault = g_GridDarkMode = false;
    g_CustomDarkPreset = DefaultCustomDarkPreset();
}
