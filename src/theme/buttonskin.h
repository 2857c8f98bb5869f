#pragma once

// The skinned push button's look: its colours read from one section of the skin, and the painting
// of its face in the three states of a flat button (normal, under the mouse, pressed) or the one
// look of a raised button. Shared by CButtonST and the program's style. UI thread only.

#include "app/processglobals.h"

#include <QString>

class QPainter;
class QRect;

/// The button values of one skin section. A shape of 0 is a rectangle, any other a rounded one; a
/// first background colour of 1 paints nothing.
struct ButtonSkin
{
    ColorRef pressedBorder = 0, pressed1 = 0, pressed2 = 0;
    int pressedShape = 0;
    int gradientBearing = 0;
    ColorRef activeBorder = 0, active1 = 0, active2 = 0;
    int activeShape = 0;
    ColorRef nonActiveBorder = 0, nonActive1 = 0, nonActive2 = 0;
    int nonActiveShape = 0;
    ColorRef nonFlat1 = 0, nonFlat2 = 0;
    ColorRef activeText = 0;    ///< text under the mouse and pressed
    ColorRef nonActiveText = 0; ///< text otherwise
};

/// The section a skinned button takes by default: "defaultdarkmodebutton" in dark mode, else
/// "defaultbutton".
QString DefaultButtonSection();
/// Reads the values of `section` from the process-wide skin.
ButtonSkin ReadButtonSkin(const QString& section);

/// The state a skinned button paints.
struct ButtonState
{
    bool flat = true;
    bool pressed = false;
    bool hovered = false;
    bool drawBorder = true;
};

/// Paints the face of a skinned button over `rect` (border included).
void PaintSkinnedButtonFace(QPainter& painter, const QRect& rect, const ButtonSkin& skin, const ButtonState& state);
/// The text colour of a skinned button in `state`.
ColorRef SkinnedButtonTextColour(const ButtonSkin& skin, const ButtonState& state);
