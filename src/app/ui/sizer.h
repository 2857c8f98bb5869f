#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

/// One layout rule of a resizable dialog: a group of child controls that moves, stretches or
/// centres together when the dialog's client area changes size. Rules are built once from the
/// controls' places in the freshly laid-out dialog; every later Apply() computes the places again
/// from those captured rectangles, so resizing back and forth never accumulates rounding errors.
/// A value type (copies share the controls, which are not owned). UI thread only.
class CSizer
{
public:
    /// Mode flags of Close().
    enum Mode : int
    {
        kCentreHorizontally = 0x1,
        kAnchorRight = 0x2,
        kAnchorLeft = 0x4,
        kStretchHorizontally = 0x6,
        kCentreVertically = 0x8,
        kAnchorTop = 0x10,
        kAnchorBottom = 0x20,
        kStretchVertically = 0x30,
        kRightFromMiddle = 0x40, ///< the right edge keeps its distance from the middle of the area
        kLeftFromMiddle = 0x80,  ///< the left edge keeps its distance from the middle of the area
    };
    /// Control flags of AddControl().
    enum ControlFlag : int
    {
        kKeepHeight = 1,
        kKeepWidth = 2,
    };

    /// Adds a control and its current rectangle in its parent; the first control's parent becomes
    /// the rule's parent and its current client rectangle the rule's reference.
    void AddControl(QWidget* control, int flags = 0);
    /// Fixes the group rectangle (the union of the controls) and the mode.
    void Close(int mode);
    /// Empties the rule so the object can describe the next one.
    void Reset();
    /// Places the controls for the parent's current size; a control already in place is not touched.
    void Apply() const;
    /// The rectangles Apply() gives the controls for a parent of size `client`, in control order.
    QList<QRect> Compute(const QRect& client) const;

    int ControlCount() const { return int(m_controls.size()); }

private:
    QPointer<QWidget> m_parent;
    QRect m_parentRect;
    QRect m_group;
    QList<QPointer<QWidget>> m_controls;
    QList<QRect> m_rects; ///< relative to the group's top-left after Close()
    QList<int> m_flags;
    int m_mode = 0;
};
