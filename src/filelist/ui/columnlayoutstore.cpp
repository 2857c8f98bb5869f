/*
 * Reads and writes named integers in one settings section, falling back to the caller's defaults.
 * The base class reads value by value through ReadInt; the profile store turns this round, so that
 * its ReadInt asks its own ReadInts for a list of one.
 */
#include "filelist/ui/columnlayoutstore.h"

#include "app/syregkey.h"

std::vector<int> IColumnLayoutStore::ReadInts(const QStringList& names, const std::vector<int>& defaults) const
{
    std::vector<int> values = defaults;
    for (qsizetype i = 0; i < names.size() && i < qsizetype(values.size()); ++i)
        values[size_t(i)] = ReadInt(names[i], values[size_t(i)]);
    return values;
}

CProfileColumnLayoutStore::CProfileColumnLayoutStore(QString section)
    : m_sectionPath(GetProfileSectionPath(section))
{}

int CProfileColumnLayoutStore::ReadInt(const QString& name, int defaultValue) const
{
    // The result has as many elements as the defaults, here one, so front() has an element even
    // when the key cannot be opened.
    return ReadInts({name}, {defaultValue}).front();
}

void CProfileColumnLayoutStore::WriteInt(const QString& name, int value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, m_sectionPath) == kRegSuccess)
        key.WriteDword(name, value);
}

std::vector<int> CProfileColumnLayoutStore::ReadInts(const QStringList& names, const std::vector<int>& defaults) const
{
    std::vector<int> values = defaults;
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, m_sectionPath) != kRegSuccess)
        return values;
    for (qsizetype i = 0; i < names.size() && i < qsizetype(values.size()); ++i)
        key.ReadDword(names[i], values[size_t(i)]);
    return values;
}
