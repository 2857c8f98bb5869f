#include "mainwnd/treelistpane.h"

#include "theme/xsplitterwnd.h"

#include <algorithm>

CTreeListPane::CTreeListPane(QWidget* tree, QWidget* list, int treeWidth, QWidget* parent)
    : QWidget(parent)
    , m_tree(tree)
    , m_list(list)
    , m_bar(new CxSplitterWnd(this))
{
    m_tree->setParent(this);
    m_list->setParent(this);
    m_bar->setObjectName(QStringLiteral("1014"));
    // The bar is as wide as the template's static: four pixels, with a free pixel on either side.
    m_tree->setGeometry(0, 0, treeWidth - 1, 100);
    m_bar->setGeometry(treeWidth, 0, 4, 100);
    m_list->setGeometry(treeWidth + 5, 0, 100, 100);
    m_bar->AddLeftControl(m_tree);
    m_bar->AddRightControl(m_list);
}

void CTreeListPane::Arrange()
{
    const int h = height();
    // A window made narrower than the tree keeps the bar, and a strip of the list, inside it.
    const int last = width() - m_bar->MarginAfter() - m_bar->width();
    const int position = m_bar->isHidden() ? m_bar->x() : std::max(std::min(m_bar->x(), last), 0);
    m_bar->setGeometry(position, 0, m_bar->width(), h);
    m_tree->setGeometry(m_tree->x(), 0, std::max(0, position - 1 - m_tree->x()), h);
    const int left = m_bar->geometry().right() + 2;
    m_list->setGeometry(left, 0, std::max(0, width() - left), h);
}

void CTreeListPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
