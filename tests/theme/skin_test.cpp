#include "theme/darkmode.h"
#include "theme/skin.h"
#include "theme/themecolours.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

struct LookupCase
{
    const char* name;
    const char* section;
    quint32 expected;
};

class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProcessGlobals();
        m_skin.LoadDefaults();
    }

    CSkinSY m_skin;
};

} // namespace

TEST_F(SkinTest, LooksValuesUpBySectionThenWithoutItIgnoringCase)
{
    const LookupCase cases[] = {
        {"BackgroundColor1", "aboutdlg", 0xFFFFFF},
        {"backgroundcolor1", "AboutDlg", 0xFFFFFF},
        {"BackgroundColorStatic", "aboutdlg", 0xF7F7F7},
        // A section that registers nothing of its own finds nothing of another section.
        {"BackgroundColor1", "simpledlg", 0},
        // Values without a section are found through every section.
        {"Split", "aboutdlg", 0},
        {"BackgroundColor3", "simpledlg", 0xFFFFFFFF},
        {"NonActiveBorderColor", "defaultbutton", 0xDBA332},
        {"ActiveBorderColor", "defaultbutton_maindlg", 0xDBA332},
        {"NonActiveBorderColor", "defaultbutton_maindlg", 0xE6E6E6},
        {"ButtonGradientBearing", "aboutdlgbutton", 1},
        {"ButtonGradientBearing", "defaultbutton", 0},
        // The dark buttons come from the neutral set: softer background 0x404040 lightened.
        {"NonActiveBackgroundColor1", "defaultdarkmodebutton", 0x404040},
        {"ActiveBackgroundColor1", "defaultdarkmodebutton", 0x535353},
        {"PressedBackgroundColor2", "defaultdarkmodebutton", 0x666666},
        {"ActiveTextColor", "defaultdarkmodebutton", 0xC0C0C0},
        {"ActiveTextColor", "defaultbutton", 0},
        {"propertysettings_header_topline_size", "x", 2},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "." + c.name);
        EXPECT_EQ(m_skin.Lookup(QLatin1String(c.name), QLatin1String(c.section)), c.expected);
    }
}

TEST_F(SkinTest, ARegistrationReplacesTheValueAndSkinNamesMustBeKnownToBeSelected)
{
    m_skin.RegisterSkinDefault(QString(), QStringLiteral("aboutdlg.BackgroundColor1"), 0xABCDEF);
    EXPECT_EQ(m_skin.Lookup(QStringLiteral("BackgroundColor1"), QStringLiteral("aboutdlg")), 0xABCDEFu);

    EXPECT_FALSE(m_skin.SelectSkin(QStringLiteral("Blue")));
    EXPECT_TRUE(m_skin.CurrentSkin().isEmpty());
    // Two defaults live in the group "Default", which makes it a skin of its own.
    EXPECT_EQ(m_skin.SkinNames(), QStringList{QStringLiteral("Default")});
    ASSERT_TRUE(m_skin.SelectSkin(QStringLiteral("Default")));
    EXPECT_EQ(m_skin.Lookup(QStringLiteral("NonFlatBackgroundColor1"), QStringLiteral("maindlgbutton")), 0xE6E6E6u);
    // Values of the unnamed skin are still found from a named one.
    EXPECT_EQ(m_skin.Lookup(QStringLiteral("BackgroundColor1"), QStringLiteral("aboutdlg")), 0xABCDEFu);
}

TEST(SkinGradientTest, PaintsSolidGradientOrNothing)
{
    QImage image(100, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_FALSE(DrawSkinGradient(painter, image.rect(), 1, 0x000000, false));
    EXPECT_EQ(image.pixel(50, 5), qRgb(255, 255, 255));

    EXPECT_TRUE(DrawSkinGradient(painter, image.rect(), 0x0000FF, 0x0000FF, false));
    EXPECT_EQ(RefFromColor(image.pixelColor(99, 9)), 0x0000FFu);

    // Left to right from red to blue.
    EXPECT_TRUE(DrawSkinGradient(painter, image.rect(), 0x0000FF, 0xFF0000, false));
    painter.end();
    EXPECT_GT(image.pixelColor(0, 5).red(), 240);
    EXPECT_GT(image.pixelColor(99, 5).blue(), 240);
    EXPECT_LT(image.pixelColor(99, 5).red(), 15);
}
