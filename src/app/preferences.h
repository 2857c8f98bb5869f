#pragma once

#include "base/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

/// One row of the preferences table: a question with its value texts and the numbers they stand
/// for (the first number is the default), or a section header without a value of its own.
struct CSYQuestion
{
    QString text;
    QString key;
    bool header = false;
    QStringList valueTexts;
    std::vector<int> values;
};

/// The process-wide preferences table in display order, header rows included, and the index from
/// preference key (exact, case-sensitive) to row. Filled once by BuildPreferenceTable() while the
/// process-wide objects are built, read-only afterwards.
extern std::vector<CSYQuestion> PreferenceTable;
extern QHash<QString, int> PreferenceIndex;

/// Fills PreferenceTable and PreferenceIndex with the program's questions (emptying them first).
void BuildPreferenceTable();
/// Empties both (at process exit).
void ClearPreferenceTable();

/// Builds a question from its JSON descriptor {"value_descriptions": [...], "values": [...]}.
/// A header row gets an empty key. A malformed descriptor gives the single value text
/// "Value Missing" with the value 0; missing values become 0 and surplus values get the text
/// "Missing", so both lists always end up the same length (both empty for an empty descriptor).
CSYQuestion ParseQuestionDescriptor(const QString& text, const QString& key, const QString& descriptor, bool header);

/// The stored value of the preference `key`, its default when none is stored or the store cannot
/// be read, and 0 for a key that is not in the table (the store is then not touched). Any stored
/// number comes back as it is. UI thread.
quint32 ReadPreference(const QString& key);

/// Stores `value` for the preference `key`. Fails (and stores nothing) for a key not in the
/// table, a value outside 0 ... number of values - 1, or a store failure (with the settings file's
/// path).
Result<> WritePreference(const QString& key, int value);

/// Empties `array` and appends the texts.
void VectorToStringArray(const QStringList& texts, QStringList& array);
/// Empties `array` and appends the numbers.
void VectorToDWordArray(const std::vector<int>& numbers, std::vector<quint32>& array);
