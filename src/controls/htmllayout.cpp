/*
 * Flows a display list into lines and tables by writing positions, and for tables sizes, straight
 * into the elements. Layout starts LayoutList, which fills lines and hands a break followed by a
 * cell to LayoutTable; that gets column widths through MeasureCell and row heights by flowing the
 * cells' children with LayoutList again, so nested tables recurse. The same elements are thus laid
 * out several times and the last pass decides where they end up. Measured widths stay in the
 * elements' cache fields for the length of one Layout call.
 */
#include "controls/htmllayout.h"

#include <algorithm>
#include <climits>
#include <vector>

// The room a floating table takes from the lines beside it. One of `left` and `right` holds its
// width and the other stays 0, so both can be given back without asking which side it was on.
struct CHTMLLayout::Float
{
    int left = 0;
    int right = 0;
    int bottom = 0;
};

// Both input and result of LayoutList: the caller sets the edges, and the extents and `minX` are
// filled in at the end. The default, with all edges 0, is used on purpose as the narrowest
// possible area.
struct CHTMLLayout::FlowRect
{
    int left = 0;
    int top = 0;
    int right = 0; // the usable right edge
    int bottom = 0;
    // Extent of what was placed (largest right and bottom), single spaces left out.
    int extentRight = 0;
    int extentBottom = 0;
    int minX = INT_MAX;
};

namespace
{

// Space runs are skipped so that a space hanging over the right edge does not widen the result.
// Breaks do count, with their own position and width. If nothing counts, `minX` stays INT_MAX.
void Extend(int& right, int& bottom, int& minX, const HtmlElement& e)
{
    if (e.IsSpaceRun())
        return;
    right = std::max(right, e.x + e.width);
    bottom = std::max(bottom, e.y + e.height);
    minX = std::min(minX, e.x);
}

} // namespace

// Child positions are absolute, not relative to the cell, so a cell must carry its whole subtree
// along when it moves.
void CHTMLLayout::MoveElement(HtmlElement& e, int dx, int dy)
{
    e.x += dx;
    e.y += dy;
    for (auto& child : e.children)
        MoveElement(*child, dx, dy);
}

void CHTMLLayout::ClearCaches(HtmlElementList& list)
{
    for (auto& e : list) {
        e->cacheMin = e->cacheContent = e->cachePreferred = e->cacheAvailable = -1;
        ClearCaches(e->children);
    }
}

void CHTMLLayout::Layout(HtmlElementList& elements, QRect& rect)
{
    // Widths left from an earlier layout would make MeasureCell return at once, even if the
    // content or its fonts had changed since.
    ClearCaches(elements);
    FlowRect r;
    r.left = rect.left();
    r.top = rect.top();
    // Two pixels at the right are kept free: a rectangle from 0 with width 200 lets text reach
    // 198.
    r.right = rect.left() + rect.width() - 2;
    r.bottom = rect.top() + rect.height();
    LayoutList(r, elements);
    int right = rect.left();
    int bottom = rect.top();
    int minX = INT_MAX;
    for (const auto& e : elements)
        Extend(right, bottom, minX, *e);
    ClearCaches(elements);
    // QRect's right and bottom edges are inclusive, hence the 1: content that reaches 120 from a
    // left edge of 0 gives a right edge of 119 and a width of 120.
    rect.setRight(right - 1);
    rect.setBottom(bottom - 1);
}

