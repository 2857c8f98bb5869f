/*
 * Reads a button's colours and shapes from a skin section and paints its face from them.
 * ReadButtonSkin fills a plain set of values, which the caller passes to the painting and text
 * colour functions together with the button's state. A raised button gets a gradient with drawn
 * edges; a flat one goes through FlatLook with the colours of its state. The helpers that change
 * the painter's settings restore them before returning.
 */
#include "theme/buttonskin.h"

#include "theme/darkmode.h"
#include "theme/skin.h"
#include "theme/themecolours.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr qreal kCornerRadius = 4.0; // an 8 × 8 corner ellipse

// Moves the outline to pixel centres, so that a pen of width 1 fills exactly the outermost pixels:
// a rectangle 100 wide runs from 0.5 to 99.5.
QRectF PenRect(const QRect& rect)
{
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

void SquareBorder(QPainter& painter, const QRect& rect, ColorRef border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ColorFromRef(border), 0));
    painter.setBrush(Qt::NoBrush);
    // Qt draws an outlined rectangle one pixel larger than its size, so the width and height are
    // reduced by 1 to keep the border inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void Rounded(QPainter& painter, const QRect& rect, ColorRef fill, ColorRef border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ColorFromRef(border), 1));
    painter.setBrush(ColorFromRef(fill));
    painter.drawRoundedRect(PenRect(rect), kCornerRadius, kCornerRadius);
    painter.restore();
}

// Must follow Rounded, over whose face it paints. The clip lies one pixel further in, with a
// radius of 3 instead of 4, so the border drawn there stays visible.
void GradientInsideRounded(QPainter& painter, const QRect& rect, ColorRef c1, ColorRef c2, bool vertical)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), kCornerRadius - 1, kCornerRadius - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps a clip the caller has set; replacing it could paint outside the area
    // being updated.
    painter.setClipPath(clip, Qt::IntersectClip);
    DrawSkinGradient(painter, rect, c1, c2, vertical);
    painter.restore();
}

/// One look of a flat button: `gradientWhenRounded` false paints a rounded face without gradient.
void FlatLook(QPainter& painter, const QRect& rect, ColorRef c1, ColorRef c2, ColorRef border, int shape, bool vertical,
              bool gradientWhenRounded)
{
    // The value 1 skips the whole look, border included, so whatever is already behind the button
    // stays visible.
    if (c1 == 1)
        return;
    if (shape == 0) {
        // The gradient covers the full rectangle, so the border has to come after it.
        DrawSkinGradient(painter, rect, c1, c2, vertical);
        SquareBorder(painter, rect, border);
        return;
    }
    Rounded(painter, rect, c1, border);
    if (gradientWhenRounded)
        GradientInsideRounded(painter, rect, c1, c2, vertical);
}

} // namespace

QString DefaultButtonSection()
{
    return IsDarkModeOn() ? QStringLiteral("defaultdarkmodebutton") : QStringLiteral("defaultbutton");
}

// The values are a snapshot: after a change of skin, or of theme where it selects another section,
// the caller has to read again.
ButtonSkin ReadButtonSkin(const QString& section)
{
    const auto v = [&section](const char* name) { return LookupSkinValue(QLatin1String(name), section); };
    ButtonSkin s;
    s.pressedBorder = v("PressedBorderColor");
    s.pressed1 = v("PressedBackgroundColor1");
    s.pressed2 = v("PressedBackgroundColor2");
    s.pressedShape = int(v("PressedShape"));
    s.gradientBearing = int(v("ButtonGradientBearing"));
    s.activeBorder = v("ActiveBorderColor");
    s.active1 = v("ActiveBackgroundColor1");
    s.active2 = v("ActiveBackgroundColor2");
    s.activeShape = int(v("ActiveShape"));
    s.nonActiveBorder = v("NonActiveBorderColor");
    s.nonActive1 = v("NonActiveBackgroundColor1");
    s.nonActive2 = v("NonActiveBackgroundColor2");
    s.nonActiveShape = int(v("NonActiveShape"));
    s.nonFlat1 = v("NonFlatBackgroundColor1");
    s.nonFlat2 = v("NonFlatBackgroundColor2");
    s.activeText = v("ActiveTextColor");
    s.nonActiveText = v("NonActiveTextColor");
    return s;
}

void PaintSkinnedButtonFace(QPainter& painter, const QRect& rect, const ButtonSkin& skin, const ButtonState& state)
{
    const bool vertical = skin.gradientBearing != 0;
    // The raised look depends on pressed alone; hovered and drawBorder have no effect on it.
    if (!state.flat) {
        DrawSkinGradient(painter, rect, skin.nonFlat1, skin.nonFlat2, vertical);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRect r = rect.adjusted(0, 0, -1, -1);
        // Pressed, the edge is one even frame; otherwise light and dark sides make the button
        // stand out.
        if (state.pressed) {
            painter.setPen(QPen(ThemeSystemColour(QPalette::Mid), 0));
            painter.drawRect(r);
        } else {
            painter.setPen(QPen(ThemeSystemColour(QPalette::Light), 0));
            painter.drawLine(r.bottomLeft(), r.topLeft());
            painter.drawLine(r.topLeft(), r.topRight());
            // Drawn after the light edges, so the dark colour wins at the two corners they share,
            // bottom left and top right.
            painter.setPen(QPen(ThemeSystemColour(QPalette::Shadow), 0));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.bottomRight(), r.topRight());
            painter.setPen(QPen(ThemeSystemColour(QPalette::Mid), 0));
            // A softer line one pixel inside the dark edges completes the raised effect.
            painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
            painter.drawLine(r.right() - 1, r.bottom() - 1, r.right() - 1, r.top() + 1);
        }
        painter.restore();
        return;
    }
    if (state.pressed) {
        // Without drawBorder a pressed flat button paints no face at all, not merely no border.
        // The other two states do not look at this flag.
        if (state.drawBorder)
            FlatLook(painter, rect, skin.pressed1, skin.pressed2, skin.pressedBorder, skin.pressedShape, vertical,
                     true);
    } else if (state.hovered) {
        // Pressed is tested first, so a button held down under the mouse shows the pressed look.
        FlatLook(painter, rect, skin.active1, skin.active2, skin.activeBorder, skin.activeShape, vertical, true);
    } else {
        // The last argument leaves a rounded button at rest in its first colour alone; the second
        // one matters only for the rectangular shape.
        FlatLook(painter, rect, skin.nonActive1, skin.nonActive2, skin.nonActiveBorder, skin.nonActiveShape, vertical,
                 false);
    }
}

ColorRef SkinnedButtonTextColour(const ButtonSkin& skin, const ButtonState& state)
{
    // Hovered and pressed share one text colour although their faces differ, and a raised button
    // follows the same rule.
    return state.hovered || state.pressed ? skin.activeText : skin.nonActiveText;
}
