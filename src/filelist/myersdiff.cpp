/*
 * Splits two texts into runs of equal, deleted and inserted UTF-16 units, all of it done in the
 * constructor. Diff strips the common ends, Compute settles the simple cases, and Bisect cuts what
 * remains in two and hands both halves back to Diff. Segments are appended strictly from left to
 * right, so the order of these calls is the order of the result. They hold pointers into m_old and
 * m_new, whose buffers must stay unchanged while segments are read.
 */
#include "filelist/myersdiff.h"

#include <algorithm>
#include <string_view>

MyersDiff::MyersDiff(const QString& oldText, const QString& newText, std::chrono::milliseconds timeout)
    : m_old(oldText)
    , m_new(newText)
{
    // A timeout of zero or less means no deadline; otherwise one point in time bounds the whole
    // recursion, not each Bisect call.
    if (timeout.count() > 0) {
        m_hasDeadline = true;
        m_deadline = Clock::now() + timeout;
    }
    Diff({reinterpret_cast<const char16_t*>(m_old.constData()), m_old.size()},
         {reinterpret_cast<const char16_t*>(m_new.constData()), m_new.size()});
}

int MyersDiff::Length(int index) const
{
    const DiffSegment& s = m_segments[static_cast<size_t>(index)];
    return static_cast<int>(s.end - s.begin);
}

QString MyersDiff::Text(int index) const
{
    const DiffSegment& s = m_segments[static_cast<size_t>(index)];
    return QString::fromUtf16(s.begin, s.end - s.begin);
}

void MyersDiff::Add(DiffOperation operation, Range range)
{
    // Callers pass empty ranges freely; dropping them here means two empty texts give no segments.
    if (range.size > 0)
        m_segments.push_back({operation, range.data, range.data + range.size});
}

void MyersDiff::Diff(Range a, Range b)
{
    if (a.size == b.size && std::equal(a.data, a.data + a.size, b.data)) {
        Add(DiffOperation::Equal, a);
        return;
    }
    const auto prefix = std::mismatch(a.data, a.data + a.size, b.data, b.data + b.size);
    const qsizetype p = prefix.first - a.data;
    const Range head = a.Left(p);
    a = a.Mid(p);
    b = b.Mid(p);

    qsizetype s = 0;
    // Counted on what the prefix left over, so no unit is claimed by both ends: "aa" against "aaa"
    // leaves "" and "a", hence limit 0 and one inserted "a".
    const qsizetype limit = std::min(a.size, b.size);
    while (s < limit && a.data[a.size - 1 - s] == b.data[b.size - 1 - s])
        ++s;
    const Range tail = a.Mid(a.size - s);
    a = a.Left(a.size - s);
    b = b.Left(b.size - s);

    Add(DiffOperation::Equal, head);
    Compute(a, b);
    Add(DiffOperation::Equal, tail);
}

void MyersDiff::Compute(Range a, Range b)
{
    if (a.size == 0) {
        Add(DiffOperation::Insert, b);
        return;
    }
    if (b.size == 0) {
        Add(DiffOperation::Delete, a);
        return;
    }
    const bool oldIsLong = a.size > b.size;
    const Range longer = oldIsLong ? a : b;
    const Range shorter = oldIsLong ? b : a;
    const std::u16string_view longView(longer.data, static_cast<size_t>(longer.size));
    const std::u16string_view shortView(shorter.data, static_cast<size_t>(shorter.size));
    const size_t found = longView.find(shortView);
    if (found != std::u16string_view::npos) {
        const auto i = static_cast<qsizetype>(found);
        // The longer text's surplus is deleted if it is the old one, else inserted: "ab" to "xaby"
        // gives insert "x", equal "ab", insert "y".
        const DiffOperation op = oldIsLong ? DiffOperation::Delete : DiffOperation::Insert;
        Add(op, longer.Left(i));
        Add(DiffOperation::Equal, shorter);
        Add(op, longer.Mid(i + shorter.size));
        return;
    }
    // A single unit not found in the longer text means nothing is shared. Bisect also relies on
    // both sizes being at least 2, as its seed at offset + 1 would otherwise lie outside the
    // vectors.
    if (shorter.size == 1) {
        Add(DiffOperation::Delete, a);
        Add(DiffOperation::Insert, b);
        return;
    }
    Bisect(a, b);
}

