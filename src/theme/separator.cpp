/*
 * Paints two label-like widgets: a heading with an etched line, and a flat caption band with an
 * optional icon. The heading's setters store a field and ask for a repaint, so they can be called
 * in any order, and paintEvent works the whole picture out from those fields. It paints the
 * background and frame first, then either a vertical line alone or the text followed by a line
 * fitted to it. Dark mode is asked for while painting, so a change of mode shows at the next
 * repaint.
 */
#include "theme/separator.h"

#include "theme/darkmode.h"
#include "theme/skin.h"
#include "theme/themecolours.h"

#include <QIcon>
#include <QPainter>

namespace
{

/// The etched line: shadow above or left, highlight below or right.
void Etched(QPainter& painter, const QRect& rect, bool vertical)
{
    QColor shadow = ColorFromRef(0x999999);
    QColor highlight = ColorFromRef(0xFFFFFF);
    if (IsDarkModeOn()) {
        // A white highlight would glare on the dark background.
        shadow = GetDarkColorSet().Color(DarkColour::Edge);
        highlight = ColorFromRef(LightenColor(GetDarkColorSet().Ref(DarkColour::PureBackground), 0.06));
    }
    if (vertical) {
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), shadow);
        painter.fillRect(QRect(rect.left() + 1, rect.top(), 1, rect.height()), highlight);
    } else {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), shadow);
        painter.fillRect(QRect(rect.left(), rect.top() + 1, rect.width(), 1), highlight);
    }
}

} // namespace

CSeparator::CSeparator(QWidget* parent)
    : QWidget(parent)
{}

CSeparator::CSeparator(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{}

void CSeparator::SetText(const QString& text)
{
    // sizeHint measures the text, so the layout has to be told. repaint shows the new text on a
    // visible widget before this call returns, where the other setters wait for the event loop.
    m_text = text;
    updateGeometry();
    repaint();
}

void CSeparator::SetBold(bool on)
{
    m_bold = on;
    update();
}

void CSeparator::SetFlags(int flags)
{
    m_flags = flags;
    update();
}

void CSeparator::SetTextOnly(bool on)
{
    m_textOnly = on;
    update();
}

void CSeparator::SetVertical(bool on)
{
    m_vertical = on;
    update();
}

void CSeparator::SetNeverVertical(bool on)
{
    m_neverVertical = on;
    update();
}

void CSeparator::SetNoMargins(bool on)
{
    m_noMargins = on;
    update();
}

void CSeparator::SetPathEllipsis(bool on)
{
    m_pathEllipsis = on;
    update();
}

void CSeparator::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize CSeparator::sizeHint() const
{
    QFont f = font();
    // Measured in bold whatever is set, so turning bold on or off later needs no new layout. The
    // 40 pixels leave room for some line beside the text.
    f.setBold(true);
    const QFontMetrics metrics(f);
    return {metrics.horizontalAdvance(m_text) + 40, metrics.height() + 2};
}

void CSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect client = rect();
    if (!m_noMargins)
        client.adjust(2, 0, -2, 0);
    painter.fillRect(client, palette().color(QPalette::Window));
    QColor textColour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (m_flags & kFrame) {
        textColour = ColorFromRef(0xFFFFFF);
        painter.setPen(QPen(ColorFromRef(0x414141), 0));
        painter.drawRect(client.adjusted(0, 0, -1, -1));
    }
    // A forced vertical wins over never-vertical, which blocks just the test by shape. The text is
    // skipped on this path, but a frame is already painted.
    if ((height() > width() && !m_neverVertical) || m_vertical) {
        Etched(painter, QRect(width() / 2, 0, 2, height()), true);
        return;
    }
    // Text-only separators never draw the line; the others always show their text bold.
    const bool line = (m_flags & kLine) && !m_textOnly;
    QFont f = font();
    f.setBold(m_bold || !m_textOnly);
    painter.setFont(f);
    const QFontMetrics metrics(f);
    const int average = metrics.averageCharWidth();
    QString text = m_text == QLatin1String("**Sep**") ? QString() : m_text;
    int flags = Qt::TextSingleLine | Qt::AlignVCenter | (m_textOnly ? 0 : Qt::TextShowMnemonic);
    if (!text.isEmpty()) {
        // The added blank keeps the line off the text, so it goes on the side, or both sides,
        // where the line runs.
        if (m_alignment & Qt::AlignHCenter) {
            text = u' ' + text + u' ';
            flags |= Qt::AlignHCenter;
        } else if (m_alignment & Qt::AlignRight) {
            text.prepend(u' ');
            flags |= Qt::AlignRight;
        } else {
            text.append(u' ');
            flags |= Qt::AlignLeft;
        }
        const QString shown =
            metrics.elidedText(text, m_pathEllipsis ? Qt::ElideMiddle : Qt::ElideRight, client.width());
        painter.setPen(textColour);
        painter.drawText(client, flags, shown);
        text = shown;
    }
    if (!line)
        return;
    const int y = client.height() / 2;
    if (text.isEmpty()) {
        Etched(painter, QRect(client.left(), y, client.width(), 2), false);
    } else if (m_alignment & Qt::AlignHCenter) {
        // Half the text width is estimated from the average character width: 9 characters, blanks
        // included, at 6 pixels give 27.
        const int half = int(text.size()) * average / 2;
        const int middle = client.right() / 2;
        Etched(painter, QRect(0, y, middle - half - client.left(), 2), false);
        Etched(painter, QRect(middle + half, y, client.right() - middle - half, 2), false);
    } else if (m_alignment & Qt::AlignRight) {
        // With a client from 2 to 97, a 40-pixel text and an average of 6, textLeft is 57 and the
        // line is 49 pixels long, from 2 to 50.
        const int textLeft = client.right() - metrics.horizontalAdvance(text);
        Etched(painter, QRect(client.left(), y, textLeft - average - client.left(), 2), false);
    } else {
        // With the same numbers the line starts at 2 + 40 + 6 = 48 and is 97 - 48 = 49 pixels
        // long.
        const int start = client.left() + metrics.horizontalAdvance(text) + average;
        Etched(painter, QRect(start, y, client.right() - start, 2), false);
    }
}

