/*
 * Keeps one document and passes it to the parser, the layout and the painter, then answers hit
 * tests and selection from the same element list. Load comes first and Layout next, because
 * hit-testing and selecting compare against positions that the layout provides. The selection is a
 * flag on the elements: SelectRect sets it and CopySelection reads it back in list order. The list
 * walkers recurse into table cells, whose content is a list of its own.
 */
#include "controls/htmlrenderer.h"

#include "controls/htmllayout.h"
#include "controls/htmlpainter.h"
#include "controls/htmlparser.h"

HTMLRenderer::HTMLRenderer(CHTMLProgress* host)
    : m_host(host ? host : &m_noHost)
{}

HTMLRenderer::~HTMLRenderer() = default;

void HTMLRenderer::Load(const QString& text, const QString& baseFace, int baseHeight, ColorRef textColor)
{
    // The hovered link is an index into the old document's links, so it must not outlive them.
    m_hoveredLink = -1;
    CHTMLParser(m_doc, *m_host, m_fonts, m_linkColor).Load(text, baseFace, baseHeight, textColor);
}

void HTMLRenderer::Layout(QRect& rect)
{
    CHTMLLayout::Layout(m_doc.elements, rect);
}

void HTMLRenderer::Paint(QPainter& painter, const QRect& visible, int xOffset, int yOffset)
{
    CHTMLPainter::Paint(painter, m_doc, visible, xOffset, yOffset);
}

// ---------------------------------------------------------------------------------------------
// Hit-testing, selection

bool HTMLRenderer::HitList(HtmlElementList& list, int x, int y, bool click)
{
    for (auto& ep : list) {
        HtmlElement& e = *ep;
        // A cell's content is tried before the cell itself; the first hit in list order ends the
        // walk.
        if (e.type == HtmlElement::Cell && HitList(e.children, x, y, click))
            return true;
        if (e.link >= 0 && QRect(e.x, e.y, e.width, e.height).contains(x, y)) {
            m_hoveredLink = e.link;
            const QString url = e.link < m_doc.links.size() ? m_doc.links.at(e.link) : QString();
            if (click)
                m_host->OnLinkClicked(url);
            else
                m_host->OnHover(true, url);
            return true;
        }
    }
    return false;
}

bool HTMLRenderer::HitTest(int x, int y, bool click)
{
    if (HitList(m_doc.elements, x, y, click))
        return true;
    // A miss is not reported to the host; the caller does that, as CHTMLWnd::mouseMoveEvent shows.
    m_hoveredLink = -1;
    return false;
}

void HTMLRenderer::SelectList(HtmlElementList& list, int left, int top, int right, int bottom)
{
    for (size_t k = 0; k < list.size(); ++k) {
        HtmlElement& e = *list[k];
        if (e.type == HtmlElement::Cell) {
            e.selected = false;
            SelectList(e.children, left, top, right, bottom);
            continue;
        }
        const bool tableFrame =
            e.type == HtmlElement::Break && k + 1 < list.size() && list[k + 1]->type == HtmlElement::Cell;
        if ((e.type != HtmlElement::Run && e.type != HtmlElement::Break) || tableFrame) {
            e.selected = false;
            continue;
        }
        const int eBottom = e.y + e.height;
        // The first two tests let the selection follow lines of text, not a strict box. Dragging
        // from (50,10) to (60,40) takes a run at x 0, y 20, 30 wide and 15 high, because its top
        // lies in the range, though it ends left of 50. For a single point both are false and only
        // touching counts.
        const bool topInside = top < e.y && e.y <= bottom && e.x < right;
        const bool bottomInside = top < eBottom && eBottom <= bottom && e.x > left;
        const bool touches = e.x <= right && e.x + e.width >= left && e.y <= bottom && eBottom >= top;
        e.selected = topInside || bottomInside || touches;
    }
}

void HTMLRenderer::SelectRect(int left, int top, int right, int bottom)
{
    SelectList(m_doc.elements, left, top, right, bottom);
}

void HTMLRenderer::CopyList(const HtmlElementList& list, QString& out)
{
    for (const auto& e : list) {
        if (e->type == HtmlElement::Cell) {
            // Comparing lengths tells whether the cell added text, so unselected cells leave no
            // spaces.
            const qsizetype before = out.size();
            CopyList(e->children, out);
            if (out.size() > before)
                out += u' ';
        } else if (e->selected && e->type == HtmlElement::Run)
            out += e->text;
        else if (e->selected && e->type == HtmlElement::Break)
            out += u"\r\n";
    }
}

QString HTMLRenderer::CopySelection() const
{
    QString out;
    CopyList(m_doc.elements, out);
    return out;
}
