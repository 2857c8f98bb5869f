#pragma once

#include <QImage>
#include <QWidget>

/// Shows one picture scaled to the widget by a fit mode: 1 zoom 1:1, 2 the picture's own size,
/// 3 stretched over the widget, 4 fit width, 5 fit height, 6 fit inside (proportions kept),
/// 7 fill (proportions kept), 8 stretched over the widget. The picture is centred; the rest is the
/// palette's window colour. A left click is reported with Clicked. UI thread.
class CPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureView(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    void ClearImage() { SetImage(QImage()); }
    const QImage& Image() const { return m_image; }
    bool HasImage() const { return !m_image.isNull(); }

    /// Sets the fit mode; a value outside 1 ... 8 gives 2.
    void SetFitMode(int mode);
    int FitMode() const { return m_fitMode; }

    /// Where the picture is drawn in the widget for the current mode and size.
    QRect TargetRect() const;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    int m_fitMode = 2;
};
