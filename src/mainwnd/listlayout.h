#pragma once

#include "mainwnd/criteriapanels.h"

class CTreeListPane;
class QTableView;
class QWidget;

/// How the main window shares its height between the file list and the criteria band: normal,
/// expanded (the list takes the room of New Location, Name Segment and Special) or maximised
/// (of rows 1 and 2 as well), with the caption and the path bar above the list or beside the
/// tree's column; and the Add panel widened or not. UI thread only.
class CListLayout
{
public:
    /// `window` lays out `caption`, `pathBar`, `pane` (holding `tree` and the list) and the band's
    /// frame in its box layout.
    CListLayout(QWidget& window, const CriteriaBand& band, QWidget* caption, QWidget* pathBar, CTreeListPane& pane,
                const QWidget& tree);

    bool IsExpanded() const { return m_expanded; }
    bool IsMaximised() const { return m_maximised; }
    /// 0 normal, 1 expanded, 2 maximised.
    int SizeState() const { return m_maximised ? 2 : (m_expanded ? 1 : 0); }

    /// The stored state: `expanded`, and `maximised`, which counts only with the list expanded;
    /// without `stored` state the first showing chooses (ChooseSizeOnFirstShow).
    void Restore(bool expanded, bool maximised, bool stored);
    /// The first showing with no stored state: a window too low for the whole band and a useful
    /// list starts with the list expanded.
    void ChooseSizeOnFirstShow(const QTableView& list);
    /// Ctrl+F9: normal <-> expanded (maximised goes back to normal).
    void ToggleExpanded();
    /// Normal <-> maximised (expanded becomes maximised).
    void ToggleMaximised();
    /// The Expand List button: normal -> expanded -> maximised -> normal; true when the list has
    /// become maximised.
    bool StepSize();
    /// The folder tree was shown or hidden: beside it, the caption and the path bar follow it.
    void FollowTree(bool treeHidden);

    bool IsAddWidened() const { return m_addWidened; }
    void SetAddWidened(bool widened);

private:
    void SetExpanded(bool expand);
    void Apply();
    /// The caption and the path bar across the window above the tree and the list; with the list
    /// expanded, beside the tree's column above it (following the bar), the list reaching the top,
    /// and hidden while the tree is.
    void PlaceCaptionAndPathBar();

    QWidget& m_window;
    CriteriaBand m_band;
    QWidget* m_caption;
    QWidget* m_pathBar;
    CTreeListPane& m_pane;
    const QWidget& m_tree;
    bool m_expanded = false;
    bool m_maximised = false;
    /// No list size was stored by an earlier run: the first showing chooses one for the window's height.
    bool m_sizeUnset = false;
    bool m_addWidened = false;
};
