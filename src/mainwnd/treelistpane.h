#pragma once

#include <QWidget>

class CxSplitterWnd;

/// The part of the main window that holds the folder tree, the splitter bar 1014 and the file list
/// side by side. The tree and the bar keep their width and follow the pane's height; the list takes
/// the rest of the width, from one pixel after the bar to the pane's right edge. The bar moves the
/// tree's right edge and the list's left edge itself. With a header (the expanded list), the header's
/// widgets stand one above the other over the tree, as wide as the tree, and follow the bar with it;
/// the bar then spans the tree's height and the list the pane's whole height. UI thread only.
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
    /// Puts `header` (top to bottom) above the tree, children of the pane and left controls of the
    /// bar; the widgets of the previous header are let go (the caller places them again). Hidden
    /// header widgets take no room. An empty list: no header.
    void SetHeader(const QList<QWidget*>& header);
    const QList<QWidget*>& Header() const { return m_header; }

    QSize sizeHint() const override { return {600, 300}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_tree;
    QWidget* m_list;
    CxSplitterWnd* m_bar;
    QList<QWidget*> m_header;
};
