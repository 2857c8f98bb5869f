/*
 * Converts a tree of panes to bytes and back, tidies such trees, and rebuilds one from the
 * rectangles of placed leaves. Write walks the tree depth first; Read parses the same order with a
 * Reader used once, passes the result through Normalise and only then replaces the caller's tree.
 * TreeOf takes a separate path: SplitRuns cuts the leaves into runs, and each run becomes a
 * subtree by recursion. The functions work on plain values and keep no state between calls except
 * the constant id list, whose order DefaultLayout relies on.
 */
#include "mainwnd/detachedlayout.h"
#include "mainwnd/controlids.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace
{

// Deeper nesting than this cannot come from the window (twelve panels split in turn give at most
// a few levels); a value that claims more is broken.
constexpr int kMaxDepth = 12;

DetachedPane Leaf(std::vector<int> tabs)
{
    DetachedPane pane;
    pane.tabs = std::move(tabs);
    pane.selected = 0;
    return pane;
}

// Depth first, a line's shares following all its children. A leaf with one tab takes 12 bytes (0,
// 1, id); with two tabs it takes 20, as the selected index is added.
void WritePane(QDataStream& out, const DetachedPane& pane)
{
    if (pane.IsLeaf()) {
        out << qint32(0) << qint32(pane.tabs.size());
        if (pane.tabs.size() >= 2)
            out << qint32(pane.selected);
        for (const int id : pane.tabs)
            out << qint32(id);
        return;
    }
    out << qint32(pane.children.size()) << quint8(pane.horizontal ? 1 : 0);
    for (const DetachedPane& child : pane.children)
        WritePane(out, child);
    // A missing share goes out as 0.0, so the number of doubles matches the child count the reader
    // goes by.
    for (size_t i = 0; i < pane.children.size(); ++i)
        out << (i < pane.shares.size() ? pane.shares[i] : 0.0);
}

// Good for one parse: the stream position and the ids seen so far carry over from pane to pane.
class Reader
{
public:
    Reader(const QByteArray& data, const QList<int>& knownIds)
        : m_in(data)
        , m_known(knownIds)
    {
        // QDataStream defaults to big-endian, so this must match the setting in Write.
        m_in.setByteOrder(QDataStream::LittleEndian);
        m_in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    bool ReadRoot(DetachedPane& root)
    {
        if (!ReadPane(root, 0))
            return false;
        // Bytes left over mean the counts did not describe the data, so the whole value is
        // refused.
        return m_in.status() == QDataStream::Ok && m_in.atEnd();
    }

private:
    bool ReadInt(qint32& value)
    {
        m_in >> value;
        return m_in.status() == QDataStream::Ok;
    }

    bool ReadPane(DetachedPane& pane, int depth)
    {
        // The root has depth 0, so panes down to depth 12 are read and one at 13 fails the whole
        // read.
        if (depth > kMaxDepth)
            return false;
        qint32 children = 0;
        if (!ReadInt(children))
            return false;
        const qint32 panels = qint32(m_known.size());
        // A negative count is read as a leaf too, not refused.
        if (children <= 0) {
            qint32 tabs = 0;
            if (!ReadInt(tabs) || tabs < 0 || tabs > panels)
                return false;
            // No index is stored for fewer than two tabs: a single tab is the selected one, an
            // empty leaf has none.
            qint32 selected = tabs == 1 ? 0 : -1;
            if (tabs >= 2 && !ReadInt(selected))
                return false;
            for (qint32 i = 0; i < tabs; ++i) {
                qint32 id = 0;
                // The set spans the whole tree, so an id repeated in another pane fails as well.
                if (!ReadInt(id) || !m_known.contains(id) || !m_seen.insert(id).second)
                    return false;
                pane.tabs.push_back(id);
            }
            // An index outside the row selects the first tab.
            pane.selected = selected >= 0 && selected < tabs ? selected : (tabs > 0 ? 0 : -1);
            return true;
        }
        // Checked before the resize below, so a broken count cannot ask for a huge allocation.
        if (children > panels)
            return false;
        quint8 orientation = 0;
        m_in >> orientation;
        if (m_in.status() != QDataStream::Ok || orientation > 1)
            return false;
        pane.horizontal = orientation == 1;
        pane.children.resize(size_t(children));
        for (DetachedPane& child : pane.children)
            if (!ReadPane(child, depth + 1))
                return false;
        for (qint32 i = 0; i < children; ++i) {
            double share = 0;
            m_in >> share;
            // NaN compares false with both limits and would pass without the isfinite test.
            if (m_in.status() != QDataStream::Ok || !std::isfinite(share) || share < 0 || share > 1)
                return false;
            pane.shares.push_back(share);
        }
        return true;
    }

    QDataStream m_in;
    // Held by reference: the list must outlive the reader.
    const QList<int>& m_known;
    std::set<int> m_seen;
};

} // namespace

namespace DetachedLayout
{

namespace
{

int Start(const QRect& rect, bool horizontal)
{
    return horizontal ? rect.left() : rect.top();
}

// QRect's right and bottom are the last pixel inside, so a length is End - Start + 1.
int End(const QRect& rect, bool horizontal)
{
    return horizontal ? rect.right() : rect.bottom();
}

/// Groups placed leaves into runs along one axis: a new run starts where no earlier leaf reaches.
std::vector<std::vector<PlacedLeaf>> SplitRuns(std::vector<PlacedLeaf> leaves, bool horizontal)
{
    // The sweep below needs ascending starts; only then does one running reach stand for all
    // earlier leaves.
    std::sort(leaves.begin(), leaves.end(), [horizontal](const PlacedLeaf& a, const PlacedLeaf& b) {
        return Start(a.rect, horizontal) < Start(b.rect, horizontal);
    });
    std::vector<std::vector<PlacedLeaf>> runs;
    int reach = 0;
    for (PlacedLeaf& leaf : leaves) {
        // Rows 0-99 and 100-199 give two runs, since 100 > 99; a leaf starting at 99 would join
        // the first.
        if (runs.empty() || Start(leaf.rect, horizontal) > reach) {
            runs.emplace_back();
            reach = End(leaf.rect, horizontal);
        }
        // The maximum keeps a short leaf beside a longer one from pulling the reach back.
        reach = std::max(reach, End(leaf.rect, horizontal));
        runs.back().push_back(std::move(leaf));
    }
    return runs;
}

} // namespace

const QList<int>& PanelTabIds()
{
    // DefaultLayout picks from this list by position, so reordering it changes the default panes.
    static const QList<int> ids = {kIdDetachedRegEx,     kIdDetachedName,      kIdDetachedReplace,
                                   kIdDetachedCase,      kIdDetachedRemove,    kIdDetachedMoveCopy,
                                   kIdDetachedAdd,       kIdDetachedAutoDate,  kIdDetachedFolderName,
                                   kIdDetachedNumbering, kIdDetachedExtension, kIdDetachedNameSegment};
    return ids;
}

DetachedPane DefaultLayout()
{
    const QList<int>& p = PanelTabIds();
    DetachedPane root;
    root.horizontal = false;
    root.children = {Leaf({p[0], p[1], p[11]}), Leaf({p[2], p[3], p[10]}), Leaf({p[4], p[5], p[6]}),
                     Leaf({p[7], p[9], p[8]})};
    root.shares = {0.18, 0.18, 0.34, 0.30};
    return root;
}

QByteArray Write(const DetachedPane& root)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    WritePane(out, root);
    return data;
}

bool Read(const QByteArray& data, const QList<int>& knownIds, DetachedPane& root)
{
    // Parsed into a local, so a failure halfway leaves the caller's tree untouched.
    DetachedPane read;
    Reader reader(data, knownIds);
    if (!reader.ReadRoot(read))
        return false;
    Normalise(read);
    if (Tabs(read).empty())
        return false;
    root = std::move(read);
    return true;
}

void Normalise(DetachedPane& pane)
{
    if (pane.IsLeaf())
        return;
    // Shares and children are erased by the same index below, so both must have equal length
    // first.
    pane.shares.resize(pane.children.size(), 0.0);
    // Back to front, so an erase does not shift the entries still to be visited. Each child is
    // normalised first, so a line that collapses to an empty leaf is dropped here too.
    for (size_t i = pane.children.size(); i-- > 0;) {
        Normalise(pane.children[i]);
        if (pane.children[i].IsLeaf() && pane.children[i].tabs.empty()) {
            pane.children.erase(pane.children.begin() + std::ptrdiff_t(i));
            pane.shares.erase(pane.shares.begin() + std::ptrdiff_t(i));
        }
    }
    if (pane.children.size() == 1) {
        // Moved out first, because the child lives inside the vector that the assignment to pane
        // replaces.
        DetachedPane only = std::move(pane.children.front());
        pane = std::move(only);
        return;
    }
    if (pane.children.empty()) {
        pane = DetachedPane();
        return;
    }
    double sum = 0;
    for (const double share : pane.shares)
        sum += share;
    // With shares 0.5, 0.2 and 0.3, dropping the first pane leaves a sum of 0.5, and the others
    // become 0.4 and 0.6.
    for (double& share : pane.shares)
        share = sum > 0 ? share / sum : 1.0 / double(pane.shares.size());
}

std::vector<int> Tabs(const DetachedPane& root)
{
    std::vector<int> tabs = root.tabs;
    for (const DetachedPane& child : root.children) {
        const std::vector<int> inner = Tabs(child);
        tabs.insert(tabs.end(), inner.begin(), inner.end());
    }
    return tabs;
}

// A leaf counts even without tabs, so a default-made pane gives 1.
int LeafCount(const DetachedPane& root)
{
    if (root.IsLeaf())
        return 1;
    int count = 0;
    for (const DetachedPane& child : root.children)
        count += LeafCount(child);
    return count;
}

bool Contains(const DetachedPane& root, int tabId)
{
    const std::vector<int> tabs = Tabs(root);
    return std::find(tabs.begin(), tabs.end(), tabId) != tabs.end();
}

DetachedPane TreeOf(std::vector<PlacedLeaf> leaves)
{
    if (leaves.size() == 1)
        return std::move(leaves.front().pane);
    // Stacked cuts are tried before side-by-side ones. Two runs or more make each smaller than the
    // whole, so the recursion ends.
    for (const bool horizontal : {false, true}) {
        // Passed as a copy: the other direction and the fallback below still need the leaves.
        std::vector<std::vector<PlacedLeaf>> runs = SplitRuns(leaves, horizontal);
        if (runs.size() < 2)
            continue;
        DetachedPane line;
        line.horizontal = horizontal;
        double total = 0;
        for (std::vector<PlacedLeaf>& run : runs) {
            int first = Start(run.front().rect, horizontal);
            int last = End(run.front().rect, horizontal);
            for (const PlacedLeaf& leaf : run) {
                first = std::min(first, Start(leaf.rect, horizontal));
                last = std::max(last, End(leaf.rect, horizontal));
            }
            // Gaps between runs are not counted: rows 0-99 and 104-303 give 100 and 200, so shares
            // of 1/3 and 2/3.
            line.shares.push_back(double(last - first + 1));
            total += line.shares.back();
            line.children.push_back(TreeOf(std::move(run)));
        }
        for (double& share : line.shares)
            share = total > 0 ? share / total : 1.0 / double(line.shares.size());
        return line;
    }
    // Areas overlap when the window is smaller than its panes need (a window manager may insist):
    // keep every leaf in one line, in the order the panes stand.
    DetachedPane line;
    // Tops within 4 pixels of the first leaf's count as one row, which is then ordered from left
    // to right; otherwise the leaves are stacked by top, then left.
    const bool sameTop = std::all_of(leaves.begin(), leaves.end(), [&leaves](const PlacedLeaf& leaf) {
        return std::abs(leaf.rect.top() - leaves.front().rect.top()) <= 4;
    });
    line.horizontal = sameTop;
    std::sort(leaves.begin(), leaves.end(), [sameTop](const PlacedLeaf& a, const PlacedLeaf& b) {
        return sameTop ? a.rect.left() < b.rect.left()
                       : std::pair(a.rect.top(), a.rect.left()) < std::pair(b.rect.top(), b.rect.left());
    });
    for (PlacedLeaf& leaf : leaves) {
        line.children.push_back(std::move(leaf.pane));
        line.shares.push_back(1.0 / double(leaves.size()));
    }
    return line;
}

int FirstTab(const DetachedPane& pane)
{
    // Only the first leaf is looked at, so the result is 0 when it is empty even if later leaves
    // have tabs.
    return pane.IsLeaf() ? (pane.tabs.empty() ? 0 : pane.tabs.front()) : FirstTab(pane.children.front());
}

} // namespace DetachedLayout
