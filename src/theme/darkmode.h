#pragma once

// The process-wide dark-mode state: the dark-mode flag and the active colour set (both kept in
// app/processglobals.h), the desktop's colour-scheme preference, and the "system" colours of the
// desktop palette that the light theme starts from. UI thread only.

#include "app/processglobals.h"

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QPen>

/// The twelve colours of one dark colour set by role, with the brushes (of colours 0 to 4 and 9
/// to 11) and 1-pixel pens (of colours 6, 9, 10 and 11) drawn from them.
class DarkColorSet
{
public:
    explicit DarkColorSet(const DarkColourPreset& colours = DarkPresetColours(0))
        : m_colours(colours)
    {}

    ColorRef Ref(DarkColour role) const { return m_colours[std::size_t(role)]; }
    QColor Color(DarkColour role) const;
    QBrush Brush(DarkColour role) const { return QBrush(Color(role)); }
    QPen Pen(DarkColour role) const { return QPen(Color(role), 0); }
    const DarkColourPreset& Colours() const { return m_colours; }

    /// The neutral colours (tone 0).
    static DarkColourPreset LoadNeutralDefaults() { return DarkPresetColours(0); }

private:
    DarkColourPreset m_colours;
};

/// The dark-mode flag of this run.
bool IsDarkModeOn();
/// The active colour set: tones 1 to 6 the tinted sets, 32 the custom set, any other the neutral.
const DarkColorSet& GetDarkColorSet();
/// Selects the custom set (tone 32), the one the dark theme uses.
void SelectCustomDarkTone();
/// Replaces all colours of the custom set.
void SetCustomDarkColors(const DarkColourPreset& colours);

/// The desktop's colour-scheme preference: the settings portal's "color-scheme" (1 prefers dark,
/// 2 prefers light); without a portal or a preference, whether the desktop palette's window colour
/// is dark. Never fails.
bool IsWindowsAppsDark();
/// IsWindowsAppsDark() for the portal's "color-scheme" value read already (invalid: none).
bool IsWindowsAppsDark(const QVariant& colourScheme);
/// The part of IsWindowsAppsDark after the portal: whether `palette`'s window colour is dark.
bool IsPaletteDark(const QPalette& palette);

/// Nothing to bind here: Qt draws every window itself. Records that dark mode may be used.
void InitDarkModeApi(bool allow);

/// The desktop's own palette, as it was before the theme was installed (the "system colours").
QPalette DesktopPalette();
/// One colour of the desktop palette (active group).
QColor ThemeSystemColour(QPalette::ColorRole role);
