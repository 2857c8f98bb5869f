#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Platform
{

/// Where a settings key lives: the user's store (the counterpart of the current user's registry
/// hive) or the machine-wide one (read-only for ordinary users).
enum class SettingsScope
{
    User,
    Machine,
};

/// The kinds a stored value keeps. In the file a number is plain decimal text, so a text that is
/// a plain unsigned 32-bit decimal number reads back as a Dword.
enum class SettingsValueKind
{
    Dword,
    String,
    Binary,
};

/// One stored value and its kind.
struct SettingsValue
{
    SettingsValueKind kind = SettingsValueKind::String;
    quint32 dword = 0;
    QString text;
    QByteArray bytes;

    static SettingsValue FromDword(quint32 value) { return {SettingsValueKind::Dword, value, {}, {}}; }
    static SettingsValue FromString(const QString& value) { return {SettingsValueKind::String, 0, value, {}}; }
    static SettingsValue FromBinary(const QByteArray& value) { return {SettingsValueKind::Binary, 0, {}, value}; }
};

/// Outcome of a settings operation. `message` names the settings file when something failed.
struct SettingsStatus
{
    enum Code
    {
        Ok,
        /// The key path cannot be mapped to a settings file, or a value name holds '/' or '\'.
        InvalidName,
        /// The key or value does not exist.
        NotFound,
        /// The settings file cannot be read or written (permissions, a folder in its place).
        AccessDenied,
        /// The settings file exists but is not well formed; it is left untouched.
        Corrupt,
    };
    Code code = Ok;
    QString message;

    bool IsOk() const { return code == Ok; }
};

/// Path of the user's settings file that holds `keyPath` ("Software\Ostrel Software\Korvane"
/// gives $XDG_CONFIG_HOME/Ostrel Software/Korvane.conf); "" when the path cannot be mapped.
QString SettingsFilePath(SettingsScope scope, const QString& keyPath);

/// One open key of the settings store: a registry-style key path
/// "Software\<organisation>\<application>[\<sub-key>...]" becomes the native QSettings store of that organisation and
/// application, and each sub-key a group in it. Empty keys are not recorded: a key exists while
/// it holds a value or a sub-key (the application key itself while its file exists).
///
/// A settings file that cannot be read or is malformed is never written: Open() fails with
/// AccessDenied or Corrupt and a message, so the user's file is not replaced by a partial copy.
/// Every write is flushed to disk at once. UI thread only; one object per operation.
class CSettingsKey
{
public:
    /// Opens the key; nothing is written (a missing key springs into existence with its first value).
    static std::unique_ptr<CSettingsKey> Open(SettingsScope scope, const QString& keyPath, SettingsStatus* status);

    ~CSettingsKey();
    CSettingsKey(const CSettingsKey&) = delete;
    CSettingsKey& operator=(const CSettingsKey&) = delete;

    /// The stored value `name`; NotFound when missing.
    std::optional<SettingsValue> Read(const QString& name, SettingsStatus* status) const;
    /// Stores `value` under `name` and flushes the file.
    SettingsStatus Write(const QString& name, const SettingsValue& value);
    /// Removes the value `name`; NotFound when it did not exist.
    SettingsStatus Remove(const QString& name);
    /// Names of the direct sub-keys, sorted.
    QStringList SubKeys() const;
    /// Names of the values held directly by this key, sorted.
    QStringList ValueNames() const;
    /// True when the key holds a value or a sub-key.
    bool HasContent() const;
    /// Path of the file that holds the key.
    QString FilePath() const;

    /// True when the key exists (see the class comment).
    static bool KeyExists(SettingsScope scope, const QString& keyPath);
    /// Removes the key with all its values and sub-keys; NotFound when it does not exist.
    static SettingsStatus RemoveKeyTree(SettingsScope scope, const QString& keyPath);

private:
    CSettingsKey(std::unique_ptr<QSettings> settings, QString group);
    SettingsStatus Flush();

    std::unique_ptr<QSettings> m_settings;
    QString m_group;
};

} // namespace Platform
