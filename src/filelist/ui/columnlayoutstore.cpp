#include "filelist/ui/columnlayoutstore.h"

#include "app/syregkey.h"

CProfileColumnLayoutStore::CProfileColumnLayoutStore(QString section)
    : m_sectionPath(GetProfileSectionPath(section))
{}

int CProfileColumnLayoutStore::ReadInt(const QString& name, int defaultValue) const
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, m_sectionPath) != kRegSuccess)
        return defaultValue;
    int value = defaultValue;
    key.ReadDword(name, value);
    return value;
}

void CProfileColumnLayoutStore::WriteInt(const QString& name, int value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, m_sectionPath) == kRegSuccess)
        key.WriteDword(name, value);
}