// Places elements from left to right at the top of the line. Only when a line ends does endLine
// know its height and width, so it then goes back to align what was placed. `left` and `right` are
// the edges for the current line and shrink while floats stand beside it.
void CHTMLLayout::LayoutList(FlowRect& r, HtmlElementList& list)
{
    int left = r.left;
    int right = r.right;
    int x = left;
    int lineTop = r.top;
    size_t lineStart = 0;
    std::vector<Float> floats;

    // Ends the line of the elements [lineStart, end); `byBreak` tells that a break ends it (as
    // opposed to an element that did not fit).
    auto endLine = [&](size_t end, bool byBreak) {
        int lineHeight = 0;
        int lineWidth = 0;
        size_t count = 0;
        for (size_t k = lineStart; k < end; ++k) {
            const HtmlElement& e = *list[k];
            if (e.type == HtmlElement::Break)
                continue;
            lineHeight = std::max(lineHeight, e.height);
            lineWidth += e.width;
            ++count;
        }
        // The space at which a line wrapped must not count, or centred and right-aligned text
        // would sit too far left.
        if (end > lineStart && list[end - 1]->IsSpaceRun())
            lineWidth -= list[end - 1]->width;
        // The first element decides the alignment of the whole line.
        const int align = end > lineStart ? list[lineStart]->align : HtmlElement::Left;
        int offset = 0;
        if (align == HtmlElement::Centre)
            offset = std::max(0, (right - lineWidth - left) / 2);
        else if (align == HtmlElement::Right)
            offset = right - lineWidth - left;
        for (size_t k = lineStart; k < end; ++k) {
            HtmlElement& e = *list[k];
            if (e.type == HtmlElement::Break)
                continue;
            // Elements share a bottom edge: beside one 20 high, one 12 high moves down by 8. The
            // width test also keeps elements from being shifted in MeasureCell's narrow pass,
            // where `right` is 0 and a right-aligned offset would be negative.
            MoveElement(e, e.width < right ? offset : 0, lineHeight - e.height);
        }
        // Only lines that wrapped are stretched; the last line of a paragraph keeps its natural
        // width.
        if (align == HtmlElement::Justify && !byBreak && count >= 3 && list.size() - lineStart >= 3) {
            int width = lineWidth;
            bool moved = true;
            while (width < right - left && moved) {
                moved = false;
                // Each turn moves one word and all that follows it by a pixel, which widens the
                // gap before that word. With three words, two spaces and 5 spare pixels, the first
                // gap gets 3 and the second 2. `moved` ends the loop when the line holds no word
                // to move.
                for (size_t k = lineStart + 2; k < end && width < right - left; ++k) {
                    if (list[k]->IsSpaceRun())
                        continue;
                    for (size_t m = k; m < end; ++m)
                        MoveElement(*list[m], 1, 0);
                    ++width;
                    moved = true;
                }
            }
        }
        lineTop += lineHeight;
        if (end < list.size() && list[end]->type == HtmlElement::Break) {
            HtmlElement& br = *list[end];
            br.x = left;
            const int lift =
                end + 1 < list.size() && list[end + 1]->type == HtmlElement::Run ? list[end + 1]->height / 2 : 0;
            // A break with a height lies half a run's height into the next line: before a run 16
            // high it is drawn 8 pixels below the line top. The line top itself does not move on
            // by the break's height.
            br.y = br.height > 0 ? lineTop + lift : lineTop;
            // This must come before the floats are dropped below, while their bottoms are still
            // known.
            if (br.clear)
                for (const Float& f : floats)
                    lineTop = std::max(lineTop, f.bottom);
        }
        // Floats the line top has passed give their room back.
        for (auto it = floats.begin(); it != floats.end();) {
            if (it->bottom <= lineTop) {
                left -= it->left;
                right += it->right;
                it = floats.erase(it);
            } else
                ++it;
        }
        x = left;
    };

    size_t i = 0;
    while (i < list.size()) {
        HtmlElement& e = *list[i];
        if (e.type == HtmlElement::Break) {
            e.width = 1;
            if (i + 1 < list.size() && list[i + 1]->type == HtmlElement::Cell) {
                // A table: the break is its frame. The line before it ends here.
                endLine(i, true);
                lineStart = i;
                const bool floating = list[i + 1]->floatSide >= 0;
                const int tableTop = lineTop;
                FlowRect tr = r;
                // The table gets the edges as narrowed by floats, not those of the whole area.
                tr.left = left;
                tr.right = right;
                const size_t after = size_t(LayoutTable(tr, list, i, left, tableTop));
                // LayoutTable has just written the table's outer size into the frame break, so
                // these can be read only after the call.
                const int tableWidth = e.width;
                const int tableHeight = e.height;
                if (floating) {
                    // The line top stays at the table's top, so the text that follows flows beside
                    // the float until endLine finds its bottom passed.
                    Float f;
                    f.bottom = tableTop + tableHeight;
                    if (list[i + 1]->floatSide == 1) {
                        const int dx = right - tableWidth - left;
                        for (size_t k = i; k < after; ++k)
                            MoveElement(*list[k], dx, 0);
                        f.right = tableWidth;
                        right -= tableWidth;
                    } else {
                        f.left = tableWidth;
                        left += tableWidth;
                    }
                    floats.push_back(f);
                    x = left;
                } else {
                    int dx = 0;
                    if (e.align == HtmlElement::Centre)
                        dx = std::max(0, (right - left - tableWidth) / 2);
                    else if (e.align == HtmlElement::Right)
                        dx = std::max(0, right - left - tableWidth);
                    if (dx)
                        for (size_t k = i; k < after; ++k)
                            MoveElement(*list[k], dx, 0);
                    lineTop = tableTop + tableHeight;
                    x = left;
                }
                i = after;
                // The row-end break that closes the table ends its line (of height 0).
                lineStart = i;
                if (i < list.size() && list[i]->type == HtmlElement::Break) {
                    list[i]->width = 1;
                    list[i]->x = left;
                    list[i]->y = lineTop;
                    ++i;
                    lineStart = i;
                }
                continue;
            }
            if (e.height > 0)
                e.width = right - left;
            endLine(i, true);
            ++i;
            lineStart = i;
            continue;
        }
        const bool fits = x + e.width <= right;
        // A space is placed even when it does not fit, so wrapping never puts it at the start of a
        // line.
        if (e.IsSpaceRun() || fits) {
            // Moving by the difference, instead of setting x and y, takes children along and works
            // from whatever position an earlier pass left.
            MoveElement(e, x - e.x, lineTop - e.y);
            x += e.width;
            if (e.type == HtmlElement::Cell)
                x += e.spacing;
            ++i;
            continue;
        }
        // These stay on the line and may stick out past the right edge.
        if (e.noWrap || e.type == HtmlElement::Cell) {
            MoveElement(e, x - e.x, lineTop - e.y);
            x += e.width;
            ++i;
            continue;
        }
        // The element goes on the new line without a second test. One wider than the area sticks
        // out, but the loop still advances. If the line was empty, it ends with height 0 and no
        // blank line appears.
        endLine(i, false);
        lineStart = i;
        MoveElement(e, x - e.x, lineTop - e.y);
        x += e.width;
        ++i;
    }
    endLine(list.size(), true);

    int extentRight = r.left;
    int extentBottom = r.top;
    int minX = INT_MAX;
    for (const auto& e : list)
        Extend(extentRight, extentBottom, minX, *e);
    r.extentRight = extentRight;
    // The line top covers lines that hold only spaces, which Extend leaves out, so a cell with a
    // single space still gets a height.
    r.extentBottom = std::max(extentBottom, lineTop);
    r.minX = minX;
}

