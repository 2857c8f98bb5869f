#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

/// A list of recently used paths kept in one section of the program's settings (a sub-key of
/// GetSettingsKeyPath()), entry i under the name made from the entry-name format ("File%d") with
/// i + 1. The most recent path is first. The stored section is only ever rewritten after it has
/// been read, so writing a list that was never read cannot wipe the stored one. UI thread.
class CSYRecentFileList
{
public:
    /// `section`: the settings section; `entryFormat`: entry-name format with one "%d";
    /// `size`: number of entries.
    CSYRecentFileList(const QString& section, const QString& entryFormat, int size);
    virtual ~CSYRecentFileList() = default;

    /// Puts the full path of `path` at the top. A path already in the list moves to the top;
    /// otherwise the last entry drops out. Ignored (no error) for an empty path or one of
    /// kMaxPathChars characters or more.
    virtual void Add(const QString& path);
    /// Reads the entries from the settings.
    virtual void ReadList();
    /// Replaces the settings section by the non-empty entries; does nothing before ReadList().
    /// Fails when the settings could not be written.
    virtual Result<> WriteList();
    /// Removes entry `index`; the entries below move up.
    void Remove(int index);
    /// Empties the first size - 1 entries.
    void Clear();
    /// Empties `entries` and appends the non-empty entries among the first size - 1; returns size - 1.
    int GetEntries(QStringList& entries) const;
    /// Empties the first size - 1 entries, then adds the items from the last to the first, so that
    /// the first item ends at the top.
    void SetEntries(const QStringList& entries);

    /// Entry `index` shortened for a menu to kDisplayLength characters: whole when it fits, else
    /// "/.../" and as many trailing folders as fit before the file name, else the file name alone.
    QString GetDisplayName(int index) const;

    int GetSize() const { return int(m_entries.size()); }
    /// Entry `index` ("" when empty or out of range).
    QString GetEntry(int index) const { return m_entries.value(index); }
    bool IsRead() const { return m_read; }

    /// Paths this long or longer are never added.
    static constexpr int kMaxPathChars = 2048;
    /// Longest text a menu shows for an entry.
    static constexpr int kDisplayLength = 30;

private:
    QString EntryName(int index) const;
    QString SectionKeyPath() const;

    QString m_section;
    QString m_entryFormat;
    QStringList m_entries;
    bool m_read = false;
};
