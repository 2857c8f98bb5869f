/*
 * Keeps the bar's position in memory when it collapses and in the profile after a drag; on
 * restoring, the one in memory wins.
 */
#include "theme/xsplitterwnd.h"

CxSplitterWnd::CxSplitterWnd(QWidget* parent)
    : CSplitterBar(Qt::Horizontal, parent)
{}

bool CxSplitterWnd::RemoveLeftControl(QWidget* control)
{
    const qsizetype index = m_before.indexOf(control);
    if (index < 0)
        return false;
    m_before.removeAt(index);
    return true;
}

void CxSplitterWnd::RestorePosition()
{
    const int position = m_remembered != -1 ? m_remembered : ReadProfileValue(QStringLiteral("Splitter Left"));
    if (position != -1)
        RestoreTo(position);
}

void CxSplitterWnd::Collapse()
{
    // Read before the move, since Position would then give 0.
    m_remembered = Position();
    CollapseToStart();
}

void CxSplitterWnd::DragEnded(int position)
{
    if (position > 0)
        WriteProfileValue(QStringLiteral("Splitter Left"), position);
}
