/*
 * Builds the application palette for either theme: the light one is taken from the desktop where
 * possible, the dark one is filled role by role from a colour set. Both functions return a palette
 * by value and install nothing themselves.
 */
#include "theme/themepalette.h"

#include "theme/darkmode.h"
#include "theme/themecolours.h"

#include <QStyle>
#include <QStyleFactory>

#include <memory>

QPalette BuildLightPalette(const QPalette& desktop)
{
    if (!IsPaletteDark(desktop))
        return desktop;
    // The caller owns a style made by the factory, hence the unique_ptr; the palette is returned
    // by value and outlives it. If the factory has no such style it returns null, and Qt then
    // derives a palette from a white button colour.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette(Qt::white);
}

QPalette BuildDarkPalette(const DarkColorSet& set)
{
    const auto c = [&set](DarkColour role) { return set.Color(role); };
    const QColor softer = c(DarkColour::SofterBackground);
    QPalette p;
    p.setColor(QPalette::Window, c(DarkColour::PureBackground));
    p.setColor(QPalette::WindowText, c(DarkColour::Text));
    p.setColor(QPalette::Base, c(DarkColour::Background));
    p.setColor(QPalette::AlternateBase, ColorFromRef(LightenColor(set.Ref(DarkColour::Background), 0.05)));
    p.setColor(QPalette::Text, c(DarkColour::Text));
    p.setColor(QPalette::Button, softer);
    p.setColor(QPalette::ButtonText, c(DarkColour::DarkerText));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, ColorFromRef(LightenColor(set.Ref(DarkColour::SofterBackground), 0.1)));
    p.setColor(QPalette::Midlight, softer);
    p.setColor(QPalette::Mid, c(DarkColour::Edge));
    p.setColor(QPalette::Dark, c(DarkColour::DisabledEdge));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, c(DarkColour::HotEdge));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, c(DarkColour::LinkText));
    p.setColor(QPalette::LinkVisited, c(DarkColour::LinkText));
    p.setColor(QPalette::ToolTipBase, softer);
    p.setColor(QPalette::ToolTipText, c(DarkColour::Text));
    p.setColor(QPalette::PlaceholderText, c(DarkColour::DisabledText));
    // The setColor calls above name no group and so write the active, inactive and disabled groups
    // alike. These group overrides must therefore come last, or the general calls would wipe them
    // out.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(DarkColour::DisabledText));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(DarkColour::DisabledEdge));
    p.setColor(QPalette::Inactive, QPalette::Highlight, ColorFromRef(DarkenColor(set.Ref(DarkColour::HotEdge), 0.3)));
    return p;
}
