#pragma once

#include <QString>

// The name segment: the part of the name between a "from" and a "to" position that the criteria
// after the segment's place in the order work on.

enum class SegmentOutcome
{
    Applied,     ///< the name was cut to the segment
    NoSegment,   ///< both positions 0 or an empty name: the whole name
    NotFound,    ///< a position text does not occur in the name
    OutOfBounds, ///< the positions lie outside the name or are reversed
};

struct NameSegment
{
    QString savedName; ///< the whole name before it was cut
    int start = 0;     ///< 0-based index of the segment's first character
    int end = 0;       ///< 0-based index of its last character
};

/// Cuts name to the segment between fromText and toText (numbers or texts, see ResolvePosition).
/// With trace, appends the segment's trace line ("Segmentation ...", "Segment Not Found ...").
SegmentOutcome CutNameSegment(const QString& fromText, const QString& toText, QString& name, NameSegment& segment,
                              QString* trace, const QString& extension);
