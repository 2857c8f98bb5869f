/*
 * Renders SVG files to images and shows one picture in a widget, placed by a fit mode, an
 * alignment and a source rectangle. The loaders hand their result to SetImage, which stores it and
 * has UpdateLayout work out m_destination; paintEvent draws into that rectangle and fills around
 * it. Rectangles are kept in logical units and turned into image pixels just before drawing.
 * LoadSvgFile renders for the window's size, background and pixel density at that moment, so these
 * must be set before it is called.
 */
#include "theme/wndimage.h"

#include "theme/darkmode.h"
#include "theme/dpihelpers.h"
#include "theme/themecolours.h"
#include "theme/thememanager.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace
{

/// The drawing of the file, read by its name as the file system holds it.
bool OpenSvg(const QString& path, QSvgRenderer& renderer)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return renderer.load(file.readAll()) && renderer.isValid();
}

} // namespace

QImage RenderSvg(const QString& path, double scale, bool compose, ColorRef background)
{
    // Written as a negated test so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0))
        return {};
    QSvgRenderer renderer;
    if (!OpenSvg(path, renderer))
        return {};
    const QSizeF own = renderer.defaultSize();
    const QSize size(int(own.width() * scale), int(own.height() * scale));
    if (size.isEmpty())
        return {};
    // With compose the image has no alpha and soft edges blend into the background here; otherwise
    // the transparency is kept.
    QImage image(size, compose ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(compose ? ColorFromRef(background) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target keeps the size before truncation: a drawing 25 wide at scale 1.5 is laid out 37.5
    // wide in a 37-pixel image, so its scale stays exact and the last half pixel is cut off.
    renderer.render(&painter, QRectF(0, 0, own.width() * scale, own.height() * scale));
    return image;
}

QSize GetSvgFileSize(const QString& path)
{
    QSvgRenderer renderer;
    if (!OpenSvg(path, renderer))
        return {};
    return QSize(int(renderer.defaultSize().width()), int(renderer.defaultSize().height()));
}

CWndImage::CWndImage(QWidget* parent)
    : QWidget(parent)
{
    // Qt does not clear an opaque widget before painting, so paintEvent has to fill the area
    // around the picture itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, &CWndImage::FollowTheme);
}

void CWndImage::FollowTheme()
{
    // Only a drawing rendered over the palette's window colour has that colour baked in and must
    // be rendered again.
    if (m_vector && !m_backgroundSet && m_svgOverBackground) {
        // The copy is needed because LoadSvgFile takes the path by reference and first calls
        // SetImage, which clears m_svgPath.
        const QString path = m_svgPath;
        LoadSvgFile(path, m_svgMargin);
    }
}

// Takes over the control's parent, name, geometry, layout place and visibility, plus a label's
// pixmap, and then deletes the control, so the caller's pointer is dangling after a true result.
// All that is read from the control has to be read before that.
bool CWndImage::ReplaceControl(QWidget* control)
{
    if (!control || !control->parentWidget())
        return false;
    QWidget* parent = control->parentWidget();
    setParent(parent);
    setObjectName(control->objectName());
    setGeometry(control->geometry());
    QImage taken;
    if (const auto* label = qobject_cast<QLabel*>(control)) {
        const QPixmap pixmap = label->pixmap();
        if (!pixmap.isNull())
            taken = pixmap.toImage();
    }
    if (QLayout* layout = parent->layout()) {
        // replaceWidget hands the old layout item to the caller, who must delete it; this does not
        // delete the control.
        if (QLayoutItem* item = layout->replaceWidget(control, this, Qt::FindChildrenRecursively))
            delete item;
    }
    setVisible(control->isVisibleTo(parent));
    delete control;
    if (!taken.isNull()) {
        SetImage(taken);
        SetFitMode(kFitInside);
    }
    return true;
}

QSize CWndImage::LogicalSize() const
{
    return m_picture.deviceIndependentSize().toSize();
}

QRect CWndImage::PixelRect(const QRect& logical) const
{
    // On an image with pixel ratio 2, the logical rectangle (10, 10, 50, 50) becomes (20, 20, 100,
    // 100) in image pixels.
    const qreal ratio = m_picture.devicePixelRatio();
    return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio).toRect();
}

// Also forgets any SVG source, so a later theme switch cannot replace this picture with an older
// drawing. A null image is allowed: its source rectangle is empty and only the background is
// painted.
void CWndImage::SetImage(const QImage& image)
{
    m_picture = image;
    m_vector = false;
    m_svgPath.clear();
    m_source = QRect(QPoint(0, 0), LogicalSize());
    UpdateLayout(true);
}

bool CWndImage::LoadPngFile(ColorRef background, const QString& path)
{
    const QImage image = LoadPngImage(background, path);
    SetImage(image);
    return !image.isNull();
}

bool CWndImage::LoadBitmapFile(const QString& path)
{
    if (path.size() > 3 && path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return LoadPngFile(RefFromColor(palette().color(QPalette::Button)), path);
    QImage image;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QImageReader reader(&file, "bmp");
        image = reader.read();
    }
    // A failed read still goes through here, so the previous picture is dropped rather than left
    // showing.
    SetImage(image);
    return !image.isNull();
}

bool CWndImage::LoadImageFile(const QString& path)
{
    QImage image;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file);
            // Applies the orientation stored in the file, so a photo taken sideways is shown
            // upright.
            reader.setAutoTransform(true);
            image = reader.read();
        }
    }
    SetImage(image);
    return !image.isNull();
}

