/*
 * Checks the colour arithmetic and the palettes built from it, without opening a window. The
 * selected tone is a process-wide value that picks a colour set, from which a dark palette is
 * built and compared role by role. Colours are compared as numbers with blue in the high byte and
 * red in the low one.
 */
#include "theme/darkmode.h"
#include "theme/themecolours.h"
#include "theme/themepalette.h"

#include <gtest/gtest.h>

namespace
{

ColorRef Role(const QPalette& palette, QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return RefFromColor(palette.color(group, role));
}

// One expected row per tone. In these rows `softer` is the background plus 0x20 in each channel:
// 0x402030 gives 0x604050.
struct SetCase
{
    int tone;
    ColorRef background, softer, pure, text, disabledText, link, hotEdge;
};

} // namespace

TEST(DarkPaletteTest, EachColourSetDrivesThePalette)
{
    const SetCase cases[] = {
        {0, 0x202020, 0x404040, 0x202020, 0xE0E0E0, 0x808080, 0x00FFFF, 0x9B9B9B},
        {1, 0x202030, 0x404050, 0x202030, 0xE0E0E0, 0x808080, 0x00FFFF, 0xABABBB},
        {2, 0x203020, 0x405040, 0x203020, 0xE0E0E0, 0x808080, 0x00FFFF, 0xABBBAB},
        {3, 0x402020, 0x604040, 0x402020, 0xE0E0E0, 0x808080, 0x00FFFF, 0xCBABAB},
        {4, 0x402030, 0x604050, 0x402030, 0xE0E0E0, 0x808080, 0x00FFFF, 0xCBABBB},
        {5, 0x403020, 0x605040, 0x403020, 0xE0E0E0, 0x808080, 0x00FFFF, 0xCBBBBB},
        {6, 0x203030, 0x405050, 0x203030, 0xE0E0E0, 0x808080, 0x00FFFF, 0xABBBBB},
        // The set of the dark theme: neutral but for its text and hot edge.
        {32, 0x202020, 0x404040, 0x202020, 0xB2B2B2, 0x808080, 0x00FFFF, 0x9C630E},
        // Unknown tones fall back to the neutral set.
        {7, 0x202020, 0x404040, 0x202020, 0xE0E0E0, 0x808080, 0x00FFFF, 0x9B9B9B},
        {31, 0x202020, 0x404040, 0x202020, 0xE0E0E0, 0x808080, 0x00FFFF, 0x9B9B9B},
    };
    ResetProcessGlobals();
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.tone);
        // The tone has to be set before the set is fetched, since the lookup takes no argument.
        g_DarkTone = c.tone;
        const DarkColorSet& set = GetDarkColorSet();
        EXPECT_EQ(set.Ref(DarkColour::Background), c.background);
        const QPalette p = BuildDarkPalette(set);
        EXPECT_EQ(Role(p, QPalette::Window), c.pure);
        EXPECT_EQ(Role(p, QPalette::Base), c.background);
        EXPECT_EQ(Role(p, QPalette::Button), c.softer);
        EXPECT_EQ(Role(p, QPalette::WindowText), c.text);
        EXPECT_EQ(Role(p, QPalette::Text), c.text);
        // Button text is the same for these tones and does not follow the set's text colour.
        EXPECT_EQ(Role(p, QPalette::ButtonText), 0xC0C0C0u);
        EXPECT_EQ(Role(p, QPalette::Text, QPalette::Disabled), c.disabledText);
        EXPECT_EQ(Role(p, QPalette::Link), c.link);
        EXPECT_EQ(Role(p, QPalette::Highlight), c.hotEdge);
        // The stored form keeps red in the low byte.
        EXPECT_EQ(p.color(QPalette::Window).red(), int(c.pure & 0xFF));
        // No mask is needed for a 24-bit value: 0x402020 gives blue 0x40 and red 0x20.
        EXPECT_EQ(p.color(QPalette::Window).blue(), int(c.pure >> 16));
    }
    // Keeps the last tone from leaking into later tests.
    ResetProcessGlobals();
}

TEST(DarkPaletteTest, ALightThemeOnADarkDesktopGetsALightPalette)
{
    // Qt derives the whole palette from this one button colour.
    const QPalette dark(QColor(30, 30, 30));
    EXPECT_TRUE(IsPaletteDark(dark));
    EXPECT_FALSE(IsPaletteDark(BuildLightPalette(dark)));
    const QPalette light(QColor(230, 230, 230));
    // A palette that is already light comes back unchanged.
    EXPECT_EQ(BuildLightPalette(light), light);
}

// Lightening 0x40 by 0.1 gives 64 + 19.1 = 83.1, cut to 0x53; darkening 0xB2 by 0.25 gives 133.5,
// cut to 0x85. Fractions of 0 and 1.5 leave the colour as it was.
TEST(DarkPaletteTest, ColourStepsTruncateAndIgnoreFractionsOutsideTheRange)
{
    EXPECT_EQ(LightenColor(0x404040, 0.1), 0x535353u);
    EXPECT_EQ(LightenColor(0x32201A, 0.1), 0x463630u);
    EXPECT_EQ(DarkenColor(0xB2B2B2, 0.25), 0x858585u);
    EXPECT_EQ(DarkenColor(0xD69C56, 0.15), 0xB58449u);
    EXPECT_EQ(LightenColor(0x123456, 0.0), 0x123456u);
    EXPECT_EQ(LightenColor(0x123456, 1.5), 0x123456u);
}
