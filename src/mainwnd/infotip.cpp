#include "mainwnd/infotip.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace
{

constexpr int kMargin = 8;
/// The height of the pointer below the body of the balloon.
constexpr int kPointer = 10;
/// How far the pointing corner lies inside the balloon's edge.
constexpr int kPointerInset = 12;

} // namespace

CInfoTip::CInfoTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_showTimer(new QTimer(this))
    , m_hideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("InfoTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &CInfoTip::ShowNow);
    connect(m_hideTimer, &QTimer::timeout, this, &CInfoTip::CheckHide);
}

void CInfoTip::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CInfoTip::Schedule()
{
    m_showTimer->start(std::max(0, m_showDelay));
}

void CInfoTip::Cancel()
{
    m_showTimer->stop();
    m_hideTimer->stop();
    hide();
}

bool CInfoTip::IsScheduled() const
{
    return m_showTimer->isActive();
}

void CInfoTip::ShowNow()
{
    m_showTimer->stop();
    hide();
    const QRect textRect = fontMetrics().boundingRect(QRect(0, 0, 600, 2000), Qt::TextWordWrap, m_text);
    // A pixel more each way than the text needs, for the outline that the body is drawn inside.
    const QSize size(textRect.width() + 2 * kMargin + 2, textRect.height() + 2 * kMargin + kPointer + 2);
    resize(size);
    const int left = m_opensRight ? m_origin.x() - kPointerInset : m_origin.x() + kPointerInset - size.width();
    const int top = m_origin.y() + kPointer - size.height();
    move(left, top);
    show();
    raise();
    m_hideTimer->start(std::max(1, m_hideCheckInterval));
}

void CInfoTip::CheckHide()
{
    // The balloon stays while the mouse rests on it.
    if (!geometry().contains(QCursor::pos()))
        Cancel();
}

void CInfoTip::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0.5, 0.5, width() - 1.0, height() - kPointer - 1.0);
    // The pointer leaves the body's bottom edge at the side the balloon opens from.
    const double tipX = m_opensRight ? kPointerInset : width() - kPointerInset;
    const double baseX = m_opensRight ? tipX + kPointer : tipX - kPointer;
    QPainterPath path;
    path.addRoundedRect(body, 5, 5);
    QPainterPath pointer;
    pointer.moveTo(tipX, body.bottom() - 1);
    pointer.lineTo(tipX, height() - 0.5);
    pointer.lineTo(baseX, body.bottom() - 1);
    pointer.closeSubpath();
    path = path.united(pointer);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(path);
    painter.drawText(body.adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::TextWordWrap, m_text);
}
