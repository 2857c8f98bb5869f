// Criteria Move/Copy Parts (6) and Add (7).
#include "engine/nameengine.h"

#include "engine/engineutil.h"
#include "toolkit/textremove.h"

// Rearranges and extends a name in place. ApplyMoveCopy first takes a part out of the name or
// copies it, then puts it back at a target, whose position counts in the name after the cut.
// ApplyAdd puts a prefix, an inserted text and a suffix around what is there, in that order, after
// expanding their tags. Positions in both start at 1, and negative ones count from the end.
void CNameEngine::ApplyMoveCopy(QString& name) const
{
    const MoveCopySource source = m_criteria.moveCopySource;
    const int n = EngineUtil::ToInt(m_criteria.moveCopyNumber);
    if (source == MoveCopySource::None || n == 0)
        return;
    const int length = static_cast<int>(name.size());
    // The first and last sources take exactly n characters or none. Without this check
    // QString::left would return the whole name for a negative or too large n.
    const bool fits = length >= n && n >= 1;
    QString part;
    switch (source) {
    case MoveCopySource::CopyFirst:
        if (fits)
            part = name.left(n);
        break;
    case MoveCopySource::CopyLast:
        if (fits)
            part = name.right(n);
        break;
    case MoveCopySource::MoveFirst:
        if (fits) {
            part = name.left(n);
            name.remove(0, n);
        }
        break;
    case MoveCopySource::MoveLast:
        if (fits) {
            part = name.right(n);
            name.chop(n);
        }
        break;
    case MoveCopySource::CopyRange:
    case MoveCopySource::MoveRange: {
        int first = n;
        int last = EngineUtil::ToInt(m_criteria.moveCopyRange);
        if (NormalizeRange(first, last, length)) {
            // Both bounds are inclusive and start at 0 after NormalizeRange, hence the + 1: 1 to 3
            // takes three characters.
            part = name.mid(first, last - first + 1);
            if (source == MoveCopySource::MoveRange)
                name.remove(first, last - first + 1);
        }
        break;
    }
    default:
        break;
    }

    const QString& separator = m_criteria.moveCopySeparator;
    switch (m_criteria.moveCopyTarget) {
    case MoveCopyTarget::ToStart:
        name = part + separator + name;
        break;
    case MoveCopyTarget::ToEnd:
        name = name + separator + part;
        break;
    case MoveCopyTarget::ToPosition: {
        qint64 p = EngineUtil::ToInt(m_criteria.moveCopyTargetPos);
        // The moved or copied part counts in the length here. Moving "ab" out of "abcdef" leaves
        // "cdef", and target -4 gives -4 + 4 + 2 + 1 = 3, so the part goes in after "cd".
        if (p < 0)
            p = p + name.size() + part.size() + 1;
        if (p > name.size())
            p = name.size() + 1;
        const qint64 index = std::clamp<qint64>(p - 1, 0, name.size());
        name.insert(index, separator + part + separator);
        break;
    }
    default:
        break;
    }
}

void CNameEngine::ApplyAdd(const NewNameContext& context, QString& name, const QString& removedText)
{
    const QString prefix = ExpandNameTags(m_criteria.addPrefix, context.itemIndex, removedText);
    const QString insert = ExpandNameTags(m_criteria.addInsert, context.itemIndex, removedText);
    const QString suffix = ExpandNameTags(m_criteria.addSuffix, context.itemIndex, removedText);
    if (!prefix.isEmpty())
        name = prefix + name;
    // The position counts in the name with the prefix already on it. In "photo", 3 inserts before
    // the first "o", and -1 before the last character, not after it.
    const qint64 p = EngineUtil::ToInt(m_criteria.addInsertPos);
    if (!m_criteria.addInsert.isEmpty() && p != 0) {
        const qint64 index = p >= 1 ? p - 1 : p + name.size();
        name.insert(std::clamp<qint64>(index, 0, name.size()), insert);
    }
    if (!suffix.isEmpty())
        name += suffix;
    // Runs last, so the added texts are spaced along with the rest of the name.
    if (m_criteria.addWordSpace != 0)
        name = InsertWordSpaces(name);
}
