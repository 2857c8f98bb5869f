/*
 * Searches, compares, edits and sorts string lists, number lists and string maps through free
 * functions whose only lasting state is a shared empty text and one collator per thread. Text
 * lookups mostly meet in FindStringInArray, which chooses between whole-text equality and
 * FindWord; membership tests and removals build on it and differ mainly in the mode they pass.
 * Natural order comes from CompareLogical, which serves both the default sort and the ordered
 * comparison without case. The editing functions change the caller's container in place, so
 * references and iterators into it do not outlast a call.
 */
#include "app/stringarrays.h"

#include "app/textfunctions.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace
{

// Case-insensitive equality as the C run-time has it without a locale: only A-Z and a-z fold.
bool EqualsAsciiNoCase(const QString& first, const QString& second)
{
    // Folding works one character at a time and never changes a length, so texts of unequal size
    // cannot match, and the loop may index both by the same i.
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (CharToLower(first.at(i)) != CharToLower(second.at(i)))
            return false;
    }
    return true;
}

bool TextsEqual(const QString& first, const QString& second, bool matchCase)
{
    return matchCase ? first == second : EqualsAsciiNoCase(first, second);
}

QCollator MakeLogicalCollator()
{
    // The "C" locale has no collation, and QCollator then compares code units and ignores the
    // numeric mode; English rules keep natural order there.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    return collator;
}

} // namespace

const QString& ElementOrEmpty(const QStringList& array, qsizetype index)
{
    // The static gives the returned reference something to point at after the call. A reference to
    // a real element, by contrast, holds only until the caller changes the array.
    static const QString empty;
    if (index < 0 || index >= array.size())
        return empty;
    return array.at(index);
}

bool HasEmptyElement(const QStringList& array)
{
    return std::any_of(array.crbegin(), array.crend(), [](const QString& element) { return element.isEmpty(); });
}

qsizetype FindStringInArray(const QString* text, const QStringList& array, bool matchCase, bool exact)
{
    if (!text)
        return -1;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString& element = array.at(i);
        bool matches = false;
        // An empty text is settled before either mode is looked at, so a "contains" search for it
        // does not hit every element: "" in {"a", ""} gives 1, not 0.
        if (text->isEmpty())
            matches = element.isEmpty();
        else if (exact)
            matches = TextsEqual(element, *text, matchCase);
        else
            matches = FindWord(*text, element, matchCase, false, 0) >= 0;
        if (matches)
            return i;
    }
    return -1;
}

bool IsStringInArray(const QString* text, const QStringList& array, bool matchCase, bool exact)
{
    return FindStringInArray(text, array, matchCase, exact) >= 0;
}

// The unordered form ignores how often a text occurs, so swapping the arguments can change the
// answer: {"a", "a"} against {"a", "b"} is true, while {"a", "b"} against {"a", "a"} is false.
bool StringArraysEqual(const QStringList& first, const QStringList& second, bool ordered, bool matchCase)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (ordered) {
            // Without matchCase the two forms use different rules: this one follows the collation
            // of the locale and the numeric value of digits, the unordered one below folds A-Z
            // only.
            const bool equal = matchCase ? first.at(i) == second.at(i) : CompareLogical(first.at(i), second.at(i)) == 0;
            if (!equal)
                return false;
        } else if (!IsStringInArray(&first.at(i), second, matchCase, true)) {
            return false;
        }
    }
    return true;
}

bool ContainsAnyString(const QStringList& first, const QStringList& second, bool matchCase, bool exact)
{
    return std::any_of(first.cbegin(), first.cend(),
                       [&](const QString& element) { return IsStringInArray(&element, second, matchCase, exact); });
}

