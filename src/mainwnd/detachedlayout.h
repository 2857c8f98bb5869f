#pragma once

// The pane layout of the detached criteria window as a plain value, and its stored form (the
// profile value "DetachedWnd" / "State"). QtCore only.

#include <QByteArray>
#include <QList>
#include <QRect>

#include <vector>

/// One pane of the layout: a leaf holds a row of tabs (each tab a panel, named by its panel's id),
/// a line holds child panes side by side (horizontal) or stacked (vertical), each with its share
/// of the line.
struct DetachedPane
{
    std::vector<int> tabs;
    /// The selected tab of a leaf; -1 for none.
    int selected = -1;
    bool horizontal = false;
    std::vector<DetachedPane> children;
    std::vector<double> shares;

    bool IsLeaf() const { return children.empty(); }
    bool operator==(const DetachedPane& other) const = default;
};

namespace DetachedLayout
{

/// The tabs of the twelve panels, in panel order: RegEx, Name, Replace, Case, Remove, Move/Copy
/// Parts, Add, Auto Date, Append Folder Name, Numbering, Extension, Name Segment.
const QList<int>& PanelTabIds();

/// Four stacked panes: RegEx, Name, Name Segment / Replace, Case, Extension / Remove, Move/Copy
/// Parts, Add / Auto Date, Numbering, Append Folder Name, with 18, 18, 34 and 30 per cent.
DetachedPane DefaultLayout();

/// The stored form: little-endian, no header. A pane is its child count (int32); a leaf (count 0)
/// then its tab count (int32), the selected index (int32) only with two tabs or more, and one
/// int32 per tab; a line its orientation (one byte, 1 side by side, 0 stacked), its children and
/// one double per child (its share).
QByteArray Write(const DetachedPane& root);

/// Reads a stored layout. False, with `root` unchanged, when the data is cut short, has bytes
/// left over, nests deeper than a few levels, names a tab id that is not in `knownIds` or names
/// one twice, holds more tabs or children than there are panels, a share that is not a finite
/// number from 0 to 1, or no tab at all. Leaves without tabs are dropped, a line of one child
/// is replaced by that child, and the shares of each line are scaled to add up to 1.
bool Read(const QByteArray& data, const QList<int>& knownIds, DetachedPane& root);

/// Every tab of the layout, leaf by leaf in order.
std::vector<int> Tabs(const DetachedPane& root);
int LeafCount(const DetachedPane& root);
bool Contains(const DetachedPane& root, int tabId);

/// A leaf of the layout as the window placed it, with the area it covers (window pixels).
struct PlacedLeaf
{
    DetachedPane pane;
    QRect rect;
};

/// The pane tree of leaves as the window placed them, found by nested splits: the leaves are cut
/// where a line (across, then along) crosses none, each part's share being its extent. Leaves
/// that overlap (a window smaller than its panes need) go into one line in the order they stand,
/// with equal shares. `leaves` must not be empty.
DetachedPane TreeOf(std::vector<PlacedLeaf> leaves);

/// The first tab of the pane, the first leaf's first (0 for a leaf without tabs).
int FirstTab(const DetachedPane& pane);

/// Drops empty leaves, replaces a line of one child by that child and scales the shares of
/// each line to add up to 1 (equal shares when they add up to 0).
void Normalise(DetachedPane& pane);

} // namespace DetachedLayout
