/*
 * Keeps named colours and small numbers in one flat hash and paints the gradients made from such
 * colours. LoadDefaults fills the hash, for the most part under the unnamed skin, and Lookup tries
 * the current skin first and falls back to the unnamed one. Values are computed when they are
 * registered, so those derived from the palette or the dark colour set stay as they were until
 * LoadDefaults runs again and overwrites the same keys. The drawing functions take plain colours
 * and do not read the table.
 */
#include "theme/skin.h"

#include "theme/darkmode.h"
#include "theme/themecolours.h"

#include <QLinearGradient>
#include <QPainter>

bool CSkin::SelectSkin(const QString& name)
{
    // Skin names are compared with case, although the value keys are not, so a name must be
    // spelled as it was registered.
    if (!m_skins.contains(name))
        return false;
    m_currentSkin = name;
    return true;
}

bool CSkin::AddSkin(const QString& name)
{
    if (!m_skins.contains(name)) {
        m_skins.insert(name);
        m_skinList.append(name);
    }
    return true;
}

void CSkin::RegisterSkinDefault(const QString& group, const QString& name, quint32 value)
{
    // An empty group is the unnamed skin: its values serve as the fallback for the named ones, but
    // it does not appear among the skin names.
    if (!group.isEmpty())
        AddSkin(group);
    m_values.insert((group + u'.' + name).toLower(), value);
}

quint32 CSkin::Lookup(const QString& name, const QString& section) const
{
    // From the most to the least specific; a match with the section in the unnamed skin beats one
    // without it in the current skin. Under "Default", BackgroundColor1 in aboutdlg misses
    // "default.aboutdlg.backgroundcolor1" and finds ".aboutdlg.backgroundcolor1". An empty section
    // puts two dots in a row into the first two keys, so plain names are then found by the last
    // two.
    const QString keys[] = {
        m_currentSkin + u'.' + section + u'.' + name,
        u'.' + section + u'.' + name,
        m_currentSkin + u'.' + name,
        u'.' + name,
    };
    for (const QString& key : keys) {
        const auto it = m_values.constFind(key.toLower());
        if (it != m_values.constEnd())
            return *it;
    }
    // 0 is also a stored value (black, or shape 0), so a caller cannot tell a missing name from
    // it.
    return 0;
}

void CSkin::Clear()
{
    m_values.clear();
    m_skins.clear();
    m_skinList.clear();
    m_currentSkin.clear();
}