bool CWndImage::LoadSvgFile(const QString& path, int margin)
{
    SetImage(QImage());
    const QSize own = GetSvgFileSize(path);
    // A file that could not be read gives an invalid size of -1 by -1, which this test catches
    // too.
    if (own.width() <= 1 || own.height() <= 1)
        return false;
    // The scale that fits the drawing inside the window less the margin, computed with fit mode 6
    // and the mode put back afterwards.
    const int mode = m_fitMode;
    m_fitMode = kFitInside;
    m_source = QRect(QPoint(0, 0), own);
    m_destination = QRect();
    UpdateLayout(false);
    // For a 50 by 50 drawing in a 200 by 100 window the trial destination is 100 by 100; a margin
    // of 25 gives 75 / 50 = 1.5. At pixel ratio 2 the image is then 150 pixels square and shows as
    // 75. A window without a size gives no positive scale, and loading fails below.
    const double scale = std::min(double(m_destination.height() - margin) / own.height(),
                                  double(m_destination.width() - margin) / own.width());
    m_fitMode = mode;
    const QBrush brush = m_backgroundSet ? m_background : palette().brush(QPalette::Window);
    // A gradient or pattern cannot be baked in as one colour, so white stands in for it.
    const ColorRef colour = brush.style() == Qt::SolidPattern ? RefFromColor(brush.color()) : 0xFFFFFF;
    // Drawn once at the screen's pixel density, shown at the logical size.
    const qreal ratio = devicePixelRatioF();
    QImage image = RenderSvg(path, float(scale * ratio), m_svgOverBackground, colour);
    image.setDevicePixelRatio(ratio);
    if (image.isNull()) {
        // The trial layout left a destination without a picture; an empty source clears it, so
        // paintEvent fills the whole window.
        m_source = QRect();
        UpdateLayout(true);
        return false;
    }
    SetImage(image);
    m_vector = true;
    m_svgPath = path;
    m_svgMargin = margin;
    return true;
}

void CWndImage::SetFitMode(int mode)
{
    if (mode < kFitZoom || mode > kFitTile)
        mode = kFitOwnSize;
    if (mode == m_fitMode)
        return;
    m_fitMode = mode;
    UpdateLayout(true);
}

void CWndImage::SetAlignment(int horizontal, int vertical)
{
    bool changed = false;
    // Each axis is checked alone, and a value out of range leaves that axis as it was.
    if (horizontal >= kAlignCustom && horizontal <= kAlignFar && horizontal != m_alignX) {
        m_alignX = horizontal;
        changed = true;
    }
    if (vertical >= kAlignCustom && vertical <= kAlignFar && vertical != m_alignY) {
        m_alignY = vertical;
        changed = true;
    }
    if (changed)
        UpdateLayout(true);
}

void CWndImage::SetZoom(double zoomX, double zoomY)
{
    m_zoomX = zoomX;
    m_zoomY = zoomY;
    m_fitMode = kFitZoom;
    UpdateLayout(true);
}

void CWndImage::SetOriginX(int x)
{
    m_origin.setX(x);
    // With any other alignment UpdateLayout would compute the origin anew and overwrite the value
    // just set.
    m_alignX = kAlignCustom;
    UpdateLayout(true);
}

void CWndImage::ResetOriginY()
{
    m_origin.setY(0);
    m_alignY = kAlignCustom;
    UpdateLayout(true);
}

void CWndImage::ResetOrigin()
{
    m_origin = QPoint();
    m_alignX = m_alignY = kAlignCustom;
    UpdateLayout(true);
}

void CWndImage::SetSourceRect(const QRect& rect)
{
    // A rectangle wholly outside the picture leaves an empty source, and only the background is
    // shown.
    m_source = rect.intersected(QRect(QPoint(0, 0), LogicalSize()));
    UpdateLayout(true);
}

