#include "mainwnd/treelistpane.h"

#include "theme/xsplitterwnd.h"

#include <QEvent>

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
    // The header is as wide as the tree: both end one pixel short of the bar.
    int top = 0;
    for (QWidget* widget : std::as_const(m_header)) {
        if (widget->isHidden())
            continue;
        const int rowHeight = std::min(widget->sizeHint().height(), std::max(0, h - top));
        widget->setGeometry(0, top, std::max(0, position - 1), rowHeight);
        top += rowHeight;
    }
    m_bar->setGeometry(position, top, m_bar->width(), h - top);
    m_tree->setGeometry(m_tree->x(), top, std::max(0, position - 1 - m_tree->x()), h - top);
    const int left = m_bar->geometry().right() + 2;
    m_list->setGeometry(left, 0, std::max(0, width() - left), h);
}

void CTreeListPane::SetHeader(const QList<QWidget*>& header)
{
    for (QWidget* widget : std::as_const(m_header)) {
        widget->removeEventFilter(this);
        m_bar->RemoveLeftControl(widget);
    }
    m_header = header;
    for (QWidget* widget : std::as_const(m_header)) {
        const bool hidden = widget->isHidden();
        widget->setParent(this);
        widget->setVisible(!hidden);
        widget->installEventFilter(this);
        m_bar->AddLeftControl(widget);
    }
    Arrange();
}

bool CTreeListPane::eventFilter(QObject* watched, QEvent* event)
{
    // A header widget shown or hidden (the tree's visibility) gives or takes back its room.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        Arrange();
    return QWidget::eventFilter(watched, event);
}

void CTreeListPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