bool CSkinSY::LoadDefaults()
{
    const auto reg = [this](const char* name, quint32 value) {
        RegisterSkinDefault(QString(), QLatin1String(name), value);
    };
    // The joined bytes live until the end of the statement, which is long enough because reg makes
    // a QString from them.
    const auto regIn = [&reg](const char* section, const char* name, quint32 value) {
        reg((QByteArray(section) + '.' + name).constData(), value);
    };

    reg("GradientStaticColor1", 0xFFFFFF);
    reg("GradientStaticColor2", 0xFFFFFF);
    reg("GradientStaticTextColor", 0x000000);
    reg("GradientStaticDrawType", 0);
    // The settings tree keeps a white window light blue-grey, any other window colour as it is.
    const ColorRef window = RefFromColor(ThemeSystemColour(QPalette::Base));
    reg("SettingsTreeBackground", window != 0xFFFFFF ? window : 0xFAF3EE);
    reg("SettingsTreeTextColor", RefFromColor(ThemeSystemColour(QPalette::Text)));
    reg("aboutdlg.BackgroundColor1", 0xFFFFFF);
    reg("aboutdlg.BackgroundColor2", 0xFFFFFF);
    reg("aboutdlg.BackgroundColorStatic", 0xF7F7F7);

    struct Value
    {
        const char* name;
        quint32 value;
    };
    const auto regAll = [&regIn](const char* section, std::initializer_list<Value> values) {
        for (const Value& v : values)
            regIn(section, v.name, v.value);
    };
    regAll("aboutdlgbutton", {{"ButtonGradientBearing", 1},
                              {"NonActiveBackgroundColor1", 0xF0F0F0},
                              {"NonActiveBackgroundColor2", 0xE6E6E6},
                              {"NonActiveBorderColor", 0xACACAC},
                              {"NonActiveShape", 0},
                              {"ActiveBackgroundColor1", 0xFCF4EC},
                              {"ActiveBackgroundColor2", 0xFCECDC},
                              {"ActiveBorderColor", 0xEAB47E},
                              {"ActiveShape", 0},
                              {"PressedBackgroundColor1", 0xFCECDA},
                              {"PressedBackgroundColor2", 0xFCE0C4},
                              {"PressedBorderColor", 0xE59D56},
                              {"PressedShape", 0}});

    // These two go under a named skin, which also makes "Default" selectable. Lookup finds them
    // while that skin is current; with no current skin it returns 0 for them.
    RegisterSkinDefault(QStringLiteral("Default"), QStringLiteral("maindlgbutton.NonFlatBackgroundColor1"), 0xE6E6E6);
    RegisterSkinDefault(QStringLiteral("Default"), QStringLiteral("maindlgbutton.NonFlatBackgroundColor2"), 0xE6E6E6);

    // The marker lies above the 24-bit colours, so white (0xFFFFFF) and black (0) stay usable as
    // real colours.
    reg("BackgroundColor3", kNoSkinColour);
    reg("BackgroundColor4", kNoSkinColour);
    reg("Split", 0);
    reg("fileopdlg.BackgroundColor1", 0xE2E6E8);
    reg("fileopdlg.BackgroundColor2", 0xE2E6E8);
    reg("fileopdlg.BackgroundColorStatic", 0xE2E6E8);
    reg("fileopdlg.GradientBearing", 0);
    reg("ProgressBarColor", 0x25B006);
    reg("ProgressBarBkgColor", 0xCACACA);
    reg("ProgressBarTextColor", 0x000000);
    reg("ProgressBarTextBkgColor", 0xFFFFFF);
    reg("GraphBkgColor", 0x400000);
    reg("GraphGridColor", 0xE6E6E6);
    reg("GraphPlotColor", 0xFFFFFF);
    reg("FileOpGradientStaticColor1", 0x414141);
    reg("FileOpGradientStaticColor2", 0x414141);
    reg("FileOpGradientStaticTextColor", 0xFFFFFF);
    reg("FileOpGradientStaticBox", 0xFFFFFF);
    reg("FileOpGradientStaticTransparent", 0);
    reg("FileOpGradientStaticDrawType", 0);
    reg("propertysettings_header_textcolor", 0xFFFFFF);
    reg("propertysettings_header_bkgcolorStart1", 0x414141);
    reg("propertysettings_header_bkgcolorEnd1", 0x414141);
    reg("propertysettings_header_bkgcolorSplit", 0);
    reg("propertysettings_header_bkgcolorStart2", kNoSkinColour);
    reg("propertysettings_header_bkgcolorEnd2", kNoSkinColour);
    reg("propertysettings_header_topline_color", 0x11E2F2);
    reg("propertysettings_header_topline_size", 2);

    // The light buttons: "defaultbutton" for dialogs, "defaultbutton_maindlg" for the main window.
    struct LightButton
    {
        const char* section;
        ColorRef activeBorder;
        ColorRef nonActiveBorder;
    };
    for (const LightButton& b :
         {LightButton{"defaultbutton", 0x000000, 0xDBA332}, LightButton{"defaultbutton_maindlg", 0xDBA332, 0xE6E6E6}}) {
        regAll(b.section, {{"NonActiveBackgroundColor1", 0xE6E6E6},
                           {"NonActiveBackgroundColor2", 0xE6E6E6},
                           {"NonActiveBorderColor", b.nonActiveBorder},
                           {"NonActiveShape", 1},
                           {"ActiveBackgroundColor1", 0xE6E6E6},
                           {"ActiveBackgroundColor2", 0xE6E6E6},
                           {"ActiveBorderColor", b.activeBorder},
                           {"ActiveShape", 1},
                           {"PressedBackgroundColor1", 0xE6E6E6},
                           {"PressedBackgroundColor2", 0xE6E6E6},
                           {"PressedBorderColor", 0x000000},
                           {"PressedShape", 1},
                           {"NonFlatBackgroundColor1", 0xE6E6E6},
                           {"NonFlatBackgroundColor2", 0xE6E6E6}});
    }

    // The dark buttons follow the colour set active now (the neutral one while the process starts).
    const DarkColorSet& set = GetDarkColorSet();
    const ColorRef softer = set.Ref(DarkColour::SofterBackground);
    const ColorRef darkerText = set.Ref(DarkColour::DarkerText);
    // The background gets lighter from non-active over active (0.1) to pressed (0.2), both steps
    // computed from the same base and not from each other. The section also stores text colours,
    // which the light button sections do not have.
    regAll("defaultdarkmodebutton", {{"NonActiveBackgroundColor1", softer},
                                     {"NonActiveBackgroundColor2", softer},
                                     {"NonActiveBorderColor", softer},
                                     {"NonActiveShape", 1},
                                     {"ActiveBackgroundColor1", LightenColor(softer, 0.1)},
                                     {"ActiveBackgroundColor2", LightenColor(softer, 0.1)},
                                     {"ActiveBorderColor", softer},
                                     {"ActiveShape", 1},
                                     {"PressedBackgroundColor1", LightenColor(softer, 0.2)},
                                     {"PressedBackgroundColor2", LightenColor(softer, 0.2)},
                                     {"PressedBorderColor", 0x000000},
                                     {"PressedShape", 1},
                                     {"NonFlatBackgroundColor1", 0xD2D2D2},
                                     {"NonFlatBackgroundColor2", 0xD2D2D2},
                                     {"NonActiveTextColor", darkerText},
                                     {"ActiveTextColor", darkerText}});
    return true;
}

