#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Platform
{
class CSettingsKey;
}

/// The root a settings key path is taken under.
enum class RegRoot
{
    /// The user's own settings (the settings file under $XDG_CONFIG_HOME).
    CurrentUser,
    /// The machine-wide settings (read-only for ordinary users).
    LocalMachine,
};

/// Result codes of the settings operations. They keep the numbers callers and stored logs have
/// always seen (0 is success).
inline constexpr long kRegSuccess = 0;
inline constexpr long kRegFileNotFound = 2;
inline constexpr long kRegAccessDenied = 5;
inline constexpr long kRegInvalidHandle = 6;
inline constexpr long kRegInvalidParameter = 87;
inline constexpr long kRegMoreData = 234;
inline constexpr long kRegBadDatabase = 1009;

/// Value kinds as GetValueType() reports them.
inline constexpr unsigned kRegTypeNone = 0;
inline constexpr unsigned kRegTypeString = 1;
inline constexpr unsigned kRegTypeBinary = 3;
inline constexpr unsigned kRegTypeDword = 4;

/// "Software\Ostrel Software\Korvane": the program's settings key; its sub-keys "Preferences" and
/// "Counters" hold the preferences and the usage counters.
QString GetSettingsKeyPath();

/// The settings key's sub-key of one profile section ("Main Window", "Settings", …).
QString GetProfileSectionPath(QStringView section);

/// Owns one open key of the settings store (Platform::CSettingsKey) for the length of one
/// operation; the key is closed when the wrapper goes. Every value operation returns one of the
/// kReg codes (kRegSuccess = 0); after a failure ErrorMessage() says what happened and names the
/// settings file. A settings file that cannot be read or is damaged makes Create() fail, so the
/// file is never overwritten. Empty keys are not recorded: a key exists while it holds values or
/// sub-keys. UI thread only.
class CSYRegKey
{
public:
    CSYRegKey();
    /// Opens its own key on the other wrapper's root and path.
    CSYRegKey(const CSYRegKey& other);
    CSYRegKey& operator=(const CSYRegKey&) = delete;
    virtual ~CSYRegKey();

    /// Opens (and, with its first value, creates) the key `path` under `root`. kRegAccessDenied
    /// without any change when this wrapper is already open.
    long Create(RegRoot root, const QString& path);
    /// Closes the key if open.
    void Close();
    bool IsOpen() const { return m_key != nullptr; }
    QString GetPath() const { return m_path; }
    /// What the last failed operation ran into ("" after a success).
    QString ErrorMessage() const { return m_error; }

    /// Reads a value of at most 4 bytes into `value` (any kind; a Dword as itself). Longer values
    /// fail with kRegMoreData. `value` is unchanged on failure.
    long ReadDword(const QString& name, int& value);
    /// Stores `value` as a Dword.
    long WriteDword(const QString& name, int value);
    long DeleteValue(const QString& name);
    /// Reads a text of at most 99 characters (200 bytes with its terminator); longer texts fail
    /// with kRegMoreData and leave `value` unchanged. A Dword reads as its decimal text.
    long ReadString(const QString& name, QString& value);
    /// ReadString with a limit of `maxBytes` for the data (UTF-16 with its terminator).
    long ReadText(const QString& name, QString& value, quint32 maxBytes);
    long WriteString(const QString& name, const QString& text);
    long WriteBinary(const QString& name, const QByteArray& bytes);
    /// The raw data of a value as the stored form has it: a Dword as 4 little-endian bytes, a text
    /// as UTF-16 LE with its terminator, binary data as it is. When `size` is smaller than the
    /// data, fails with kRegMoreData and sets `size` to the size needed.
    long QueryValue(const QString& name, QByteArray& data, quint32& size);
    /// kRegTypeDword, kRegTypeString or kRegTypeBinary; kRegTypeNone when the value cannot be read.
    unsigned GetValueType(const QString& name);
    /// Empties `names` and fills it with the sub-key names; returns the count.
    int EnumSubKeys(QStringList& names);
    /// Appends the value names to `names` (without emptying it first); returns the array's count.
    int EnumValueNames(QStringList& names);
    /// True when the key holds at least one value.
    bool HasValues();

    /// True when the key exists. Probing creates nothing here.
    static bool KeyExists(RegRoot root, const QString& path);
    /// Removes the key and everything below it; kRegFileNotFound when it does not exist.
    static long DeleteKeyTree(RegRoot root, const QString& path);

private:
    long Fail(long code, const QString& message);
    long ReadRaw(const QString& name, QByteArray& data, unsigned& type);

    std::unique_ptr<Platform::CSettingsKey> m_key;
    RegRoot m_root = RegRoot::CurrentUser;
    QString m_path;
    QString m_error;
};