int RemoveEmptyElements(QStringList& array)
{
    int removed = 0;
    // Going from the back, a removal shifts only elements already handled, so no index is skipped.
    // Elements that stay keep their trimmed text, so the array can change even when 0 is returned.
    for (qsizetype i = array.size() - 1; i >= 0; --i) {
        TrimBlanks(array[i]);
        if (array.at(i).isEmpty()) {
            array.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

int RemoveFoundElements(const QStringList& first, QStringList& second, bool matchCase)
{
    // The direction decides the result, because each element takes away at most one match. With
    // first {"a", "ab"} and second {"ab", "a"}, "ab" removes "ab" and then "a" removes "a".
    // Starting from the front, "a" would take "ab" and leave "a" behind.
    for (qsizetype i = first.size() - 1; i >= 0; --i) {
        const qsizetype found = FindStringInArray(&first.at(i), second, matchCase, false);
        if (found >= 0)
            second.removeAt(found);
    }
    return int(first.size());
}

int RemoveStringFromArray(const QString* text, QStringList& array, bool matchCase)
{
    // A null text comes back as -1 from the search and so ends as "none found". An empty text
    // removes the first empty element.
    const qsizetype found = FindStringInArray(text, array, matchCase, false);
    if (found < 0)
        return -1;
    array.removeAt(found);
    return 1;
}

int AddMissingStrings(const QStringList& first, QStringList& second, bool matchCase)
{
    int added = 0;
    for (const QString& element : first) {
        if (element.isEmpty())
            continue;
        // The search covers what this loop has already appended, so duplicates within `first` go
        // in once: {"x", "X"} into an empty array without matchCase appends only "x" and returns
        // 1.
        const bool present = std::any_of(second.cbegin(), second.cend(),
                                         [&](const QString& other) { return TextsEqual(other, element, matchCase); });
        if (!present) {
            second.append(element);
            ++added;
        }
    }
    return added;
}

int AddStringIfAbsent(const QString& text, QStringList& array, bool matchCase)
{
    if (text.isEmpty() || IsStringInArray(&text, array, matchCase, true))
        return 0;
    array.append(text);
    return 1;
}

bool NumberArraysEqual(const QList<quint32>& first, const QList<quint32>& second, bool ordered)
{
    if (first.size() != second.size())
        return false;
    if (ordered)
        return first == second;
    // Repeats are not counted here either: {1, 1, 2} against {1, 2, 3} is true, the other way
    // round false.
    return std::all_of(first.cbegin(), first.cend(), [&](quint32 value) { return second.contains(value); });
}

bool ContainsAnyNumber(const QList<quint32>& first, const QList<quint32>& second)
{
    return std::any_of(first.cbegin(), first.cend(), [&](quint32 value) { return second.contains(value); });
}

qsizetype FindNumberInArray(quint32 value, const QList<quint32>& array)
{
    // For {7, 3, 7} the value 7 gives 2. RemoveNumberFromArray searches from the same end, so both
    // agree on which duplicate is meant.
    return array.lastIndexOf(value);
}

qsizetype NumberArrayIndexOf(const QList<quint32>& array, const quint32& value)
{
    return array.lastIndexOf(value);
}

int RemoveNumberFromArray(quint32 value, QList<quint32>& array)
{
    const qsizetype found = array.lastIndexOf(value);
    if (found < 0)
        return -1;
    array.removeAt(found);
    return 1;
}

int CompareLogical(const QString& first, const QString& second)
{
    // A collator is not safe to share between threads; the folder lister sorts on its own.
    thread_local const QCollator collator = MakeLogicalCollator();
    // The collator promises only a sign, so the result is reduced to -1, 0 or 1.
    const int result = collator.compare(first, second);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CompareLogicalEntries(const QString& first, const QString& second)
{
    return CompareLogical(first, second);
}

void SortStringArray(QStringList& array, StringComparator comparator)
{
    // Only a negative answer puts one element before another. Elements that compare as 0, such as
    // names differing only in case, keep their earlier order.
    const StringComparator compare = comparator ? comparator : &CompareLogicalEntries;
    // A merge sort stays within the array whatever the comparator answers, unlike an
    // introsort whose unguarded loops rely on a consistent order.
    std::stable_sort(array.begin(), array.end(),
                     [compare](const QString& a, const QString& b) { return compare(a, b) < 0; });
}

int CompareUnsignedEntries(quint32 first, quint32 second)
{
    // Compared rather than subtracted, because an unsigned difference wraps: 0 - 4294967295 gives
    // 1, which would sort 0 after the largest value.
    return first < second ? -1 : (first > second ? 1 : 0);
}

void SortNumberArray(QList<quint32>& array, NumberComparator comparator)
{
    const NumberComparator compare = comparator ? comparator : &CompareUnsignedEntries;
    std::stable_sort(array.begin(), array.end(), [compare](quint32 a, quint32 b) { return compare(a, b) < 0; });
}

void CopyStringMap(const StringMap& source, StringMap& destination)
{
    // Clearing comes first, so source and destination must be different maps; otherwise nothing
    // would be left to copy.
    destination.clear();
    MergeStringMap(source, destination);
}

void MergeStringMap(const StringMap& source, StringMap& destination)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it)
        destination.insert(it.key(), it.value());
}

bool StringMapsEqual(const StringMap& first, const StringMap& second)
{
    if (first.size() != second.size())
        return false;
    // One direction is enough here, unlike for the arrays: keys are unique, so with equal counts
    // every key of `first` being in `second` leaves no room for an extra one.
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        // Looking up by iterator keeps a missing key apart from a key whose value is an empty
        // text.
        const auto other = second.constFind(it.key());
        if (other == second.cend() || other.value() != it.value())
            return false;
    }
    return true;
}

bool StringMapHasKey(const StringMap& map, const QString& key)
{
    return map.contains(key);
}

QString GetNextMapKey(const StringMap& map, StringMap::const_iterator& position)
{
    // `position` must belong to `map`. A key may itself be empty, so a caller detects the end by
    // comparing the iterator with cend(), not by the returned text.
    if (position == map.cend())
        return QString();
    // The key is copied before the step, since afterwards the iterator refers to the next pair.
    const QString key = position.key();
    ++position;
    return key;
}

int GetStringMapKeys(const StringMap& map, QStringList& keys)
{
    keys = map.keys();
    return int(keys.size());
}
