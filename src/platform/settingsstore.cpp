#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <sys/stat.h>

namespace Platform
{

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("CSettingsKey", text);
}

struct KeyLocation
{
    QString organization;
    QString application;
    QString group;
};

std::optional<KeyLocation> Locate(const QString& keyPath)
{
    QStringList parts;
    for (const QString& part : keyPath.split(u'\\')) {
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.size() < 3 || parts[0].compare(u"Software", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    for (const QString& part : parts) {
        if (part.contains(u'/'))
            return std::nullopt;
    }
    return KeyLocation{parts[1], parts[2], parts.mid(3).join(u'/')};
}

QSettings::Scope ToQt(SettingsScope scope)
{
    return scope == SettingsScope::Machine ? QSettings::SystemScope : QSettings::UserScope;
}

std::unique_ptr<QSettings> MakeSettings(SettingsScope scope, const KeyLocation& location)
{
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, ToQt(scope), location.organization, location.application);
    // A user key never shows the machine's values, as separate hives never did.
    settings->setFallbacksEnabled(false);
    return settings;
}

SettingsStatus Failure(SettingsStatus::Code code, const QString& message)
{
    return {code, message};
}

SettingsStatus StatusOf(const QSettings& settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return Failure(SettingsStatus::AccessDenied, Tr("无法读写设置文件“%1”。").arg(settings.fileName()));
    case QSettings::FormatError:
        break;
    }
    return Failure(SettingsStatus::Corrupt,
                   Tr("设置文件“%1”已损坏；它保持原样，设置不会被保存。").arg(settings.fileName()));
}

using FileStatus = struct stat;

/// How the disk described a settings file when it was last found well formed. A file that the
/// disk still describes alike (the same file, size and modification and status-change times, to
/// the nanosecond; every write moves the status-change time) has not been written since.
struct CheckedFile
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool Describes(const FileStatus& now) const
    {
        return device == now.st_dev && inode == now.st_ino && size == now.st_size &&
               modified.tv_sec == now.st_mtim.tv_sec && modified.tv_nsec == now.st_mtim.tv_nsec &&
               changed.tv_sec == now.st_ctim.tv_sec && changed.tv_nsec == now.st_ctim.tv_nsec;
    }
};

/// The files found well formed, by path (the user's and the machine's).
struct CheckedFiles
{
    std::mutex mutex;
    QHash<QString, CheckedFile> byPath;
};

CheckedFiles& Checked()
{
    static CheckedFiles files;
    return files;
}

// QSettings rewrites the whole file from what it understood, so a line it cannot read would be
// dropped by the next write; and its own error state is not reliable once the file is in its
// cache. The file is therefore checked here, from the disk, before every use: every line must be
// blank, a comment, a "[section]" or a "key=value". A start opens the file some sixty times: one
// found well formed is read again only once the disk describes it otherwise.
SettingsStatus CheckFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Described before it is read: a write while it is read makes the next check read it again.
    FileStatus described{};
    const bool isDescribed = ::stat(QFile::encodeName(path).constData(), &described) == 0;
    CheckedFiles& checked = Checked();
    if (isDescribed) {
        const std::lock_guard lock(checked.mutex);
        if (const auto found = checked.byPath.constFind(path);
            found != checked.byPath.constEnd() && found->Describes(described))
            return {};
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Failure(SettingsStatus::AccessDenied, Tr("无法读取设置文件“%1”。").arg(path));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bool wellFormed = !bytes.contains('\0');
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!wellFormed)
            break;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        wellFormed = line.startsWith('[') ? line.contains(']') : line.contains('=');
    }
    if (!wellFormed)
        return Failure(SettingsStatus::Corrupt, Tr("设置文件“%1”已损坏；它保持原样，设置不会被保存。").arg(path));
    if (isDescribed && S_ISREG(described.st_mode)) {
        const std::lock_guard lock(checked.mutex);
        checked.byPath.insert(
            path, {described.st_dev, described.st_ino, described.st_size, described.st_mtim, described.st_ctim});
    }
    return {};
}

bool IsPlainValueName(const QString& name)
{
    // QSettings reads '/' and '\' as group separators: such a name would reach into another key.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
}

SettingsStatus BadName(const QString& name)
{
    return Failure(SettingsStatus::InvalidName, QStringLiteral("“%1”不是有效的设置值名称。").arg(name));
}

std::optional<quint32> PlainDword(const QString& text)
{
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text[0] == u'0'))
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qulonglong value = text.toULongLong();
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(value);
}

SettingsValue FromVariant(const QVariant& variant)
{
    switch (variant.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return SettingsValue::FromDword(quint32(variant.toLongLong()));
    case QMetaType::QByteArray:
        return SettingsValue::FromBinary(variant.toByteArray());
    case QMetaType::QStringList:
        // An unquoted hand-written text with commas comes back as a list.
        return SettingsValue::FromString(variant.toStringList().join(u','));
    default:
        break;
    }
    const QString text = variant.toString();
    if (const auto number = PlainDword(text))
        return SettingsValue::FromDword(*number);
    return SettingsValue::FromString(text);
}

} // namespace