CSYGradientStatic::CSYGradientStatic(QWidget* parent)
    : QLabel(parent)
{
    QFont caption(QStringLiteral("Segoe UI"));
    // Truncated to whole pixels: a scale of 1.25 gives 31. The minimum of 1 is there because Qt
    // rejects a pixel size of 0 or less.
    caption.setPixelSize(std::max(1, int(25 * g_DpiScaleY)));
    caption.setWeight(QFont::Normal);
    setFont(caption);
}

CSYGradientStatic::CSYGradientStatic(const QString& text, QWidget* parent)
    : CSYGradientStatic(parent)
{
    setText(text);
}

ColorRef CSYGradientStatic::TextColour() const
{
    return IsDarkModeOn() ? DarkenColor(0xD69C56, 0.15) : 0xFFFFFF;
}

ColorRef CSYGradientStatic::BandColour() const
{
    return IsDarkModeOn() ? 0x32201A : 0x82604D;
}

void CSYGradientStatic::SetIcon(const QIcon& icon, int size, int margin)
{
    // A size of 0 or less drops the icon, and a null icon zeroes size and margin, so m_iconSize >
    // 0 alone tells paintEvent that there is an icon, and sizeHint can add both numbers untested.
    m_icon = size > 0 ? icon : QIcon();
    m_iconSize = m_icon.isNull() ? 0 : size;
    m_iconMargin = m_icon.isNull() ? 0 : margin;
    update();
}

QSize CSYGradientStatic::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24 + m_iconSize + m_iconMargin,
            std::max(metrics.height() + 8, m_iconSize + 4)};
}

void CSYGradientStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSkinGradient(painter, rect(), BandColour(), BandColour(), false);
    QRect textRect = rect().adjusted(int(8 * g_DpiScaleX), 0, 0, 0);
    if (m_iconSize > 0) {
        // In a band of 400 by 48, size 32 and margin 10 put the icon at (358, 8), and the text may
        // reach x = 354 before it is elided.
        const QRect iconRect(width() - m_iconMargin - m_iconSize, (height() - m_iconSize) / 2, m_iconSize, m_iconSize);
        m_icon.paint(&painter, iconRect);
        textRect.setRight(iconRect.left() - 4);
    }
    painter.setPen(ColorFromRef(TextColour()));
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
}
