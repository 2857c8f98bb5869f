#pragma once

#include "app/processglobals.h"

#include <QColor>
#include <QString>

#include <optional>

// Colour texts of the HTML label and the HTML view. Colours are ColorRef values (0x00BBGGRR).

/// The colour of one of the 140 colour names (CSS colour keywords, one spelling of each gray pair),
/// compared ignoring case; nullopt for any other text.
std::optional<ColorRef> LookupNamedColor(const QString& name);

/// The label's reading of a colour text: "r,g,b" in decimal; else a seven-character text holding
/// "#" gives "#RRGGBB"; else a colour name; anything else is black.
ColorRef ColorFromLabelText(const QString& text);

/// The HTML view's reading of a colour text: a colour name; otherwise a leading "#" is skipped and
/// the next six characters are three pairs of hexadecimal digits (red, green, blue). A pair that is
/// cut short by the end of the text, or holds a character that is no hexadecimal digit, counts only
/// its digits before that point (none: 0); reading never passes the end of the text.
ColorRef ParseHtmlColor(const QString& text);

/// "#" and the three components as two upper-case hexadecimal digits each (0, 0, 128 gives
/// "#000080"); "#000000" when a component is above 255 or below 0.
QString ColorToHtml(int red, int green, int blue);
/// ColorToHtml of a ColorRef's red (low byte), green and blue.
QString ColorToHtml(ColorRef colour);

/// The ColorRef as a QColor (opaque).
inline QColor ToQColor(ColorRef colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
/// The QColor as a ColorRef.
inline ColorRef FromQColor(const QColor& colour)
{
    return ColorRef(colour.red()) | (ColorRef(colour.green()) << 8) | (ColorRef(colour.blue()) << 16);
}
