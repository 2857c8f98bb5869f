#pragma once

#include <QWidget>

class CxSplitterWnd;

/// The part of the main window that holds the folder tree, the splitter bar 1014 and the file list
/// side by side. The tree and the bar keep their width and follow the pane's height; the list takes
/// the rest of the width, from one pixel after the bar to the pane's right edge. The bar moves the
/// tree's right edge and the list's left edge itself. UI thread only.
class CTreeListPane final : public QWidget
{
    Q_OBJECT
public:
    /// Places `tree`, a new bar and `list` (all three become children of the pane); the tree starts
    /// `treeWidth` pixels wide.
    CTreeListPane(QWidget* tree, QWidget* list, int treeWidth, QWidget* parent);

    CxSplitterWnd* Bar() const { return m_bar; }
    /// Fits the three to the pane's size now (a hidden pane gets its resize event only when shown).
    void Arrange();

    QSize sizeHint() const override { return {600, 300}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_tree;
    QWidget* m_list;
    CxSplitterWnd* m_bar;
};
