#pragma once

#include "app/processglobals.h"

#include <QBrush>
#include <QImage>
#include <QWidget>

/// Renders the SVG drawing in the file `path` at `scale` (1.0: the drawing's own size in pixels at
/// 96 DPI) into an image of the scaled size, truncated: transparent where the drawing is, or, with
/// `compose`, over the opaque `background` (0x00BBGGRR). A null image for an empty path, a scale
/// not above 0, a file that cannot be read or holds no drawing. Any file name works.
QImage RenderSvg(const QString& path, double scale, bool compose, ColorRef background);
/// The drawing's own size in pixels (truncated), or an empty size when the file holds none.
QSize GetSvgFileSize(const QString& path);

/// A child window that shows one picture scaled to its client area by a fit mode: a bitmap, a PNG,
/// any format Qt reads, or an SVG drawing rasterised once at the scale that fits. The parts of the
/// client area that the picture does not cover are filled with the background brush. A click is
/// reported with Clicked(). Without a background of its own the window takes the palette's window
/// colour, and an SVG drawing composed over it is drawn again when dark mode switches. UI thread.
class CWndImage : public QWidget
{
    Q_OBJECT

public:
    /// Fit modes: zoom factors, own size (the default), stretched over the client area, fit width,
    /// fit height, fit inside, fill, tile.
    enum Fit
    {
        kFitZoom = 1,
        kFitOwnSize = 2,
        kFitStretch = 3,
        kFitWidth = 4,
        kFitHeight = 5,
        kFitInside = 6,
        kFitFill = 7,
        kFitTile = 8,
    };
    /// Alignments, horizontal and vertical alike: custom origin, left/top, centred, right/bottom.
    enum Align
    {
        kAlignCustom = 1,
        kAlignNear = 2,
        kAlignCentre = 3,
        kAlignFar = 4,
    };

    explicit CWndImage(QWidget* parent = nullptr);

    /// Takes the place, geometry, object name and layout slot of `control`, which is deleted; a
    /// label's picture is taken over and shown fitted inside. False when `control` has no parent.
    bool ReplaceControl(QWidget* control);

    /// Shows `image` (a null image clears the window) at its logical size: an image with a device
    /// pixel ratio of 2 counts half as wide and high.
    void SetImage(const QImage& image);
    /// A ".png" file (any case) over the button-face colour, any other file as a bitmap.
    bool LoadBitmapFile(const QString& path);
    /// Any picture Qt decodes, with its transparency.
    bool LoadImageFile(const QString& path);
    /// A PNG file composed over `background`.
    bool LoadPngFile(ColorRef background, const QString& path);
    /// An SVG drawing, scaled once to fit inside the window less `margin` pixels.
    bool LoadSvgFile(const QString& path, int margin);
    /// SVG drawings are composed over the background colour (the default) or keep transparency.
    void SetSvgOverBackground(bool on) { m_svgOverBackground = on; }

    const QImage& Picture() const { return m_picture; }
    bool IsVectorPicture() const { return m_vector; }

    /// 1 … 8; any other value gives 2. Nothing when unchanged.
    void SetFitMode(int mode);
    int FitMode() const { return m_fitMode; }
    /// Horizontal and vertical alignment, each 1 … 4; a value above 4 is ignored.
    void SetAlignment(int horizontal, int vertical);
    void SetZoom(double zoomX, double zoomY);
    void SetOriginX(int x);
    void ResetOriginY();
    void ResetOrigin();
    void SetSourceRect(const QRect& rect);
    void ResetSourceRect();
    void SetBackground(const QBrush& brush);
    const QBrush& Background() const { return m_background; }
    /// Computes where the picture goes; with `repaint` the window repaints.
    void UpdateLayout(bool repaint);
    /// Where the picture is drawn, in client coordinates.
    QRect DestinationRect() const { return m_destination; }
    double ZoomX() const { return m_zoomX; }
    double ZoomY() const { return m_zoomY; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FollowTheme();
    /// The picture's size in logical pixels (its pixels over its device pixel ratio).
    QSize LogicalSize() const;
    /// A rectangle of logical pixels as pixels of the picture.
    QRect PixelRect(const QRect& logical) const;

    QImage m_picture;
    QString m_svgPath;
    int m_svgMargin = 0;
    bool m_vector = false;
    bool m_svgOverBackground = true;
    bool m_backgroundSet = false;
    QBrush m_background;
    int m_fitMode = kFitOwnSize;
    int m_alignX = kAlignNear;
    int m_alignY = kAlignNear;
    QRect m_source;
    double m_zoomX = 1.0;
    double m_zoomY = 1.0;
    QPoint m_origin;
    QRect m_destination;
};
