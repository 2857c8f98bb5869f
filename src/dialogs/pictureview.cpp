/*
 * Paints one picture, working out its rectangle in TargetRect at every paint, so that a resize or
 * a new fit mode leaves no stale geometry behind.
 */
#include "dialogs/pictureview.h"

#include <QMouseEvent>
#include <QPainter>

CPictureView::CPictureView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setMinimumSize(32, 32);
}

void CPictureView::SetImage(const QImage& image)
{
    m_image = image;
    update();
}

void CPictureView::SetFitMode(int mode)
{
    m_fitMode = mode >= 1 && mode <= 8 ? mode : 2;
    update();
}

QRect CPictureView::TargetRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSize source = m_image.size();
    const double scaleX = double(width()) / source.width();
    const double scaleY = double(height()) / source.height();
    QSize size;
    switch (m_fitMode) {
    case 3:
    case 8:
        return rect();
    case 4:
        size = QSize(width(), int(source.height() * scaleX));
        break;
    case 5:
        size = QSize(int(source.width() * scaleY), height());
        break;
    case 6:
        // The smaller factor keeps the whole picture visible: 400x200 in a 200x200 widget gives
        // factors 0.5 and 1, hence 200x100. Case 7 takes the larger factor, 1, and keeps 400x200,
        // whose sides the widget cuts off.
        size = (source.toSizeF() * std::min(scaleX, scaleY)).toSize();
        break;
    case 7:
        size = (source.toSizeF() * std::max(scaleX, scaleY)).toSize();
        break;
    default:
        size = source;
        break;
    }
    // A picture larger than the widget gets a negative corner, as in (200 - 400) / 2 = -100, so
    // its middle stays in view.
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void CPictureView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(TargetRect(), m_image);
}

void CPictureView::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging out of the widget before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QWidget::mouseReleaseEvent(event);
}