CSkinSY& GetSkin()
{
    // Built at the first call and left empty: lookups return 0 until LoadDefaults has run on it.
    static CSkinSY skin;
    return skin;
}

quint32 LookupSkinValue(const QString& name, const QString& section)
{
    return GetSkin().Lookup(name, section);
}

bool DrawSkinGradient(QPainter& painter, const QRect& rect, ColorRef colour1, ColorRef colour2, bool vertical)
{
    // 1 is a marker here, so the nearly black 0x000001 cannot be used as the first colour; 0 does
    // paint black.
    if (colour1 == 1)
        return false;
    if (colour1 == colour2) {
        painter.fillRect(rect, ColorFromRef(colour1));
        return true;
    }
    // The right and bottom of a QRect are inclusive, so the end point lies one past them: a
    // rectangle from 0 to 99 runs its gradient from 0 to 100. The other coordinate is the same at
    // both ends, which keeps the axis exactly horizontal or vertical.
    QLinearGradient gradient(rect.topLeft(), vertical ? QPointF(rect.left(), rect.bottom() + 1)
                                                      : QPointF(rect.right() + 1, rect.top()));
    gradient.setColorAt(0.0, ColorFromRef(colour1));
    gradient.setColorAt(1.0, ColorFromRef(colour2));
    painter.fillRect(rect, gradient);
    return true;
}

void DrawSplitSkinGradient(QPainter& painter, const QRect& rect, ColorRef colour1, ColorRef colour2, int split,
                           ColorRef colour3, ColorRef colour4, int toplineSize, ColorRef toplineColour, bool vertical)
{
    // -1 stands for a single gradient. A nonzero split wins over the test of colour3, and a
    // negative one gives the single gradient even when colour3 is set.
    int splitY = -1;
    if (split != 0)
        splitY = split;
    else if (colour3 != kNoSkinColour)
        splitY = (rect.top() + rect.height()) / 2;
    if (splitY < 0) {
        DrawSkinGradient(painter, rect, colour1, colour2, vertical);
    } else {
        // Both corners are inclusive: a split of 20 gives the rows up to 19 to the first pair of
        // colours and row 20 onwards to the second, with no gap or overlap.
        DrawSkinGradient(painter, QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), splitY - 1)), colour1,
                         colour2, vertical);
        DrawSkinGradient(painter, QRect(QPoint(rect.left(), splitY), rect.bottomRight()), colour3, colour4, vertical);
    }
    // Painted last so that it lies over the gradient; passing the same colour twice makes it
    // solid.
    if (toplineSize != 0)
        DrawSkinGradient(painter, QRect(rect.left(), rect.top(), rect.width(), toplineSize), toplineColour,
                         toplineColour, vertical);
}
