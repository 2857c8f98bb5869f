#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QRubberBand;

/// A thin bar that the user drags to share the room between the controls before it (left or above)
/// and the controls after it (right or below). The controls are siblings of the bar; positions are
/// in their parent's coordinates. While dragged, an outline follows the pointer inside the drag
/// limits; releasing the button, a right click or Escape ends the drag and the bar moves by the
/// last distance (Escape is no cancel). The base of the vertical and the horizontal bar; UI thread
/// only.
class CSplitterBar : public QWidget
{
    Q_OBJECT
public:
    /// The smallest room left to the outermost control on each side while dragging.
    void SetMargins(int before, int after);
    int MarginBefore() const { return m_marginBefore; }
    int MarginAfter() const { return m_marginAfter; }

    /// A control left of (above) the bar; true.
    bool AddLeftControl(QWidget* control);
    /// A control right of (below) the bar; true.
    bool AddRightControl(QWidget* control);
    /// Empties both lists; true.
    bool RemoveAllControls();

    /// The bar's left (top) edge in the parent's coordinates.
    int Position() const;
    /// Fits the controls before the bar to end one pixel short of it and the controls after it to
    /// start one pixel after it; their other edges stay.
    void RepositionControls();
    /// The range the bar's edge may take: from the parent's start plus the first margin (and each
    /// control before it, its start plus that margin) to the parent's end less the second margin
    /// (and each control after it, its end less that margin) less the bar's own size. Empty (first
    /// above second) when the bar cannot move.
    QPair<int, int> DragLimits() const;
    bool IsDragging() const { return m_dragging; }

signals:
    /// The bar moved: `value` is its new position after RestorePosition, 0 after Collapse, and the
    /// signed distance moved after a drag.
    void Moved(int value);

protected:
    CSplitterBar(Qt::Orientation orientation, QWidget* parent);

    /// Puts the bar's edge at `position` without touching the controls.
    void MoveTo(int position);
    /// Puts the bar at `position`, kept inside the drag limits, repositions the controls and
    /// reports the position (Moved).
    void RestoreTo(int position);
    /// Moves the bar to 0, repositions the controls and reports 0.
    void CollapseToStart();
    /// A drag moved the bar to `position`: what the bar keeps of it.
    virtual void DragEnded(int position) = 0;
    /// An integer of the profile section "Main Window"; -1 when it is not there.
    static int ReadProfileValue(const QString& name);
    static void WriteProfileValue(const QString& name, int value);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<QPointer<QWidget>> m_before;
    QList<QPointer<QWidget>> m_after;

private:
    int Along(const QPoint& point) const;
    void EndDrag();

    Qt::Orientation m_orientation;
    int m_marginBefore = 10;
    int m_marginAfter = 10;
    bool m_dragging = false;
    int m_pressOffset = 0;
    int m_distance = 0;
    QPair<int, int> m_limits;
    QRubberBand* m_outline = nullptr;
};
