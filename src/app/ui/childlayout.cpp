/*
 * Hides, shows or shifts groups of a dialog's direct children, picked by rectangle or by id. The
 * entry points fill in a ChildLayoutRequest and pass it to LayoutControls, which hands child after
 * child to LayoutChildControls for filtering and action. Nothing is remembered about what was
 * hidden, so a show must follow exactly one matching hide.
 */
#include "app/ui/childlayout.h"

#include <QWidget>

#include <algorithm>

namespace
{

constexpr int kParkingDistance = 4000;

// A name that is not a decimal number gives 0, so all such controls share id 0: one 0 in an
// exclude list spares every one of them.
int ControlId(const QWidget* widget)
{
    bool ok = false;
    const int id = widget->objectName().toInt(&ok);
    return ok ? id : 0;
}

bool Holds(const std::vector<int>* list, int id)
{
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

QWidget* FindControl(QWidget* dialog, int id)
{
    if (!dialog)
        return nullptr;
    const auto children = dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

} // namespace

bool LayoutChildControls(QWidget* child, ChildLayoutRequest* request)
{
    if (!request)
        return false;
    const int id = ControlId(child);
    const QRect rect = child->geometry();
    // Include mode goes by the id list alone; clip and exclude are not consulted. A null list lets
    // every control through, an empty one none.
    if (request->include) {
        if (request->ids && !Holds(request->ids, id))
            return true;
    } else {
        if (Holds(request->exclude, id))
            return true;
        // Rectangles count whole pixels: a clip with y 10 and height 20 covers rows 10 to 29, so a
        // control starting at row 30 is left alone.
        if (!request->clip.isEmpty() && !request->clip.intersects(rect))
            return true;
        if (request->ids)
            request->ids->push_back(id);
    }
    switch (request->mode) {
    case ChildLayoutRequest::kHide:
        child->hide();
        child->move(rect.x(), rect.y() + kParkingDistance);
        break;
    case ChildLayoutRequest::kShow:
        child->move(rect.x(), rect.y() - kParkingDistance);
        child->show();
        break;
    case ChildLayoutRequest::kShift:
        child->move(rect.topLeft() + request->offset);
        break;
    default:
        break;
    }
    return true;
}

void LayoutControls(ChildLayoutRequest& request)
{
    if (!request.parent)
        return;
    if (request.ids && !request.include)
        request.ids->clear();
    const auto children = request.parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (child->isWidgetType() && !child->isWindow() && !LayoutChildControls(child, &request))
            break;
}

void LayoutControls(QWidget* dialog, ChildLayoutRequest& request, const QWidget* frame)
{
    request.parent = dialog;
    if (dialog && frame) {
        // mapTo() requires an ancestor, so a frame from elsewhere goes through screen coordinates.
        const QPoint topLeft = dialog->isAncestorOf(frame) ? frame->mapTo(dialog, QPoint(0, 0))
                                                           : dialog->mapFromGlobal(frame->mapToGlobal(QPoint(0, 0)));
        request.clip = QRect(topLeft, frame->size());
    }
    LayoutControls(request);
}

void LayoutControlsInRect(QWidget* dialog, const QRect& rect, QPoint offset, std::vector<int>* moved,
                          const std::vector<int>* exclude)
{
    ChildLayoutRequest request;
    request.parent = dialog;
    request.mode = ChildLayoutRequest::kShift;
    request.clip = rect;
    request.offset = offset;
    request.ids = moved;
    request.exclude = exclude;
    LayoutControls(request);
}

namespace
{

bool ActOnFrame(QWidget* dialog, int frameId, int mode, QPoint offset = {})
{
    const QWidget* frame = FindControl(dialog, frameId);
    if (!frame)
        return false;
    ChildLayoutRequest request;
    request.parent = dialog;
    request.mode = mode;
    // Copied before the frame itself moves, so the clip stays fixed during the walk. Hiding a
    // frame at y 50 parks it at 4050 along with its controls; a later show reads 4050 here, finds
    // them there and takes the 4000 off again.
    request.clip = frame->geometry();
    request.offset = offset;
    LayoutControls(request);
    return true;
}

} // namespace

bool HideControlsInFrame(QWidget* dialog, int frameId)
{
    return ActOnFrame(dialog, frameId, ChildLayoutRequest::kHide);
}

bool ShowControlsInFrame(QWidget* dialog, int frameId)
{
    return ActOnFrame(dialog, frameId, ChildLayoutRequest::kShow);
}

bool MoveControlsInFrame(QWidget* dialog, int frameId, QPoint offset)
{
    return ActOnFrame(dialog, frameId, ChildLayoutRequest::kShift, offset);
}

void OffsetControls(QWidget* dialog, std::vector<int>& ids, QPoint offset)
{
    ChildLayoutRequest request;
    request.parent = dialog;
    request.mode = ChildLayoutRequest::kShift;
    request.offset = offset;
    request.ids = &ids;
    // Without include, LayoutControls would clear the caller's list before using it.
    request.include = true;
    LayoutControls(request);
}