// Finds the narrowest and the preferred width by flowing the children twice, which leaves them at
// trial positions until LayoutTable flows them again. The first result stands until the caches are
// cleared, even if a later call passes another `available`.
void CHTMLLayout::MeasureCell(HtmlElement& cell, int available)
{
    if (cell.cacheMin != -1 && cell.cachePreferred != -1)
        return;
    FlowRect narrow;
    // With a right edge of 0 each word that may wrap gets its own line, so the furthest right edge
    // is the width of the widest piece that cannot be broken.
    LayoutList(narrow, cell.children);
    int minimum = 0;
    for (const auto& child : cell.children)
        if (child->type != HtmlElement::Break && (child->noWrap || !child->IsSpaceRun()))
            minimum = std::max(minimum, child->x + child->width);
    int preferred = minimum;
    if (available != 0) {
        FlowRect wide;
        wide.right = 2000;
        LayoutList(wide, cell.children);
        // Subtracting `minX` removes the shift from alignment: a lone centred run 100 wide lies
        // from 950 to 1050 in the 2000 pixels and gives 100.
        preferred = wide.minX == INT_MAX ? 0 : wide.extentRight - wide.minX;
    }
    cell.cacheMin = minimum;
    cell.cacheContent = minimum;
    cell.cachePreferred = preferred;
    cell.cacheAvailable = available;
}

