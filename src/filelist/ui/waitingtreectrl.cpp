#include "filelist/ui/waitingtreectrl.h"

CWaitingTreeCtrl::CWaitingTreeCtrl(QWidget* parent)
    : QTreeView(parent)
{
    connect(this, &QTreeView::collapsed, this, &CWaitingTreeCtrl::OnCollapsed);
    // A hidden view only notes an expansion; the children are asked for all the same.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (model() && model()->canFetchMore(index))
            model()->fetchMore(index);
    });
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
