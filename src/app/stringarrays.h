#pragma once

// Functions on string arrays (QStringList), arrays of unsigned 32-bit numbers (QList<quint32>)
// and string maps (QMap<QString, QString>), and natural-order sorting ("file2" before
// "file10"). All run on the calling thread; CompareLogical may be called from any thread.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

/// A map from texts to texts, iterated in key order.
using StringMap = QMap<QString, QString>;

/// The element at `index`, or a shared empty text for an index outside the array.
const QString& ElementOrEmpty(const QStringList& array, qsizetype index);
/// True when some element is empty.
bool HasEmptyElement(const QStringList& array);
/// Index of the first element that matches `text`, or -1; a null `text` gives -1. An empty text
/// matches an empty element. With `exact` an element must equal the text (without `matchCase`
/// ignoring the case of A-Z only); otherwise it must contain it (FindWord, not whole words).
qsizetype FindStringInArray(const QString* text, const QStringList& array, bool matchCase, bool exact);
bool IsStringInArray(const QString* text, const QStringList& array, bool matchCase, bool exact);
/// FALSE when the counts differ. Ordered: element by element, exact with `matchCase`, else by
/// CompareLogical. Not ordered: every element of `first` is in `second` (one direction only).
bool StringArraysEqual(const QStringList& first, const QStringList& second, bool ordered, bool matchCase);
/// True when some element of `first` is found in `second` by FindStringInArray.
bool ContainsAnyString(const QStringList& first, const QStringList& second, bool matchCase, bool exact);
/// Trims every element in place and removes those that are then empty; returns the number removed.
int RemoveEmptyElements(QStringList& array);
/// For each element of `first`, removes the first element of `second` that contains it; returns
/// the count of `first`.
int RemoveFoundElements(const QStringList& first, QStringList& second, bool matchCase);
/// Removes the first element that contains `text`: 1, or -1 when there is none.
int RemoveStringFromArray(const QString* text, QStringList& array, bool matchCase);
/// Appends each non-empty element of `first` that `second` does not hold yet (exact, or ignoring
/// the case of A-Z without `matchCase`); returns the number appended.
int AddMissingStrings(const QStringList& first, QStringList& second, bool matchCase);
/// Appends a non-empty text that the array does not hold yet: 1, else 0.
int AddStringIfAbsent(const QString& text, QStringList& array, bool matchCase);

/// FALSE when the counts differ. Ordered: equal element by element; not ordered: every value of
/// `first` occurs in `second`.
bool NumberArraysEqual(const QList<quint32>& first, const QList<quint32>& second, bool ordered);
bool ContainsAnyNumber(const QList<quint32>& first, const QList<quint32>& second);
/// Index of the last occurrence of `value`, or -1.
qsizetype FindNumberInArray(quint32 value, const QList<quint32>& array);
qsizetype NumberArrayIndexOf(const QList<quint32>& array, const quint32& value);
/// Removes the last occurrence of `value`: 1, or -1 when it does not occur.
int RemoveNumberFromArray(quint32 value, QList<quint32>& array);

/// Natural order: case is ignored and runs of digits compare by their numeric value, the rest by
/// the user's collation (the system locale; English rules when the locale is "C", which has no
/// collation of its own). Negative, 0 or positive. Thread-safe (one collator per thread).
int CompareLogical(const QString& first, const QString& second);
/// A sort comparator: negative when `first` comes first, 0 when equal, positive otherwise.
using StringComparator = int (*)(const QString& first, const QString& second);
using NumberComparator = int (*)(quint32 first, quint32 second);
/// CompareLogical as a sort comparator.
int CompareLogicalEntries(const QString& first, const QString& second);
/// Sorts in place with `comparator`, natural order when null. The sort is stable, and a
/// comparator that is not a consistent order cannot make it read outside the array.
void SortStringArray(QStringList& array, StringComparator comparator = nullptr);
/// -1, 0 or 1 by unsigned value.
int CompareUnsignedEntries(quint32 first, quint32 second);
/// Sorts in place with `comparator`, ascending unsigned order when null.
void SortNumberArray(QList<quint32>& array, NumberComparator comparator = nullptr);

/// Empties `destination`, then MergeStringMap.
void CopyStringMap(const StringMap& source, StringMap& destination);
/// Sets every key of `source` in `destination` to the source's value; other keys stay.
void MergeStringMap(const StringMap& source, StringMap& destination);
/// FALSE when the counts differ; otherwise every key of `first` is in `second` with an equal value.
bool StringMapsEqual(const StringMap& first, const StringMap& second);
bool StringMapHasKey(const StringMap& map, const QString& key);
/// The key at `position`, which then moves to the next pair; at the end, an empty text.
QString GetNextMapKey(const StringMap& map, StringMap::const_iterator& position);
/// Empties `keys`, then appends every key in the map's order; returns the count.
int GetStringMapKeys(const StringMap& map, QStringList& keys);