// Lays out the table whose frame is the break at `frameIndex`, with its outer corner at (x, y),
// and returns the index after its last cell. The element after the frame must be a cell, as
// LayoutList checks, or there would be no first row. The order is fixed: grid, column widths, row
// heights, positions, each step needing the one before.
int CHTMLLayout::LayoutTable(FlowRect& r, HtmlElementList& list, size_t frameIndex, int x, int y)
{
    HtmlElement& frame = *list[frameIndex];
    // Collect the rows: cells, a break, cells, ...
    std::vector<std::vector<HtmlElement*>> rows;
    size_t j = frameIndex + 1;
    while (j < list.size() && list[j]->type == HtmlElement::Cell) {
        rows.emplace_back();
        while (j < list.size() && list[j]->type == HtmlElement::Cell)
            rows.back().push_back(list[j++].get());
        if (j + 1 < list.size() && list[j]->type == HtmlElement::Break && list[j + 1]->type == HtmlElement::Cell) {
            list[j]->width = 1;
            ++j;
            continue;
        }
        break;
    }
    // Padding, spacing, border and the table's size are read from the first cell alone and hold
    // for the whole table.
    HtmlElement& first = *rows.front().front();
    const int p = first.padding;
    const int s = first.spacing;
    const int b = first.border;

    // Grid columns, with the columns covered from above by cells that span rows.
    struct Placed
    {
        HtmlElement* cell;
        int row;
        int col;
    };
    std::vector<Placed> cells;
    std::vector<int> covered; // per column: rows still covered
    int columns = 0;
    for (size_t rowIndex = 0; rowIndex < rows.size(); ++rowIndex) {
        int col = 0;
        for (HtmlElement* cell : rows[rowIndex]) {
            // Skips columns still filled from above. If A spans two rows and B stands beside it,
            // the counts after the first row are 1 and 0, so the first cell of the second row
            // lands in column 1.
            while (col < int(covered.size()) && covered[size_t(col)] > 0)
                ++col;
            cells.push_back({cell, int(rowIndex), col});
            const int span = std::min(cell->colSpan, 1000);
            if (int(covered.size()) < col + span)
                covered.resize(size_t(col + span), 0);
            for (int k = col; k < col + span; ++k)
                covered[size_t(k)] = std::max(covered[size_t(k)], cell->rowSpan);
            col += span;
            columns = std::max(columns, col);
        }
        for (int& c : covered)
            if (c > 0)
                --c;
    }
    const int rowCount = int(rows.size());
    // A span reaching past the last row is cut, so later steps can use it for indexing and a cell
    // left with one row counts as a plain one.
    for (const Placed& pc : cells)
        pc.cell->rowSpan = std::min(pc.cell->rowSpan, std::max(1, rowCount - pc.row));

    std::vector<int> colMin(size_t(columns), 0), colContent(size_t(columns), 0), colPref(size_t(columns), 0);
    std::vector<bool> colFixed(size_t(columns), false);
    const int available = r.right - r.left;

    // First pass: cells spanning one column.
    for (const Placed& pc : cells) {
        HtmlElement& cell = *pc.cell;
        // Spanning cells are measured here too, because the second pass reads their cached
        // minimum.
        MeasureCell(cell, available);
        if (cell.colSpan != 1)
            continue;
        const size_t c = size_t(pc.col);
        colMin[c] = std::max(colMin[c], cell.cacheMin);
        // Kept apart from `colMin`, which a requested width may raise: this is the limit down to
        // which a fixed column can be narrowed later.
        colContent[c] = std::max(colContent[c], cell.cacheMin);
        if (cell.cellWidth > 0) {
            colMin[c] = std::max(colMin[c], cell.cellWidth);
            colPref[c] = colMin[c];
            colFixed[c] = true;
        } else if (!colFixed[c])
            colPref[c] = std::max(colPref[c], cell.cachePreferred);
    }
    // Second pass: cells spanning several columns share out what their content needs.
    for (const Placed& pc : cells) {
        HtmlElement& cell = *pc.cell;
        if (cell.colSpan == 1)
            continue;
        const int from = pc.col;
        const int to = std::min(columns, pc.col + cell.colSpan);
        const int need = std::max(cell.cacheMin, cell.cellWidth);
        // A spanning cell also gains the padding and spacing between its columns. With padding 2
        // and spacing 1, columns of 30 and 40 offer 75; a cell that needs 100 lacks 25, shared out
        // as 13 and 12.
        auto have = [&] {
            int sum = 0;
            for (int c = from; c < to; ++c)
                sum += colMin[size_t(c)] + (c > from ? 2 * p + s : 0);
            return sum;
        };
        int missing = need - have();
        while (missing > 0) {
            bool gave = false;
            for (int c = from; c < to && missing > 0; ++c) {
                const size_t k = size_t(c);
                if (!colFixed[k] && colMin[k] > 0) {
                    ++colMin[k];
                    colPref[k] = std::max(colPref[k], colMin[k]);
                    --missing;
                    gave = true;
                }
            }
            if (gave)
                continue;
            // Empty columns get pixels only when no column with content can take them.
            for (int c = from; c < to && missing > 0; ++c) {
                const size_t k = size_t(c);
                if (!colFixed[k]) {
                    ++colMin[k];
                    ++colContent[k];
                    colPref[k] = std::max(colPref[k], colMin[k]);
                    --missing;
                    gave = true;
                }
            }
            // When every spanned column has a fixed width nothing can take the pixels: the cell
            // keeps the room the fixed columns give it rather than the layout never ending.
            if (!gave)
                break;
        }
    }
    // Widths towards the target.
    const int tableWidth = first.tableWidth;
    // A percentage is taken of the available width: -50 with 400 available gives 200. Without a
    // width the target is all the room, but the columns then stop at their preferred widths.
    int target = tableWidth > 0 ? tableWidth
                                : (tableWidth < 0 ? (available > 0 ? available * -tableWidth / 100 : 0) : available);
    // For columns of 30 and 40, padding 2, spacing 1 and border 1 this is 3 + 35 + 45 = 83, the
    // same sum that gives the frame's width below.
    auto currentWidth = [&] {
        int sum = s + 2 * b;
        for (int c = 0; c < columns; ++c)
            sum += colMin[size_t(c)] + 2 * p + s;
        return sum;
    };
    int width = currentWidth();
    bool changed = true;
    // Width changes by one pixel at a time, so the target is met exactly and never overshot. The
    // table keeps another width when no column may change any more.
    while (width != target && changed) {
        changed = false;
        if (width < target) {
            for (int c = 0; c < columns && width < target; ++c) {
                const size_t k = size_t(c);
                if (!colFixed[k] && colMin[k] < colPref[k]) {
                    ++colMin[k];
                    ++width;
                    changed = true;
                }
            }
            // Only a table with a width of its own is stretched beyond what its columns prefer.
            if (!changed && tableWidth != 0)
                for (int c = 0; c < columns && width < target; ++c) {
                    const size_t k = size_t(c);
                    if (!colFixed[k]) {
                        ++colMin[k];
                        ++width;
                        changed = true;
                    }
                }
        } else {
            // Only fixed columns can shrink, the widest first, and none below 10 pixels or its
            // content.
            int widest = -1;
            for (int c = 0; c < columns; ++c) {
                const size_t k = size_t(c);
                if (colFixed[k] && colMin[k] > 10 && colMin[k] > colContent[k] &&
                    (widest < 0 || colMin[k] > colMin[size_t(widest)]))
                    widest = c;
            }
            if (widest >= 0) {
                --colMin[size_t(widest)];
                colPref[size_t(widest)] = colMin[size_t(widest)];
                --width;
                changed = true;
            }
        }
    }

    // Row heights: every cell flowed at its final width.
    std::vector<int> rowHeight(size_t(rowCount), 0);
    std::vector<bool> rowFixed(size_t(rowCount), false);
    auto cellContentWidth = [&](const Placed& pc) {
        int w = 0;
        for (int c = pc.col; c < std::min(columns, pc.col + pc.cell->colSpan); ++c)
            w += colMin[size_t(c)] + (c > pc.col ? 2 * p + s : 0);
        return w;
    };
    std::vector<int> contentHeight(cells.size(), 0);
    for (size_t k = 0; k < cells.size(); ++k) {
        FlowRect cr;
        cr.right = cellContentWidth(cells[k]);
        // The last flow of the children, at the final width and from corner (0, 0). Flowing them
        // again after the placing below would undo their positions.
        LayoutList(cr, cells[k].cell->children);
        contentHeight[k] = cr.extentBottom;
        HtmlElement& cell = *cells[k].cell;
        if (cell.rowSpan == 1) {
            const size_t rr = size_t(cells[k].row);
            rowHeight[rr] = std::max(rowHeight[rr], contentHeight[k]);
            if (cell.cellHeight > 0) {
                rowHeight[rr] = std::max(rowHeight[rr], cell.cellHeight);
                rowFixed[rr] = true;
            }
        }
    }
    for (size_t k = 0; k < cells.size(); ++k) {
        HtmlElement& cell = *cells[k].cell;
        if (cell.rowSpan == 1)
            continue;
        const int from = cells[k].row;
        const int to = std::min(rowCount, from + cell.rowSpan);
        int need = std::max(contentHeight[k], cell.cellHeight);
        // What the spanned rows and the gaps between them already offer is taken off; only the
        // rest is shared among rows without a set height.
        for (int rr = from; rr < to; ++rr)
            need -= rowHeight[size_t(rr)] + (rr > from ? 2 * p + s : 0);
        while (need > 0) {
            bool gave = false;
            for (int rr = from; rr < to && need > 0; ++rr)
                if (!rowFixed[size_t(rr)]) {
                    ++rowHeight[size_t(rr)];
                    --need;
                    gave = true;
                }
            if (!gave)
                break;
        }
    }
    if (first.tableHeight > 0) {
        int sum = 0;
        for (int h : rowHeight)
            sum += h;
        bool gave = true;
        // The sum holds row heights alone, without padding, spacing and borders: rows of 30 and 30
        // with a table height of 100 become 50 each.
        while (sum < first.tableHeight && gave) {
            gave = false;
            for (int rr = 0; rr < rowCount && sum < first.tableHeight; ++rr)
                if (!rowFixed[size_t(rr)]) {
                    ++rowHeight[size_t(rr)];
                    ++sum;
                    gave = true;
                }
        }
    }

    // Placing.
    std::vector<int> colX(size_t(columns) + 1, 0);
    colX[0] = x + b + s;
    for (int c = 0; c < columns; ++c)
        colX[size_t(c) + 1] = colX[size_t(c)] + colMin[size_t(c)] + 2 * p + s;
    std::vector<int> rowY(size_t(rowCount) + 1, 0);
    rowY[0] = y + b + s;
    for (int rr = 0; rr < rowCount; ++rr)
        rowY[size_t(rr) + 1] = rowY[size_t(rr)] + rowHeight[size_t(rr)] + 2 * p + s;
    frame.x = x;
    frame.y = y;
    frame.width = colX[size_t(columns)] - x + b;
    frame.height = rowY[size_t(rowCount)] - y + b;
    frame.frameMask = b > 0 ? 15 : 0;
    frame.frameLines = b;
    frame.frameColor = first.frameColor;
    for (size_t k = 0; k < cells.size(); ++k) {
        const Placed& pc = cells[k];
        HtmlElement& cell = *pc.cell;
        const int lastCol = std::min(columns, pc.col + cell.colSpan);
        const int lastRow = std::min(rowCount, pc.row + cell.rowSpan);
        // Set directly and not through MoveElement, since the children are still counted from (0,
        // 0) and are moved once, below.
        cell.x = colX[size_t(pc.col)];
        cell.y = rowY[size_t(pc.row)];
        // The next column's start less the spacing gives the content plus both paddings: 34 for a
        // column of 30 with padding 2. For a spanning cell it includes the gaps in between.
        cell.width = colX[size_t(lastCol)] - s - cell.x;
        cell.height = rowY[size_t(lastRow)] - s - cell.y;
        int v = 0;
        // The height left over around the content, all of it put above for bottom alignment and
        // half for middle.
        const int free = cell.height - 2 * p - contentHeight[k];
        if (cell.valign == 1)
            v = free;
        else if (cell.valign == 2)
            v = free / 2;
        for (auto& child : cell.children)
            MoveElement(*child, cell.x + p, cell.y + p + v);
    }
    // Rows after the first ones: their separating breaks sit at the row tops.
    for (size_t k = frameIndex + 1; k < j; ++k)
        if (list[k]->type == HtmlElement::Break) {
            list[k]->x = x;
            list[k]->y = y;
        }
    return int(j);
}
