#pragma once

#include "controls/htmldocument.h"

#include <QRect>

#include <vector>

class QPainter;

/// Paints a laid-out document: backgrounds, runs in their fonts and colours (selected runs
/// inverted), pictures stretched into their boxes, frames and rules. UI thread.
class CHTMLPainter
{
public:
    /// Paints the part `visible` (client coordinates) of `doc` scrolled by the offsets.
    static void Paint(QPainter& painter, const HtmlDocument& doc, const QRect& visible, int xOffset, int yOffset);

private:
    static void PaintList(QPainter& painter, const HtmlElementList& list, const std::vector<HtmlPicture>& pictures,
                          const QRect& visible, int xOffset, int yOffset);
};