void CWndImage::ResetSourceRect()
{
    m_source = QRect(QPoint(0, 0), LogicalSize());
    UpdateLayout(true);
}

void CWndImage::SetBackground(const QBrush& brush)
{
    m_background = brush;
    m_backgroundSet = true;
    update();
}

// Derives m_destination from the window size, m_source, fit mode, zoom and alignment, so it has to
// run after a change to any of them.
void CWndImage::UpdateLayout(bool repaint)
{
    const int cw = width();
    const int ch = height();
    if (cw == 0 || ch == 0 || m_source.isEmpty()) {
        m_destination = QRect();
    } else {
        const int sw = m_source.width();
        const int sh = m_source.height();
        QSize size(sw, sh);
        double scale = 0.0;
        switch (m_fitMode) {
        case kFitZoom:
            size = QSize(int(sw * m_zoomX), int(sh * m_zoomY));
            break;
        case kFitStretch:
            size = QSize(cw, ch);
            break;
        case kFitWidth:
            scale = double(cw) / sw;
            break;
        case kFitHeight:
            scale = double(ch) / sh;
            break;
        case kFitInside:
            // A 200 by 100 source in a 300 by 100 window gets min(1.5, 1) = 1 here and, centred,
            // starts at x = 50. Filling takes the maximum, 1.5, which gives 300 by 150 starting at
            // y = -25, cropped above and below.
            scale = std::min(double(cw) / sw, double(ch) / sh);
            break;
        case kFitFill:
            scale = std::max(double(cw) / sw, double(ch) / sh);
            break;
        default:
            break;
        }
        if (scale > 0.0) {
            size = QSize(int(sw * scale), int(sh * scale));
            // The scale found is kept as the zoom, so a later switch to kFitZoom through
            // SetFitMode carries on at the same size.
            m_zoomX = m_zoomY = scale;
        }
        if (m_alignX == kAlignNear)
            m_origin.setX(0);
        else if (m_alignX == kAlignCentre)
            m_origin.setX((cw - size.width()) / 2);
        else if (m_alignX == kAlignFar)
            m_origin.setX(cw - size.width());
        if (m_alignY == kAlignNear)
            m_origin.setY(0);
        else if (m_alignY == kAlignCentre)
            m_origin.setY((ch - size.height()) / 2);
        else if (m_alignY == kAlignFar)
            m_origin.setY(ch - size.height());
        m_destination = QRect(m_origin, size);
        // When tiling, m_origin still matters: it is where paintEvent puts the first tile.
        if (m_fitMode == kFitTile)
            m_destination = QRect(0, 0, cw, ch);
    }
    if (repaint)
        update();
}

void CWndImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush background = m_backgroundSet ? m_background : palette().brush(QPalette::Window);
    const int cw = width();
    const int ch = height();
    // The source size is the step of both loops below, so an empty source must not get in or they
    // would never end.
    if (m_fitMode == kFitTile && !m_picture.isNull() && !m_source.isEmpty()) {
        painter.fillRect(rect(), background);
        QImage tile = m_picture.copy(PixelRect(m_source));
        tile.setDevicePixelRatio(m_picture.devicePixelRatio());
        for (int x = m_origin.x(); x < cw; x += m_source.width()) {
            if (x <= -cw)
                continue;
            for (int y = m_origin.y(); y < ch; y += m_source.height()) {
                if (y > -ch)
                    painter.drawImage(x, y, tile);
            }
        }
        return;
    }
    const QRect d = m_destination;
    if (!d.isEmpty() && !m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(d), m_picture, PixelRect(m_source));
    }
    if (d.isEmpty()) {
        painter.fillRect(rect(), background);
        return;
    }
    // QRect::right() and bottom() give the last pixel inside, one less than the edge needed here.
    const int right = d.left() + d.width();
    const int bottom = d.top() + d.height();
    // The side bands take the full height and the other two only the picture's width, so corners
    // are not filled twice and the picture is not painted over.
    if (d.left() > 0)
        painter.fillRect(QRect(0, 0, d.left(), ch), background);
    if (d.top() > 0)
        painter.fillRect(QRect(d.left(), 0, d.width(), d.top()), background);
    if (right < cw)
        painter.fillRect(QRect(right, 0, cw - right, ch), background);
    if (bottom < ch)
        painter.fillRect(QRect(d.left(), bottom, d.width(), ch - bottom), background);
}

void CWndImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An SVG is not rendered again on a resize; its existing image is only placed and scaled anew.
    UpdateLayout(true);
}

void CWndImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked();
    QWidget::mousePressEvent(event);
}
