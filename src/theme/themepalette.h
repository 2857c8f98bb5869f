#pragma once

#include <QPalette>

class DarkColorSet;

/// The light theme's palette: the desktop's own when it is light, else Qt's standard light one.
QPalette BuildLightPalette(const QPalette& desktop);
/// The dark theme's palette from a colour set. Roles: Window pure background (dialogs, static
/// texts, message boxes), Base background (lists, trees; edits get the softer background from
/// the style), Button softer background, WindowText and Text text, ButtonText darker text, the
/// disabled group disabled text, Link link text, Mid edge, Highlight hot edge.
QPalette BuildDarkPalette(const DarkColorSet& set);
