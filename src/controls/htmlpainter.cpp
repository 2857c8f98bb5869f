/*
 * Draws a document whose elements already have positions and sizes. Paint fills the background and
 * starts PaintList, which goes through the list in order and calls itself for the children of each
 * visible cell, so a cell's background lies under its content and its frame is drawn last. Every
 * element is shifted by the same scroll offsets, because children hold document coordinates too,
 * not ones relative to their cell.
 */
#include "controls/htmlpainter.h"

#include "controls/htmlcolors.h"
#include "controls/htmlfonts.h"

#include <QFontMetrics>
#include <QPainter>

void CHTMLPainter::Paint(QPainter& painter, const HtmlDocument& doc, const QRect& visible, int xOffset, int yOffset)
{
    if (doc.backColor != -1)
        painter.fillRect(visible, ToQColor(ColorRef(doc.backColor)));
    PaintList(painter, doc.elements, doc.pictures, visible, xOffset, yOffset);
}

void CHTMLPainter::PaintList(QPainter& painter, const HtmlElementList& list, const std::vector<HtmlPicture>& pictures,
                             const QRect& visible, int xOffset, int yOffset)
{
    for (const auto& ep : list) {
        const HtmlElement& e = *ep;
        QRect rect(e.x - xOffset, e.y - yOffset, e.width, e.height);
        const bool isTable = e.type == HtmlElement::Cell;
        // Cells pass here because their overlap is tested below, before their children are
        // painted. Breaks with a frame are rules and go on whatever their box says.
        if (!isTable && !rect.intersects(visible) && !(e.type == HtmlElement::Break && e.frameMask))
            continue;
        if (e.selected && e.type != HtmlElement::Cell)
            painter.fillRect(rect, QColor(0, 0, 0x80));
        else if (e.backColor != -1 && e.width > 0 && e.height > 0)
            painter.fillRect(rect, ToQColor(ColorRef(e.backColor)));
        if (isTable) {
            if (rect.intersects(visible))
                PaintList(painter, e.children, pictures, visible, xOffset, yOffset);
        } else if (e.type == HtmlElement::Picture && e.picture >= 0 && std::size_t(e.picture) < pictures.size()) {
            // Stretched into the element inside its border.
            const int border = e.frameMask != 0 ? e.frameLines : 0;
            painter.drawImage(rect.adjusted(border, border, -border, -border), pictures[std::size_t(e.picture)].image);
        } else if (e.type == HtmlElement::Run && e.width > 0 && !e.text.isEmpty()) {
            QFont font = CHTMLFonts::MakeFont(e.face, e.fontHeight, e.bold, e.italic);
            font.setUnderline(e.frameMask == 8);
            font.setStrikeOut((e.frameMask & 16) != 0);
            painter.setFont(font);
            painter.setPen(e.selected ? QColor(Qt::white) : ToQColor(e.textColor));
            // The text moves in from the frame: with mask 15 and 2 lines it starts 2 pixels right
            // and 4 down. A plain underline (mask 8) moves nothing.
            const int tx = rect.x() + (e.frameMask & 1) * e.frameLines;
            const int ty = rect.y() + ((e.frameMask >> 1) & 1) * 2 * e.frameLines;
            painter.drawText(tx, ty + QFontMetrics(font).ascent(), e.text);
        }
        // A run whose mask is just 8 or just 16 got its line from the font above, so no frame line
        // may be added.
        if (e.frameMask != 0 && !(e.type == HtmlElement::Run && (e.frameMask == 8 || e.frameMask == 16)) &&
            !(e.type == HtmlElement::Run && (e.frameMask & 8) && (e.frameMask & 16) && e.frameLines == 1)) {
            QRect fr = rect;
            const QColor grey(0x80, 0x80, 0x80);
            const QColor white(0xFF, 0xFF, 0xFF);
            const QColor own = e.frameColor >= 0 ? ToQColor(ColorRef(e.frameColor)) : grey;
            // Colour -1 looks sunken (grey left and top, white right and bottom), -2 raised with
            // the two swapped; zero or more gives all sides that colour.
            const QColor lightSide = e.frameColor == -1 ? grey : (e.frameColor == -2 ? white : own);
            const QColor darkSide = e.frameColor == -1 ? white : (e.frameColor == -2 ? grey : own);
            // Each turn draws one ring and shrinks the box by a pixel per side, stopping early
            // when a thick frame has used up a small box.
            for (int k = 0; k < e.frameLines && fr.width() > 0 && fr.height() > 0; ++k) {
                painter.setPen(lightSide);
                if (e.frameMask & 1)
                    painter.drawLine(fr.left(), fr.top(), fr.left(), fr.bottom());
                if (e.frameMask & 2)
                    painter.drawLine(fr.left(), fr.top(), fr.right(), fr.top());
                painter.setPen(darkSide);
                if (e.frameMask & 4)
                    painter.drawLine(fr.right(), fr.top(), fr.right(), fr.bottom());
                if (e.frameMask & 8)
                    painter.drawLine(fr.left(), fr.bottom(), fr.right(), fr.bottom());
                if (e.frameMask & 16) {
                    const int mid = fr.bottom() - (fr.bottom() - fr.top()) / 2 - 1;
                    painter.drawLine(fr.left(), mid, fr.right(), mid);
                }
                fr.adjust(1, 1, -1, -1);
            }
        }
    }
}