QString SettingsFilePath(SettingsScope scope, const QString& keyPath)
{
    const auto location = Locate(keyPath);
    return location ? MakeSettings(scope, *location)->fileName() : QString();
}

CSettingsKey::CSettingsKey(std::unique_ptr<QSettings> settings, QString group)
    : m_settings(std::move(settings))
    , m_group(std::move(group))
{
    if (!m_group.isEmpty())
        m_settings->beginGroup(m_group);
}

CSettingsKey::~CSettingsKey() = default;

std::unique_ptr<CSettingsKey> CSettingsKey::Open(SettingsScope scope, const QString& keyPath, SettingsStatus* status)
{
    SettingsStatus local;
    SettingsStatus& result = status ? *status : local;
    const auto location = Locate(keyPath);
    if (!location) {
        result = Failure(SettingsStatus::InvalidName, QStringLiteral("“%1”不是设置键路径。").arg(keyPath));
        return nullptr;
    }
    auto settings = MakeSettings(scope, *location);
    result = CheckFile(settings->fileName());
    if (result.IsOk())
        result = StatusOf(*settings);
    if (!result.IsOk())
        return nullptr;
    return std::unique_ptr<CSettingsKey>(new CSettingsKey(std::move(settings), location->group));
}

std::optional<SettingsValue> CSettingsKey::Read(const QString& name, SettingsStatus* status) const
{
    SettingsStatus local;
    SettingsStatus& result = status ? *status : local;
    if (!IsPlainValueName(name)) {
        result = BadName(name);
        return std::nullopt;
    }
    const QVariant variant = m_settings->value(name);
    if (!variant.isValid()) {
        result = Failure(SettingsStatus::NotFound, Tr("设置值“%1”不存在。").arg(name));
        return std::nullopt;
    }
    result = {};
    return FromVariant(variant);
}

SettingsStatus CSettingsKey::Flush()
{
    m_settings->sync();
    return StatusOf(*m_settings);
}

SettingsStatus CSettingsKey::Write(const QString& name, const SettingsValue& value)
{
    if (!IsPlainValueName(name))
        return BadName(name);
    if (!m_settings->isWritable())
        return Failure(SettingsStatus::AccessDenied, Tr("无法写入设置文件“%1”。").arg(m_settings->fileName()));
    switch (value.kind) {
    case SettingsValueKind::Dword:
        m_settings->setValue(name, value.dword);
        break;
    case SettingsValueKind::String:
        m_settings->setValue(name, value.text);
        break;
    case SettingsValueKind::Binary:
        m_settings->setValue(name, value.bytes);
        break;
    }
    return Flush();
}

SettingsStatus CSettingsKey::Remove(const QString& name)
{
    if (!IsPlainValueName(name))
        return BadName(name);
    if (!m_settings->contains(name))
        return Failure(SettingsStatus::NotFound, Tr("设置值“%1”不存在。").arg(name));
    if (!m_settings->isWritable())
        return Failure(SettingsStatus::AccessDenied, Tr("无法写入设置文件“%1”。").arg(m_settings->fileName()));
    m_settings->remove(name);
    return Flush();
}

QStringList CSettingsKey::SubKeys() const
{
    QStringList keys = m_settings->childGroups();
    keys.sort();
    return keys;
}

QStringList CSettingsKey::ValueNames() const
{
    QStringList names = m_settings->childKeys();
    names.sort();
    return names;
}

bool CSettingsKey::HasContent() const
{
    return !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
}

QString CSettingsKey::FilePath() const
{
    return m_settings->fileName();
}

bool CSettingsKey::KeyExists(SettingsScope scope, const QString& keyPath)
{
    const auto location = Locate(keyPath);
    if (!location)
        return false;
    const auto key = Open(scope, keyPath, nullptr);
    if (!key)
        return location->group.isEmpty() && QFileInfo::exists(SettingsFilePath(scope, keyPath));
    return location->group.isEmpty() ? QFileInfo::exists(key->FilePath()) : key->HasContent();
}

SettingsStatus CSettingsKey::RemoveKeyTree(SettingsScope scope, const QString& keyPath)
{
    SettingsStatus status;
    const auto location = Locate(keyPath);
    auto key = Open(scope, keyPath, &status);
    if (!key)
        return status;
    if (!KeyExists(scope, keyPath))
        return Failure(SettingsStatus::NotFound, Tr("设置键“%1”不存在。").arg(keyPath));
    if (!key->m_settings->isWritable())
        return Failure(SettingsStatus::AccessDenied, Tr("无法写入设置文件“%1”。").arg(key->FilePath()));
    // Within its group, remove("") removes everything of the group, sub-groups included; at the top
    // it empties the whole store.
    if (location->group.isEmpty())
        key->m_settings->clear();
    else
        key->m_settings->remove(QString());
    return key->Flush();
}

} // namespace Platform
