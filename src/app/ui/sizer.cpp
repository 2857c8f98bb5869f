/*
 * Computes new places for a group of controls from the places they had in the original layout.
 * AddControl records controls, rectangles and flags in three lists that share one index, Close
 * turns them into a group with relative rectangles, and Apply then places them for the parent's
 * present size. Compute does the arithmetic without touching a widget: it finds the group's new
 * edges on each axis, then scales the controls into them.
 */
#include "app/ui/sizer.h"

#include <QWidget>

#include <cmath>

void CSizer::AddControl(QWidget* control, int flags)
{
    if (control == nullptr)
        return;
    // Later controls do not change the reference, and their rectangles are read as lying in this
    // same parent.
    if (!m_parent) {
        m_parent = control->parentWidget();
        m_parentRect = m_parent ? m_parent->rect() : QRect();
    }
    m_controls.append(control);
    m_rects.append(control->geometry());
    m_flags.append(flags);
}

// Call it once, after the last AddControl, because it rewrites the stored rectangles. Controls at
// x 10 and 70, each 50 wide, make a group at 10 of width 110 and become 0 and 60.
void CSizer::Close(int mode)
{
    QRect group;
    for (const QRect& rect : m_rects)
        group = group.isNull() ? rect : group.united(rect);
    m_group = group;
    for (QRect& rect : m_rects)
        rect.translate(-group.left(), -group.top());
    m_mode = mode;
}

void CSizer::Reset()
{
    m_parent.clear();
    m_parentRect = QRect();
    m_group = QRect();
    m_controls.clear();
    m_rects.clear();
    m_flags.clear();
    m_mode = 0;
}

QList<QRect> CSizer::Compute(const QRect& client) const
{
    // Right and bottom edges are exclusive here, as the stored dialog rectangles are.
    const int pl = m_parentRect.left();
    const int pt = m_parentRect.top();
    const int pr = m_parentRect.left() + m_parentRect.width();
    const int pb = m_parentRect.top() + m_parentRect.height();
    const int gl = m_group.left();
    const int gt = m_group.top();
    const int gr = m_group.left() + m_group.width();
    const int gb = m_group.top() + m_group.height();
    const int cl = client.left();
    const int ct = client.top();
    const int cr = client.left() + client.width();
    const int cb = client.top() + client.height();
    const int w = m_group.width();
    const int h = m_group.height();
    const int left = gl - pl;
    const int right = pr - gr;
    const int top = gt - pt;
    const int bottom = pb - gb;

    int x0 = 0;
    int x1 = 0;
    // Each axis needs a mode bit: with none, both edges stay 0 and the scale becomes 0. Centring
    // comes first, and the anchors below replace it.
    if (m_mode & kCentreHorizontally) {
        x0 = cr / 2 - w / 2;
        x1 = x0 + w;
    }
    // Stretching is both anchor bits together, so the whole mask is compared; one bit alone only
    // moves the group.
    if ((m_mode & kStretchHorizontally) == kStretchHorizontally) {
        x0 = cl + left;
        x1 = cr - right;
    } else if (m_mode & kAnchorRight) {
        x1 = cr - right;
        x0 = cr - w - right;
    } else if (m_mode & kAnchorLeft) {
        x0 = cl + left;
        x1 = x0 + w;
    }
    // Runs last, so it can replace one edge of an anchored group. With kAnchorLeft, a group from
    // 10 to 190 in a 400-wide parent spans 10 to 240 at 500, as the middle moved by 50.
    if (m_mode & kRightFromMiddle)
        x1 = cr / 2 - pr / 2 + gr;
    if (m_mode & kLeftFromMiddle)
        x0 = cr / 2 - pr / 2 + gl;

    int y0 = 0;
    int y1 = 0;
    if (m_mode & kCentreVertically) {
        y0 = cb / 2 - h / 2;
        y1 = y0 + h;
    }
    if ((m_mode & kStretchVertically) == kStretchVertically) {
        y0 = ct + top;
        y1 = cb - bottom;
    } else if (m_mode & kAnchorBottom) {
        y0 = cb - h - bottom;
        y1 = cb - bottom;
    } else if (m_mode & kAnchorTop) {
        y0 = ct + top;
        y1 = y0 + h;
    }

    // A group without width or height keeps its controls' sizes (the scale would divide by zero).
    const double sx = w > 0 ? double(x1 - x0) / w : 1.0;
    const double sy = h > 0 ? double(y1 - y0) / h : 1.0;
    QList<QRect> result;
    for (qsizetype i = 0; i < m_rects.size(); ++i) {
        QRect rect = m_rects[i];
        int rl = rect.left();
        int rt = rect.top();
        int rw = rect.width();
        int rh = rect.height();
        if (sx != 1.0) {
            // The position scales even when the width is kept: at 1.5, offset 100 and width 50
            // become 150 and 75, or 150 and 50 with kKeepWidth.
            rw = (m_flags[i] & kKeepWidth) ? rw : int(std::trunc(rw * sx));
            rl = int(std::trunc(rl * sx));
        }
        if (sy != 1.0) {
            rh = (m_flags[i] & kKeepHeight) ? rh : int(std::trunc(rh * sy));
            rt = int(std::trunc(rt * sy));
        }
        result.append(QRect(x0 + rl, y0 + rt, rw, rh));
    }
    return result;
}

void CSizer::Apply() const
{
    if (!m_parent)
        return;
    const QList<QRect> places = Compute(m_parent->rect());
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        // A destroyed control leaves a null entry, so the indexes still agree with the computed
        // places.
        QWidget* control = m_controls[i];
        if (control != nullptr && control->geometry() != places[i])
            control->setGeometry(places[i]);
    }
}
