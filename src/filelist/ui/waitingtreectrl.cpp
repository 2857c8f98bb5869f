#include "filelist/ui/waitingtreectrl.h"

CWaitingTreeCtrl::CWaitingTreeCtrl(QWidget* parent)
    : QTreeView(parent)
{
    connect(this, &QTreeView::collapsed, this, &CWaitingTreeCtrl::OnCollapsed);
}

void CWaitingTreeCtrl::SetWaitText(const QString& text)
{
    m_waitText = text;
    WaitTextChanged(text);
}

bool CWaitingTreeCtrl::WantsRefresh(const QModelIndex& /*index*/) const
{
    return true;
}

void CWaitingTreeCtrl::OnCollapsed(const QModelIndex& index)
{
    if (WantsRefresh(index))
        DropChildren(index);
}
