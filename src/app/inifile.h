#pragma once

#include "base/result.h"

#include <QString>

#include <memory>

struct IniDocument;

/// The program's access to INI files: the settings INI file, favourites files and the tips state.
///
/// Files follow the Windows private-profile format, so a file written by either platform loads on
/// the other: "[section]" lines and "key=value" lines, sections and keys found without regard to
/// case and of blanks around them, the first of duplicates wins; new lines end as the file's lines
/// do (CR LF in a new file).
/// A file this class creates is UTF-16 LE with a byte-order mark; an existing file keeps its form
/// (UTF-16 LE with the mark, or "ANSI" text, which is read as UTF-8 when it is valid UTF-8, else
/// in the code page of the user's locale, and written back in the same one). A key that exists is changed where it
/// stands, a new key goes after the last entry of its section, a new section at the end; every other line stays as it
/// was, byte for byte.
///
/// Strings are written inside double quotes, and a read drops one pair of enclosing quotes
/// (double or single) and the blanks around an unquoted value, so strings come back exactly.
/// Reads never fail: a missing file, section or key, or a file that cannot be read, gives the
/// default, and LastError() tells why the file could not be used. Writes refuse what would damage
/// the file (a line break in a key or value, which would plant other keys; a file that is
/// truncated or not in a form this class can write back unchanged) and report it.
/// The file is not held open between calls, and every call reads it again, unless an update holds
/// it in memory (BeginUpdate). UI thread only.
class CINIFile
{
public:
    CINIFile();
    virtual ~CINIFile();
    CINIFile(const CINIFile&) = delete;
    CINIFile& operator=(const CINIFile&) = delete;

    /// Sets the file's full path; the next write checks again whether the file must be created.
    /// An update in progress is dropped.
    void SetPath(const QString& path);
    QString GetPath() const { return m_path; }

    /// The value of `key` in `section`, or `defaultValue` when the path is empty or the file,
    /// section or key is missing. At most kMaxStringChars characters come back.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    /// The value read as a decimal number (leading blanks, an optional sign, the digits up to the
    /// first other character; 0 without digits; clamped to the int range), or `defaultValue`.
    int ReadInt(const QString& section, const QString& key, int defaultValue) const;
    /// The value read as a full 64-bit decimal number (0 when missing), so times after 2038 and
    /// negative offsets come back as they were written.
    qint64 ReadUInt(const QString& section, const QString& key) const;
    /// The whole value of `key` in `section` (one pair of enclosing quotes dropped, never cut) into
    /// `value`; false, `value` untouched, when the path is empty or the file, section or key is
    /// missing. Tells a present key from a missing one, which the typed reads above cannot.
    bool ReadValue(const QString& section, const QString& key, QString& value) const;

    /// Writes `value` inside double quotes.
    Result<> WriteString(const QString& section, const QString& key, const QString& value);
    /// Writes `value` in decimal.
    Result<> WriteInt(const QString& section, const QString& key, int value);
    /// Writes the full 64-bit `value` in decimal; values from 0 to 2147483647 give the same text as
    /// ever.
    Result<> WriteUInt(const QString& section, const QString& key, qint64 value);
    /// Removes `key` from `section`; a missing key or section changes nothing and is no error.
    Result<> DeleteKey(const QString& section, const QString& key);

    /// Before the first change through this object (per path): when no file exists at the path,
    /// creates it holding only the UTF-16 LE byte-order mark, so the file keeps its text in UTF-16.
    void CreateUnicodeFile();

    /// Reads the file once and holds it in memory: from now on reads answer from that copy and
    /// changes collect there, nothing being written until EndUpdate() writes them all in one step.
    /// For callers that read or change many keys at once (a favourites file): the file is read and
    /// written once instead of once per key, and a change refused half-way leaves the file as it was.
    /// A file that is missing counts as a new UTF-16 file.
    void BeginUpdate();
    /// Writes the changes collected since BeginUpdate() (nothing when there are none, so a missing
    /// file stays missing) and stops holding the file; fails as a single write would.
    Result<> EndUpdate();
    /// Stops holding the file and drops the changes not yet written.
    void CancelUpdate();

    /// Why the last read could not use the file ("" when it could, or when it is simply missing).
    QString LastError() const { return m_lastError; }

    /// Longest string ReadString returns, as the program has always read (longer values are cut).
    static constexpr int kMaxStringChars = 4999;
    /// Longest number text ReadInt and ReadUInt look at.
    static constexpr int kMaxNumberChars = 2047;

private:
    Result<> WriteValue(const QString& section, const QString& key, const QString* value);
    bool ReadRaw(const QString& section, const QString& key, QString& value) const;

    QString m_path;
    bool m_unicodeEnsured = false;
    /// The file held by an update, with its pending changes; null outside an update.
    std::unique_ptr<IniDocument> m_update;
    bool m_updateChanged = false;
    mutable QString m_lastError;
};
