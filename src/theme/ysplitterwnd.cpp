#include "theme/ysplitterwnd.h"

CySplitterWnd::CySplitterWnd(QWidget* parent)
    : CSplitterBar(Qt::Vertical, parent)
{}

void CySplitterWnd::RestorePosition()
{
    const int position = ReadProfileValue(QStringLiteral("Splitter Top"));
    if (position != -1)
        RestoreTo(position);
}

void CySplitterWnd::Collapse()
{
    CollapseToStart();
}

void CySplitterWnd::DragEnded(int position)
{
    // Unlike the tree's bar, any top edge is kept, 0 and less included.
    WriteProfileValue(QStringLiteral("Splitter Top"), position);
}
