/*
 * Shows a document in a scroll area and turns widget events into calls on the renderer, which
 * calls back through the CHTMLProgress overrides for links, cursor, title and repaints.
 * SetDocumentText loads with the font and colours set beforehand; Relayout then places the text,
 * decides which scroll bars to show and sets their ranges. The renderer works in document
 * coordinates, so mouse handlers add the scroll bar values to viewport positions and repaint
 * requests subtract them.
 */
#include "controls/htmlwnd.h"

#include "controls/htmlcolors.h"
#include "controls/programmessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <climits>

namespace
{
constexpr int kLineStep = 10;
}

CHTMLWnd::CHTMLWnd(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_renderer(this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hand cursor over links
    // would not follow the mouse.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFrameShape(QFrame::NoFrame);
    const QFont base = parent ? parent->font() : QApplication::font();
    m_baseFace = base.family();
    // QFontInfo gives a pixel size even for a font set in points; the minus sign marks it as a
    // character height.
    m_baseHeight = -QFontInfo(base).pixelSize();
    m_renderer.SetBackgroundColor(-1);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

CHTMLWnd::~CHTMLWnd() = default;

void CHTMLWnd::SetDocumentText(const QString& text)
{
    // Loading sets the page background anew, so a background of the caller's own has to be set
    // after this call.
    m_renderer.Load(text, m_baseFace, m_baseHeight, m_defaultTextColor);
    Relayout();
    viewport()->repaint();
}

void CHTMLWnd::SetBackgroundColor(qint64 colour)
{
    m_renderer.SetBackgroundColor(colour);
    viewport()->update();
}

void CHTMLWnd::SetBackgroundColorText(const QString& colour)
{
    if (!colour.isNull())
        SetBackgroundColor(ParseHtmlColor(colour));
}

void CHTMLWnd::UseDarkLinkColor()
{
    // The colour reaches the links when the text is parsed, so call this before SetDocumentText.
    m_renderer.SetLinkColor(0xE7B675);
}

void CHTMLWnd::SetDefaultTextColor(ColorRef colour)
{
    m_defaultTextColor = colour;
}

void CHTMLWnd::SetDocumentFont(const QFont& font)
{
    m_baseFace = font.family();
    m_baseHeight = -QFontInfo(font).pixelSize();
}

void CHTMLWnd::SetLinkCommands(const HtmlLinkCommandList& links)
{
    m_links = links;
}

void CHTMLWnd::Relayout()
{
    if (m_inRelayout)
        return;
    // Changing the bar policies below can resize the viewport, whose Resize event calls this
    // method again; the flag stops that recursion.
    m_inRelayout = true;
    // The bars are decided here from the document, not left to come and go with the viewport: a
    // vertical bar narrows the text, which then wraps and grows; deciding once at full width and
    // once with the bar's room ends that circle.
    const int frame = 2 * frameWidth();
    const int fullWidth = width() - frame;
    const int fullHeight = height() - frame;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QRect r(0, 0, fullWidth, 0);
    // Layout writes the document's extent back into r. QRect's right and bottom are inclusive,
    // hence the + 1 where a size is needed.
    m_renderer.Layout(r);
    bool needV = r.bottom() + 1 > fullHeight;
    if (needV) {
        r = QRect(0, 0, fullWidth - bar, 0);
        m_renderer.Layout(r);
    }
    const bool needH = r.right() + 1 > fullWidth - (needV ? bar : 0);
    // A horizontal bar takes height as well. With a height of 200, a bar of 16 and a document 190
    // high, 190 fits in 200 but not in 184, so the vertical bar is needed too and the text is laid
    // out once more in the narrower width.
    if (!needV && needH && r.bottom() + 1 > fullHeight - bar) {
        needV = true;
        r = QRect(0, 0, fullWidth - bar, 0);
        m_renderer.Layout(r);
    }
    m_docSize = QSize(r.right() + 1, r.bottom() + 1);
    setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    UpdateScrollBars();
    viewport()->update();
    m_inRelayout = false;
}

int CHTMLWnd::DocumentHeightForWidth(int width)
{
    return DocumentSizeForWidth(width).height();
}

QSize CHTMLWnd::DocumentSizeForWidth(int width)
{
    QRect r(0, 0, width - 2 * frameWidth(), 0);
    m_renderer.Layout(r);
    const QSize size(r.right() + 1, r.bottom() + 1);
    // The measuring layout has overwritten the positions that painting and hit-testing use, so the
    // layout for the real width is made again.
    Relayout();
    return size;
}

void CHTMLWnd::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    // The range is the part that does not fit: a document 500 wide in a view of 200 scrolls from 0
    // to 300, and one that fits gives 0.
    horizontalScrollBar()->setRange(0, std::max(0, m_docSize.width() - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_docSize.height() - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
}

void CHTMLWnd::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    // With -1 the document has no background of its own, so the palette's window colour is laid
    // down first.
    if (m_renderer.BackgroundColor() == -1)
        p.fillRect(event->rect(), palette().color(QPalette::Window));
    m_renderer.Paint(p, event->rect(), horizontalScrollBar()->value(), verticalScrollBar()->value());
}

bool CHTMLWnd::viewportEvent(QEvent* event)
{
    // The viewport also changes size when a scroll bar comes or goes: the text follows its width.
    if (event->type() == QEvent::Resize)
        Relayout();
    return QAbstractScrollArea::viewportEvent(event);
}

void CHTMLWnd::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CHTMLWnd::mousePressEvent(QMouseEvent* event)
{
    // A right press leaves the selection as it is, so the context menu can still copy it.
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    if (m_renderer.HitTest(pos.x() + dx, pos.y() + dy, true))
        return;
    // The anchor is kept in document coordinates, so it stays on its text while a drag scrolls the
    // view.
    m_anchor = pos + QPoint(dx, dy);
    m_renderer.SelectRect(m_anchor.x(), m_anchor.y(), m_anchor.x(), m_anchor.y());
    m_selecting = true;
    viewport()->update();
}

void CHTMLWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    // HitTest reports only hits, so leaving a link has to be announced here to bring back the
    // I-beam.
    if (!m_renderer.HitTest(pos.x() + dx, pos.y() + dy, false))
        OnHover(false, QString());
    if (!m_selecting)
        return;
    // Dragging past an edge scrolls that way while the selection grows.
    const QRect client = viewport()->rect();
    // The step is the distance past the edge: 15 pixels below it scrolls down by 15. The bar
    // clamps the value to its range.
    if (pos.y() > client.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (pos.y() - client.bottom()));
    else if (pos.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + pos.y());
    if (pos.x() > client.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (pos.x() - client.right()));
    else if (pos.x() < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + pos.x());
    // The bars are read again because the scrolling above may have moved them.
    const QPoint current = pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect sel = QRect(m_anchor, current).normalized();
    m_renderer.SelectRect(sel.left(), sel.top(), sel.right(), sel.bottom());
    viewport()->update();
}

void CHTMLWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void CHTMLWnd::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Only the sign of the delta counts: an event moves the text by 30 pixels, however large the
    // delta.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + (delta > 0 ? -3 : 3) * kLineStep);
    event->accept();
}

