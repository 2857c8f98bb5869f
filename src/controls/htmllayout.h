#pragma once

#include "controls/htmldocument.h"

#include <QRect>

#include <cstddef>

/// Places a display list for a width: runs flow into lines (aligned, with floating cells at the
/// sides), tables size their columns from their cells' smallest and preferred widths. Only
/// positions and sizes of the elements change. Needs no window. UI thread.
class CHTMLLayout
{
public:
    /// Lays `elements` out in `rect` (usable right edge = right - 2); `rect`'s right and bottom
    /// come back as the extent (largest right and bottom of the top-level elements, single spaces
    /// left out).
    static void Layout(HtmlElementList& elements, QRect& rect);

private:
    struct Float;
    struct FlowRect;

    static void LayoutList(FlowRect& rect, HtmlElementList& list);
    static int LayoutTable(FlowRect& rect, HtmlElementList& list, size_t frameIndex, int x, int y);
    static void MeasureCell(HtmlElement& cell, int available);
    static void MoveElement(HtmlElement& e, int dx, int dy);
    static void ClearCaches(HtmlElementList& list);
};
