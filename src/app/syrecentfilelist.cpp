/*
 * Keeps a fixed number of paths in memory, newest first, and carries them to and from a section of
 * the settings. Empty texts fill the unused slots, and adding or removing a path shifts entries
 * without changing their number. ReadList has to run before WriteList has an effect; changes in
 * between stay in memory. The last slot is special: Add can fill it and WriteList stores it, but
 * Clear and GetEntries pass it over.
 */
#include "app/syrecentfilelist.h"

#include "app/syregkey.h"
#include "platform/settingsstore.h"

#include <QDir>

CSYRecentFileList::CSYRecentFileList(const QString& section, const QString& entryFormat, int size)
    : m_section(section)
    , m_entryFormat(entryFormat)
{
    // At least one slot exists even for a size of 0 or less, which Add needs to write entry 0.
    for (int i = 0; i < std::max(size, 1); ++i)
        m_entries.append(QString());
}

QString CSYRecentFileList::EntryName(int index) const
{
    QString name = m_entryFormat;
    return name.replace(QStringLiteral("%d"), QString::number(index + 1));
}

QString CSYRecentFileList::SectionKeyPath() const
{
    return GetProfileSectionPath(m_section);
}

void CSYRecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || path.size() >= kMaxPathChars)
        return;
    // Making the path absolute and clean lets different spellings, such as "a/../b" and "b", count
    // as one entry. The result can be longer than the input, hence the second length check.
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (full.size() >= kMaxPathChars)
        return;
    // Paths compare as the file system does here: exactly (Linux file systems are
    // case-sensitive).
    const int searched = GetSize() - 1;
    // The last slot doubles as "not found", since it is overwritten either way. From {A, B, C},
    // adding B stops at 1 and gives {B, A, C}; adding D keeps 2 and gives {D, A, B}.
    int found = searched;
    for (int i = 0; i < searched; ++i) {
        if (m_entries[i] == full) {
            found = i;
            break;
        }
    }
    for (int j = found; j > 0; --j)
        m_entries[j] = m_entries[j - 1];
    m_entries[0] = full;
}

void CSYRecentFileList::ReadList()
{
    m_read = true;
    CSYRegKey key;
    key.Create(RegRoot::CurrentUser, SectionKeyPath());
    for (int i = 0; i < GetSize(); ++i) {
        QString value;
        // A value that cannot be read leaves its slot empty, so the others keep their positions.
        m_entries[i] = key.ReadText(EntryName(i), value, 0xFFFFFFFFu) == kRegSuccess ? value : QString();
    }
}

Result<> CSYRecentFileList::WriteList()
{
    if (!m_read)
        return {};
    // The section ends up holding exactly the non-empty entries. The entries are written before
    // the stale names are removed, so a failed write never leaves the list emptier than before.
    CSYRegKey key;
    long result = key.Create(RegRoot::CurrentUser, SectionKeyPath());
    QStringList stale;
    if (result == kRegSuccess)
        key.EnumValueNames(stale);
    // `stale` starts with the names found in the section and loses each one written here; what is
    // left is deleted below. An empty slot keeps its name in `stale`, so its old value goes too.
    for (int i = 0; i < GetSize() && result == kRegSuccess; ++i) {
        if (m_entries[i].isEmpty())
            continue;
        result = key.WriteString(EntryName(i), m_entries[i]);
        stale.removeAll(EntryName(i));
    }
    for (const QString& name : std::as_const(stale)) {
        if (result == kRegSuccess)
            result = key.DeleteValue(name);
    }
    if (result != kRegSuccess)
        return Result<>::Fail(key.ErrorMessage(),
                              Platform::SettingsFilePath(Platform::SettingsScope::User, SectionKeyPath()));
    return {};
}

QString CSYRecentFileList::GetDisplayName(int index) const
{
    const QString path = GetEntry(index);
    if (path.size() <= kDisplayLength)
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    // The 5 is the length of "/.../": a name of 25 characters still fits into 30, one of 26 is
    // returned alone and uncut. A path without a slash also ends here, so `slash` is valid below.
    if (name.size() + 5 > kDisplayLength)
        return name;
    // Drop folders from the front until "/.../" and the rest fit.
    QString rest = path.mid(slash);
    qsizetype cut = slash;
    // At 0 the search would start from -1, which Qt takes as the last character.
    while (cut > 0) {
        const qsizetype previous = path.lastIndexOf(u'/', cut - 1);
        if (previous < 0)
            break;
        const QString longer = path.mid(previous);
        // `longer` brings its own leading slash, so only the 4 characters of "/..." are added.
        // "/home/user/projects/alpha/notes.txt" (35) becomes "/.../projects/alpha/notes.txt" (29),
        // as "/user" would make it 34.
        if (longer.size() + 4 > kDisplayLength)
            break;
        rest = longer;
        cut = previous;
    }
    return QStringLiteral("/...") + rest;
}

void CSYRecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_entries.removeAt(index);
    m_entries.append(QString());
}

void CSYRecentFileList::Clear()
{
    for (int i = 0; i < GetSize() - 1; ++i)
        m_entries[i].clear();
}

int CSYRecentFileList::GetEntries(QStringList& entries) const
{
    entries.clear();
    for (int i = 0; i < GetSize() - 1; ++i) {
        if (!m_entries[i].isEmpty())
            entries.append(m_entries[i]);
    }
    // This is the number of slots looked at, not of entries appended; the size of `entries` tells
    // the latter.
    return GetSize() - 1;
}

void CSYRecentFileList::SetEntries(const QStringList& entries)
{
    Clear();
    // With more items than slots, the later ones drop out and the first ones stay.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        Add(entries[i]);
}