// Searches from both ends at once for the furthest x reached on each diagonal k = x - y after d
// edits, and splits where the two searches overlap. For "bc" to "cb" they meet at d = 1 with x =
// 2, y = 1, giving delete "b", equal "c", insert "b".
void MyersDiff::Bisect(Range a, Range b)
{
    const qsizetype n = a.size;
    const qsizetype m = b.size;
    const qsizetype maxD = (n + m + 1) / 2;
    const qsizetype offset = maxD;
    const qsizetype size = 2 * maxD;
    std::vector<qsizetype> v1(static_cast<size_t>(size), -1);
    std::vector<qsizetype> v2(static_cast<size_t>(size), -1);
    auto at = [](std::vector<qsizetype>& v, qsizetype i) -> qsizetype& { return v[static_cast<size_t>(i)]; };
    at(v1, offset + 1) = 0;
    at(v2, offset + 1) = 0;
    const qsizetype delta = n - m;
    // With an odd delta the forward path meets the reverse one; with an even delta the reverse one
    // meets the forward one.
    const bool front = (delta % 2) != 0;
    qsizetype k1start = 0, k1end = 0, k2start = 0, k2end = 0;

    auto split = [&](qsizetype x, qsizetype y) {
        Diff(a.Left(x), b.Left(y));
        Diff(a.Mid(x), b.Mid(y));
    };

    for (qsizetype d = 0; d < maxD; ++d) {
        if (m_hasDeadline && Clock::now() > m_deadline)
            break;
        for (qsizetype k = -d + k1start; k <= d - k1end; k += 2) {
            const qsizetype i = offset + k;
            // Steps down from diagonal k + 1 (an insertion, x kept) or right from k - 1 (a
            // deletion, x + 1), whichever reaches further.
            qsizetype x = (k == -d || (k != d && at(v1, i - 1) < at(v1, i + 1))) ? at(v1, i + 1) : at(v1, i - 1) + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a.data[x] == b.data[y]) {
                ++x;
                ++y;
            }
            at(v1, i) = x;
            // A diagonal that ran past an edge is left out of later rounds.
            if (x > n) {
                k1end += 2;
            } else if (y > m) {
                k1start += 2;
            } else if (front) {
                // The reverse search counts from the ends, so its diagonal k is the forward
                // diagonal delta - k; -1 marks one not reached yet.
                const qsizetype j = offset + delta - k;
                if (j >= 0 && j < size && at(v2, j) != -1 && x >= n - at(v2, j)) {
                    split(x, y);
                    return;
                }
            }
        }
        for (qsizetype k = -d + k2start; k <= d - k2end; k += 2) {
            const qsizetype i = offset + k;
            qsizetype x = (k == -d || (k != d && at(v2, i - 1) < at(v2, i + 1))) ? at(v2, i + 1) : at(v2, i - 1) + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a.data[n - x - 1] == b.data[m - y - 1]) {
                ++x;
                ++y;
            }
            at(v2, i) = x;
            if (x > n) {
                k2end += 2;
            } else if (y > m) {
                k2start += 2;
            } else if (!front) {
                const qsizetype j = offset + delta - k;
                if (j >= 0 && j < size && at(v1, j) != -1) {
                    const qsizetype x1 = at(v1, j);
                    const qsizetype y1 = offset + x1 - j;
                    if (x1 >= n - x) {
                        split(x1, y1);
                        return;
                    }
                }
            }
        }
    }
    // Without an overlap, or once the deadline has passed, this stretch becomes one deletion and
    // one insertion: coarser, but still a correct diff.
    Add(DiffOperation::Delete, a);
    Add(DiffOperation::Insert, b);
}
