/*
 * Keeps three flags for how far the logo is turned on and picks an image to match, painted here or
 * loaded from a file. ApplySettings and Step change the flags and the image but do not make the
 * logo visible. FollowWindowWidth must therefore run after either of them, as it weighs the flags
 * against the window's width.
 */
#include "mainwnd/windowlogo.h"

#include "app/displayhelpers.h"
#include "app/preferences.h"
#include "platform/appfolders.h"

#include <QDir>
#include <QPainter>

CWindowLogo::CWindowLogo(QWidget* parent)
    : CWndImage(parent)
{
    setObjectName(QStringLiteral("1267"));
    setFixedSize(DpiScaleSize(180), DpiScaleSize(40));
    hide();
}

void CWindowLogo::ApplySettings()
{
    // The preference's 0 means shown, for all three flags.
    const bool on = ReadPreference(QStringLiteral("kvn.view_logo")) == 0;
    m_shown = on;
    m_picture = on;
    m_wide = on;
    if (!m_shown) {
        hide();
        return;
    }
    if (m_wide) {
        LoadLogoImage();
    } else {
        SetImage(BuiltInLogo());
        ResetOrigin();
    }
}

bool CWindowLogo::LoadLogoImage()
{
    // Set afresh on each load, because an earlier SVG may have left the own-size mode on.
    SetFitMode(CWndImage::kFitInside);
    if (ReadPreference(QStringLiteral("kvn.view_logo.type")) != 0) {
        // A custom logo: the first of the three files in the program's folder that loads.
        const QDir folder(m_programFolder.isEmpty() ? Platform::ProgramFolder() : m_programFolder);
        bool loaded = LoadBitmapFile(folder.filePath(QStringLiteral("kvn.bmp"))) ||
                      LoadImageFile(folder.filePath(QStringLiteral("kvn.png")));
        if (!loaded && LoadSvgFile(folder.filePath(QStringLiteral("kvn.svg")), int(10 * GetDpiScale()))) {
            SetFitMode(CWndImage::kFitOwnSize);
            loaded = true;
        }
        // Clearing the image keeps a picture from an earlier load from staying on show.
        if (!loaded) {
            SetImage(QImage());
            return false;
        }
    } else {
        SetImage(BuiltInLogo());
    }
    UpdateLayout(true);
    return true;
}

void CWindowLogo::Step()
{
    // Visibility is tested, not m_shown, so a logo switched on but hidden for lack of width starts
    // again at the banner.
    if (!isVisible()) {
        m_shown = true;
        m_picture = false;
        m_wide = false;
        SetImage(BuiltInLogo());
        ResetOrigin();
    } else if (!m_picture && !m_wide) {
        m_picture = true;
        LoadLogoImage();
    } else if (m_picture && !m_wide) {
        m_wide = true;
    } else {
        m_shown = false;
    }
}

// The comparison is strict: placed wide at font step 2 and scale 1.0, the limit is 200 + 1935 =
// 2135, so the logo first shows at 2136.
void CWindowLogo::FollowWindowWidth(int windowWidth, int fontZoom)
{
    // The logo needs about 1585 pixels of window width (1935 placed wide), 100 more per font step.
    setVisible(m_shown && windowWidth > int((fontZoom * 100 + (m_wide ? 1935 : 1585)) * GetDpiScale()));
}

QImage CWindowLogo::BuiltInLogo() const
{
    // Drawn in the window's colours and font, whatever the logo's own.
    const QWidget* owner = window();
    const qreal ratio = devicePixelRatioF();
    // At a pixel ratio of 2 this is 360 x 80 pixels; the ratio set next lets the painting keep to
    // 180 x 40 units.
    QImage image(QSize(180, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(owner->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = owner->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.8);
    painter.setFont(font);
    painter.setPen(owner->palette().color(QPalette::Highlight));
    painter.drawText(QRect(0, 0, 180, 40), Qt::AlignCenter, QStringLiteral("Korvane"));
    return image;
}
