/*
 * Resolves two position texts against a name and cuts the name to the stretch between them. The
 * start is resolved first, because the search for the end may begin behind it. The name and the
 * segment change only on Applied; the caller then puts the edited part back between the ends of
 * savedName.
 */
#include "engine/namesegment.h"
#include "toolkit/textpositions.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
QString NameAndExtension(const QString& name, const QString& extension)
{
    return QStringLiteral("Name=") + name + QStringLiteral(", Extension=") + extension;
}
} // namespace

SegmentOutcome CutNameSegment(const QString& fromText, const QString& toText, QString& name, NameSegment& segment,
                              QString* trace, const QString& extension)
{
    bool ok1 = true;
    bool ok2 = true;
    const int from = ResolvePosition(fromText, name, ok1, false, 0);
    // The "to" text is searched after the "from" text, unless it names its own occurrence.
    int searchStart = 0;
    if (ParsePositionSpec(toText).occurrence <= 0) {
        // Positions typed as huge numbers must not overflow: the sum is formed in 64 bits.
        const qint64 after = (qint64(from) - 1) + ParsePositionSpec(fromText).text.size();
        // A "from" text of two characters at position 3 covers indexes 2 and 3, so after is 4.
        searchStart = static_cast<int>(std::clamp<qint64>(after, 0, std::numeric_limits<int>::max()));
    }
    const int to = ResolvePosition(toText, name, ok2, true, searchStart);
    if (!ok1 || !ok2) {
        if (trace != nullptr)
            *trace += QStringLiteral("Segment Not Found in name: ") + NameAndExtension(name, extension) + u'\n';
        return SegmentOutcome::NotFound;
    }
    if ((from == 0 && to == 0) || name.isEmpty())
        return SegmentOutcome::NoSegment;

    const qint64 length = name.size();
    // Positions count from 1, negative ones from the end: in ten characters, -3 is index 7. A
    // "from" of 0 with another "to" gives -1, which is OutOfBounds.
    qint64 start = from > 0 ? qint64(from) - 1 : from < 0 ? length + from : -1;
    qint64 end = to == 0 ? length - 1 : to > 0 ? qint64(to) - 1 : length + to;
    // With ten characters, -1 and -3 become 7 to 9; other reversed pairs are refused below.
    if (from < 0 && to < 0 && end < start)
        std::swap(start, end);
    if (end < start || start < 0 || end < 0 || start >= length || end >= length) {
        if (trace != nullptr)
            *trace += QStringLiteral("Segment out of bounds: ") + NameAndExtension(name, extension) + u'\n';
        return SegmentOutcome::OutOfBounds;
    }
    segment.savedName = name;
    segment.start = static_cast<int>(start);
    segment.end = static_cast<int>(end);
    name = name.mid(start, end - start + 1);
    if (trace != nullptr)
        *trace += QStringLiteral("Segmentation [%1:%2]=[%3:%4] : ").arg(from).arg(to).arg(start).arg(end) +
                  NameAndExtension(name, extension) + u'\n';
    return SegmentOutcome::Applied;
}