void CHTMLWnd::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        v->setValue(v->value() - viewport()->height());
        return;
    case Qt::Key_PageDown:
        v->setValue(v->value() + viewport()->height());
        return;
    case Qt::Key_Up:
        v->setValue(v->value() - kLineStep);
        return;
    case Qt::Key_Down:
        v->setValue(v->value() + kLineStep);
        return;
    default:
        break;
    }
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C) {
        CopySelection();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CHTMLWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy Selection"));
    QAction* all = menu.addAction(tr("Select All"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy)
        CopySelection();
    else if (chosen == all)
        SelectAll();
}

void CHTMLWnd::SelectAll()
{
    m_renderer.SelectRect(0, 0, INT_MAX, INT_MAX);
    viewport()->update();
}

void CHTMLWnd::CopySelection()
{
    const QString text = m_renderer.CopySelection();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void CHTMLWnd::OnLinkClicked(const QString& url)
{
    if (url.startsWith(u"command://")) {
        RunLinkCommand(m_links, url.mid(10));
        return;
    }
    // File links are opened exactly as written: names on this system are case-sensitive.
    if (url.startsWith(u"file://") || url.startsWith(u"http://") || url.startsWith(u"https://")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool opened = OpenCheckedUrl(url);
        // The wait cursor is removed before the message box appears, so it does not stay on over
        // the box.
        QApplication::restoreOverrideCursor();
        if (!opened)
            ShowAppMessageBox(tr("Not found"), kMbOk);
    }
}

void CHTMLWnd::OnHover(bool overLink, const QString&)
{
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void CHTMLWnd::OnTitle(const QString& title)
{
    if (QWidget* parent = parentWidget())
        parent->setWindowTitle(title);
}

void CHTMLWnd::InvalidateDocRect(const QRect& rect)
{
    viewport()->update(rect.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
}
