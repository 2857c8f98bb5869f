/*
 * Checks the helpers for DPI scaling, colour arithmetic, window placement, small text jobs and the
 * Windows version index, mostly by running tables of inputs and expected results. The DPI and
 * version helpers keep their state in process-wide globals, so the order of calls matters: InitDpi
 * comes before the sizes are asked for, and a test that changes a global puts it back for the
 * tests after it. SCOPED_TRACE names the table row in a failure message.
 */
#include "app/displayhelpers.h"
#include "app/windowsversion.h"

#include <gtest/gtest.h>

namespace
{

class DpiTest : public ::testing::Test
{
protected:
    // Runs after each test of the fixture, even one that failed, so a DPI set here does not reach
    // later tests in the same process.
    void TearDown() override { ResetDpi(); }
};

TEST_F(DpiTest, SizesFollowTheScaleSteps)
{
    struct Row
    {
        int dpi;
        int scaled15;
        int icon;
        int large;
        int from125;
    };
    // DpiScaleSize moves in steps, not in proportion: 15 stays 15 at 120 dpi, becomes 22 (15 * 1.5
    // = 22.5, cut) at both 144 and 168, and 30 at 192. DpiScaleSizeFrom125 takes each step one row
    // earlier, so it already gives 22 at 120 and 30 at 168. Small icons have a step of their own
    // at 120.
    const Row rows[] = {
        {96, 15, 16, 32, 15},  {120, 15, 20, 32, 22}, {144, 22, 24, 48, 22},
        {168, 22, 24, 48, 30}, {192, 30, 32, 48, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dpi);
        InitDpi(row.dpi);
        EXPECT_EQ(DpiScaleSize(15), row.scaled15);
        EXPECT_EQ(DpiScaleIconSize(), row.icon);
        EXPECT_EQ(DpiLargeIconSize(), row.large);
        EXPECT_EQ(DpiScaleSizeFrom125(15), row.from125);
        EXPECT_EQ(IsDpiScaled(), row.dpi != 96);
    }
    InitDpi(144);
    // These follow the exact ratio and cut fractions: 11 * 144 / 96 = 16.5 gives 16, 16 points are
    // 16 * 144 / 72 = 32 pixels, and 30 pixels are 15 points.
    EXPECT_EQ(ScaleByDpiX(11), 16);
    EXPECT_EQ(PointsToPixels16(), 32);
    EXPECT_EQ(PixelsToPoints(30), 15);
    EXPECT_TRUE(IsHighDpi());
}

TEST_F(DpiTest, ForceSwitchesMakeTheCombinedTestsTrueAtAnyScale)
{
    // Both switches start out on, so this holds only while no earlier test has left them changed.
    EXPECT_TRUE(GetForceHighDpiA());
    EXPECT_TRUE(GetForceHighDpiB());
    struct Row
    {
        int dpi;
        bool forceA, forceB;
        bool a, b;
    };
    // Each switch acts on its own test only. With the switch off, 120 dpi does not count as high
    // but 144 does.
    const Row rows[] = {
        {96, true, true, true, true},    {96, false, false, false, false}, {96, true, false, true, false},
        {120, false, true, false, true}, {144, false, false, true, true},  {192, false, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << ' ' << row.forceA << row.forceB);
        InitDpi(row.dpi);
        SetForceHighDpiA(row.forceA);
        SetForceHighDpiB(row.forceB);
        EXPECT_EQ(GetForceHighDpiA(), row.forceA);
        EXPECT_EQ(GetForceHighDpiB(), row.forceB);
        EXPECT_EQ(IsHighDpiOrForcedA(), row.a);
        EXPECT_EQ(IsHighDpiOrForcedB(), row.b);
    }
    ResetProcessGlobals();
    EXPECT_TRUE(GetForceHighDpiA() && GetForceHighDpiB());
}

TEST(ColourTest, LightenDarkenAndBrightness)
{
    // Lightening moves each channel towards 255 by the fraction, darkening scales it towards 0,
    // and the result is cut, not rounded: 127.5 gives 0x7F. For 0x94 darkened by 0.35, 148 * 0.65
    // = 96.2 gives 0x60.
    EXPECT_EQ(LightenColor(0x000000, 0.5), 0x7F7F7Fu);
    EXPECT_EQ(DarkenColor(0xFFFFFF, 0.5), 0x7F7F7Fu);
    EXPECT_EQ(DarkenColor(0x94EBF8, 0.35), 0x6098A1u);
    EXPECT_EQ(LightenColor(0x32201A, 0.1), 0x463630u);
    // Out-of-range fractions give the colour back untouched, top byte included.
    for (double x : {0.0, -0.2, 1.5})
        EXPECT_EQ(LightenColor(0xFF123456, x), 0xFF123456u) << x;
    EXPECT_EQ(DarkenColor(0xFF123456, 2.0), 0xFF123456u);
    // A fraction of exactly 1 is still in range, so the colour is worked out and the top byte is
    // cleared.
    EXPECT_EQ(LightenColor(0xFF000000, 1.0), 0x00FFFFFFu);
    EXPECT_NEAR(ColorBrightness(0xFFFFFF), 1.0, 1e-9);
    EXPECT_EQ(ColorBrightness(0x000000), 0.0);
    // The lowest byte alone weighs 0.3, the usual share of red in brightness.
    EXPECT_NEAR(ColorBrightness(0x0000FF), 0.3, 1e-9);
}

TEST(KeepRectInRectTest, MovesBackOntoTheBounds)
{
    const QRect work(0, 0, 1000, 800);
    struct Row
    {
        const char* what;
        QRect rect;
        bool moved;
        QRect expected;
    };
    // A rectangle is moved before it is cut: 950 + 100 passes 1000, so its left edge goes to 900
    // at full width. Only one that cannot fit shrinks, as the height of 900 does to 800. The
    // return value tells whether anything changed.
    const Row rows[] = {
        {"inside", QRect(10, 10, 100, 100), false, QRect(10, 10, 100, 100)},
        {"above and left", QRect(-20, -30, 100, 100), true, QRect(0, 0, 100, 100)},
        {"below and right", QRect(950, 780, 100, 100), true, QRect(900, 700, 100, 100)},
        {"taller than the bounds", QRect(10, -10, 100, 900), true, QRect(10, 0, 100, 800)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QRect rect = row.rect;
        EXPECT_EQ(KeepRectInRect(rect, work), row.moved);
        EXPECT_EQ(rect, row.expected);
    }
}

TEST(TextHelpersTest, IntToTextAndStripHtmlTags)
{
    EXPECT_EQ(IntToText(42), QStringLiteral("42"));
    // The value is read as a signed 32-bit number, so all bits set prints as -1.
    EXPECT_EQ(IntToText(0xFFFFFFFF), QStringLiteral("-1"));
    // A tag that never closes swallows the rest of the text, while a lone ">" is kept.
    EXPECT_EQ(StripHtmlTags(QStringLiteral("<b>bold</b> and <i>it <unclosed")), QStringLiteral("bold and it "));
    EXPECT_EQ(StripHtmlTags(QStringLiteral("a > b")), QStringLiteral("a > b"));
}

TEST(WindowsVersionTest, IndexOfEachReportedVersion)
{
    struct Row
    {
        VersionPlatform platform;
        int major, minor, build;
        bool workstation, x64;
        int index;
    };
    // Index 0 means an unknown version, and an unlisted minor number is enough for it, as 6.4 and
    // 10.1 show. For 5.2 the workstation flag decides between 9 and 8; for 10.0 the build number
    // decides between 14 and 15.
    const Row rows[] = {
        {VersionPlatform::Win32s, 3, 1, 0, true, false, 1},
        {VersionPlatform::Windows9x, 4, 10, 0, true, false, 3},
        {VersionPlatform::Windows9x, 4, 20, 0, true, false, 0},
        {VersionPlatform::WindowsNT, 4, 0, 0, true, false, 5},
        {VersionPlatform::WindowsNT, 5, 2, 0, true, true, 9},
        {VersionPlatform::WindowsNT, 5, 2, 0, false, true, 8},
        {VersionPlatform::WindowsNT, 6, 3, 9600, true, true, 13},
        {VersionPlatform::WindowsNT, 6, 4, 0, true, true, 0},
        {VersionPlatform::WindowsNT, 10, 0, 19045, true, true, 14},
        {VersionPlatform::WindowsNT, 10, 0, 20348, false, true, 14},
        {VersionPlatform::WindowsNT, 10, 0, 22000, true, true, 15},
        {VersionPlatform::WindowsNT, 10, 1, 22000, true, true, 0},
        {VersionPlatform::WindowsNT, 11, 0, 0, true, true, 0},
        {VersionPlatform::Other, 10, 0, 0, true, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.major << '.' << row.minor << '.' << row.build);
        EXPECT_EQ(WindowsVersionIndex(row.platform, row.major, row.minor, row.build, row.workstation, row.x64),
                  row.index);
    }
    EXPECT_EQ(ProcessorClassOf(QStringLiteral("x86_64")), 2);
    EXPECT_EQ(ProcessorClassOf(QStringLiteral("arm64")), 4);
    EXPECT_EQ(ProcessorClassOf(QStringLiteral("riscv64")), 0);
}

TEST(WindowsVersionTest, ThisSystemCountsAsACurrentDesktop)
{
    EXPECT_EQ(DetectWindowsVersion(), kWindows10VersionIndex);
    EXPECT_TRUE(IsWindows10OrNewer());
    EXPECT_FALSE(g_WindowsVersion.server);
    EXPECT_FALSE(g_WindowsVersion.productName.isEmpty());
    EXPECT_EQ(GetWindowsVersion(), kWindows10VersionIndex);
    EXPECT_FALSE(IsServerEdition());

    // The accessors read the record as it stands.
    const WindowsVersionInfo saved = g_WindowsVersion;
    // The record is global, so it is restored at the end. The checks are EXPECTs, which carry on
    // after a failure, so the restoring line is still reached.
    g_WindowsVersion.versionIndex = 8;
    g_WindowsVersion.server = true;
    EXPECT_EQ(GetWindowsVersion(), 8);
    EXPECT_TRUE(IsServerEdition());
    EXPECT_FALSE(IsWindows10OrNewer());
    g_WindowsVersion = saved;
}

} // namespace
