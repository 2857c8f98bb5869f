#include "mainwnd/listlayout.h"

#include "mainwnd/treelistpane.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTableView>

CListLayout::CListLayout(QWidget& window, const CriteriaBand& band, QWidget* caption, QWidget* pathBar,
                         CTreeListPane& pane, const QWidget& tree)
    : m_window(window)
    , m_band(band)
    , m_caption(caption)
    , m_pathBar(pathBar)
    , m_pane(pane)
    , m_tree(tree)
{}

void CListLayout::Restore(bool expanded, bool maximised, bool stored)
{
    m_maximised = maximised;
    m_sizeUnset = !stored;
    m_expanded = false;
    if (expanded)
        SetExpanded(true);
    else
        m_maximised = false;
}

void CListLayout::ChooseSizeOnFirstShow(const QTableView& list)
{
    if (!m_sizeUnset)
        return;
    m_sizeUnset = false;
    // A window too low for the whole band and a useful list (a first start on a small screen)
    // starts with the expanded list, as Ctrl+F9 gives it: New Location, Name Segment and Special
    // make room for the list's rows. Stored at exit, the state is then the user's.
    constexpr int kUsefulListRows = 10;
    m_window.layout()->activate();
    const int header = !list.horizontalHeader()->isHidden() ? list.horizontalHeader()->sizeHint().height() : 0;
    const int rows = (list.contentsRect().height() - header) / list.verticalHeader()->defaultSectionSize();
    if (!m_expanded && rows < kUsefulListRows)
        SetExpanded(true);
}

void CListLayout::ToggleExpanded()
{
    if (m_expanded && m_maximised)
        SetExpanded(false);
    SetExpanded(!m_expanded);
}

void CListLayout::ToggleMaximised()
{
    if (m_expanded && !m_maximised)
        SetExpanded(false);
    const bool expand = !m_expanded;
    m_maximised = expand;
    SetExpanded(expand);
}

bool CListLayout::StepSize()
{
    if (!m_expanded) {
        SetExpanded(true);
        return false;
    }
    if (!m_maximised) {
        SetExpanded(false);
        m_maximised = true;
        SetExpanded(true);
        return true;
    }
    SetExpanded(false);
    return false;
}

void CListLayout::FollowTree(bool treeHidden)
{
    if (m_expanded) {
        m_caption->setVisible(!treeHidden);
        m_pathBar->setVisible(!treeHidden);
    }
}

void CListLayout::SetAddWidened(bool widened)
{
    m_addWidened = widened;
    SetAddPanelWidened(m_band, widened);
}

void CListLayout::SetExpanded(bool expand)
{
    if (expand == m_expanded)
        return;
    m_expanded = expand;
    if (!expand)
        m_maximised = false;
    Apply();
}

void CListLayout::Apply()
{
    // Expanded: the list takes the room of New Location, Name Segment and Special; maximised: of
    // rows 1 and 2 as well. The caption and the path bar follow the tree's visibility.
    for (QWidget* widget : m_band.expandedHidden)
        widget->setVisible(!m_expanded);
    m_band.rows12->setVisible(!(m_expanded && m_maximised));
    if (m_expanded) {
        m_band.row3Layout->addWidget(m_band.buttonBlock, 0, Qt::AlignBottom);
        m_band.row4->hide();
    } else {
        m_band.row4Layout->addWidget(m_band.buttonBlock, 0, Qt::AlignBottom);
        m_band.row4->show();
    }
    PlaceCaptionAndPathBar();
    m_band.band->layout()->activate();
    // The band's frame takes the band's new height now, not at a later layout pass.
    m_band.frame->updateGeometry();
    m_window.layout()->activate();
}

void CListLayout::PlaceCaptionAndPathBar()
{
    const bool beside = m_expanded;
    auto* outer = static_cast<QBoxLayout*>(m_window.layout());
    if (beside != !m_pane.Header().isEmpty()) {
        if (beside) {
            outer->removeWidget(m_caption);
            outer->removeWidget(m_pathBar);
            m_pane.SetHeader({m_caption, m_pathBar});
        } else {
            m_pane.SetHeader({});
            outer->insertWidget(outer->indexOf(&m_pane), m_caption);
            outer->insertWidget(outer->indexOf(&m_pane), m_pathBar);
        }
    }
    const bool shown = !(beside && m_tree.isHidden());
    m_caption->setVisible(shown);
    m_pathBar->setVisible(shown);
    m_pane.Arrange();
}
