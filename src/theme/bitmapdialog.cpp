/*
 * Paints a dialog background from skin colours through a back buffer. ReadSkin loads the colours
 * of the current section, derives whether the background is a gradient, and passes the result to
 * the palette, the labels and listeners of SkinColoursRead. It runs when the section or theme
 * changes and again at each paint, while a stored key keeps repeated calls cheap. StaticBackground
 * and SplitLine derive their answers from the values it loaded.
 */
#include "theme/bitmapdialog.h"

#include "theme/darkmode.h"
#include "theme/skin.h"
#include "theme/themecolours.h"
#include "theme/thememanager.h"

#include <QLabel>
#include <QPainter>

CBitmapDialog::CBitmapDialog(QWidget* parent)
    : QDialog(parent)
{
    SetSkinSection(QStringLiteral("simpledlg"));
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, &CBitmapDialog::ReadSkin);
}

void CBitmapDialog::SetSkinSection(const QString& section, const QString& subSection)
{
    m_section = section;
    m_subSection = subSection;
    ReadSkin();
}

void CBitmapDialog::ReadSkin()
{
    // The theme is part of the key: the dark background replaces the section's colours.
    const QString key = GetSkin().CurrentSkin() + m_section + u'/' + m_subSection + (IsDarkModeOn() ? u'd' : u'l');
    if (key == m_loadedKey)
        return;
    // Stored before the signal and the repaint below, so a listener that calls ReadSkin again
    // returns at once.
    m_loadedKey = key;
    const auto v = [](const QString& name, const QString& section) { return LookupSkinValue(name, section); };
    m_colour1 = v(QStringLiteral("BackgroundColor1"), m_section);
    m_colourStatic = v(QStringLiteral("BackgroundColorStatic"), m_section);
    m_colour2 = v(QStringLiteral("BackgroundColor2"), m_section);
    m_gradientBearing = int(v(QStringLiteral("GradientBearing"), m_section));
    // Reset first, so that a split or top line from an earlier sub-section does not survive into a
    // section without one.
    m_colour3 = m_colour4 = kNoSkinColour;
    m_split = 0;
    m_toplineColour = kNoSkinColour;
    m_toplineSize = 0;
    if (!m_subSection.isEmpty()) {
        const QString advanced = m_section + u'.' + m_subSection;
        // The advanced section, named like "section.sub", counts only when this value is non-zero.
        // It then replaces the second colour too, while the first stays that of the plain section.
        if (v(QStringLiteral("AdvancedColorSettings"), advanced) != 0) {
            m_split = int(v(QStringLiteral("Split"), advanced));
            m_colour2 = v(QStringLiteral("BackgroundColor2"), advanced);
            m_colour3 = v(QStringLiteral("BackgroundColor3"), advanced);
            m_colour4 = v(QStringLiteral("BackgroundColor4"), advanced);
            m_toplineColour = v(QStringLiteral("Topline_Color"), advanced);
            m_toplineSize = int(v(QStringLiteral("Topline_Size"), advanced));
        }
    }
    // Comes after the skin values because it overrides them: equal colours and no split make
    // m_gradient false below.
    if (IsDarkModeOn()) {
        m_colour1 = m_colour2 = m_colourStatic = GetDarkColorSet().Ref(DarkColour::Background);
        m_colour3 = m_colour4 = kNoSkinColour;
        m_split = 0;
    }
    m_gradient = m_colour1 != m_colour2 || m_split != 0 || m_colour3 != kNoSkinColour;
    // Children that fill their background take the dialog's colour.
    QPalette own = palette();
    own.setColor(QPalette::Window, ColorFromRef(m_colour1));
    setPalette(own);
    ApplyStaticBackgrounds();
    update();
    emit SkinColoursRead();
}

QColor CBitmapDialog::StaticBackground() const
{
    return m_gradient ? QColor() : ColorFromRef(m_colourStatic);
}

void CBitmapDialog::ApplyStaticBackgrounds()
{
    const QColor fill = StaticBackground();
    for (QLabel* label : findChildren<QLabel*>()) {
        // The search also finds labels inside child windows such as nested dialogs; those have
        // their own background and are left alone.
        if (label->window() != this)
            continue;
        label->setAutoFillBackground(fill.isValid());
        if (fill.isValid()) {
            QPalette own = label->palette();
            own.setColor(QPalette::Window, fill);
            label->setPalette(own);
        }
    }
}

void CBitmapDialog::showEvent(QShowEvent* event)
{
    // Derived dialogs add their labels after the first reading of the skin.
    ApplyStaticBackgrounds();
    QDialog::showEvent(event);
}

int CBitmapDialog::SplitLine(int clientHeight) const
{
    // A negative split counts from the bottom: -40 at height 300 gives 260. A positive one counts
    // from the top. With 0, a third colour splits in the middle, at 150. At height 30 the -40
    // gives -10, which paintEvent treats as no split.
    if (m_split < 0)
        return clientHeight + m_split;
    if (m_split > 0)
        return m_split;
    return m_colour3 != kNoSkinColour ? clientHeight / 2 : -1;
}

bool CBitmapDialog::DrawBackgroundExtras(QPainter&, const QRect&)
{
    // The default adds nothing; paintEvent ignores the result.
    return true;
}

void CBitmapDialog::paintEvent(QPaintEvent*)
{
    // Picks up a changed skin that no signal announced. The repaint this requests does not loop,
    // since the next call finds the key unchanged.
    ReadSkin();
    const QRect client = rect();
    // The buffer is kept in device pixels: a 400 by 300 dialog at ratio 1.5 needs 600 by 450.
    // Setting the ratio on the pixmap lets the code below keep using dialog coordinates.
    if (m_backBuffer.size() != client.size() * devicePixelRatioF()) {
        m_backBuffer = QPixmap(client.size() * devicePixelRatioF());
        m_backBuffer.setDevicePixelRatio(devicePixelRatioF());
    }
    {
        // The inner scope ends this painter before the buffer is drawn to the dialog.
        QPainter buffer(&m_backBuffer);
        const bool vertical = m_gradientBearing != 0;
        const int split = SplitLine(client.height());
        if (split < 0) {
            DrawSkinGradient(buffer, client, m_colour1, m_colour2, vertical);
        } else {
            DrawSkinGradient(buffer, QRect(0, 0, client.width(), split), m_colour1, m_colour2, vertical);
            // The lower part takes what remains: height 300 split at 260 leaves 40.
            DrawSkinGradient(buffer, QRect(0, split, client.width(), client.height() - split), m_colour3, m_colour4,
                             vertical);
        }
        // Painted after the gradients so that it lies on top of them; the same colour at both ends
        // makes it solid.
        if (m_toplineSize != 0)
            DrawSkinGradient(buffer, QRect(0, 0, client.width(), m_toplineSize), m_toplineColour, m_toplineColour,
                             vertical);
        DrawBackgroundExtras(buffer, client);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_backBuffer);
}
