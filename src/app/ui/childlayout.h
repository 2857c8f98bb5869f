#pragma once

// Hiding, showing and shifting groups of a dialog's controls without destroying them. A control
// is one of the dialog's direct child widgets; its id is its objectName read as a number. A
// hidden control is made invisible and parked 4000 pixels lower; showing it reverses both, so a
// frame's controls are found again under the frame's own parked rectangle. UI thread.

#include <QPoint>
#include <QRect>

#include <vector>

class QWidget;

/// What LayoutChildControls does to one control.
struct ChildLayoutRequest
{
    enum Mode
    {
        kShow = 1,
        kHide = 2,
        kShift = 3,
    };

    /// In the dialog's coordinates; an empty rectangle means no clipping.
    QRect clip;
    int mode = 0;
    QWidget* parent = nullptr;
    /// Used by kShift.
    QPoint offset;
    /// In include mode the ids to act on (absent: every control); otherwise, when present, it
    /// receives the id of every control acted on.
    std::vector<int>* ids = nullptr;
    /// Ids never acted on (outside include mode).
    const std::vector<int>* exclude = nullptr;
    bool include = false;
};

/// Acts on one control as the request says. False only without a request.
bool LayoutChildControls(QWidget* child, ChildLayoutRequest* request);
/// Runs the request over every control of its parent (emptying the id list first outside include
/// mode).
void LayoutControls(ChildLayoutRequest& request);
/// Runs a prepared request over the controls of `dialog`, which becomes its parent; with a
/// `frame` (a control or any widget shown over the dialog), the frame's rectangle in the
/// dialog's coordinates becomes the clip rectangle.
void LayoutControls(QWidget* dialog, ChildLayoutRequest& request, const QWidget* frame = nullptr);
/// Moves by `offset` every control whose rectangle shares a pixel with `rect` (every control for
/// an empty rectangle) except those in `exclude`; `moved`, when given, receives their ids.
void LayoutControlsInRect(QWidget* dialog, const QRect& rect, QPoint offset, std::vector<int>* moved,
                          const std::vector<int>* exclude);
/// Hides every control whose rectangle shares a pixel with the control `frameId` (the frame
/// included). False when the dialog has no such control.
bool HideControlsInFrame(QWidget* dialog, int frameId);
/// Shows again every control whose rectangle shares a pixel with the frame's current rectangle.
bool ShowControlsInFrame(QWidget* dialog, int frameId);
/// Moves every control of the frame by `offset`. False without the frame.
bool MoveControlsInFrame(QWidget* dialog, int frameId, QPoint offset);
/// Moves the listed controls by `offset`.
void OffsetControls(QWidget* dialog, std::vector<int>& ids, QPoint offset);
