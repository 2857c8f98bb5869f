/*
 * Works on the values of one open settings key and turns the store's typed values and statuses
 * into plain bytes and numeric result codes. Create fills m_key; while it is null the value
 * operations fail with kRegInvalidHandle and the two listings add nothing. All reads of a value
 * pass through ReadRaw, the one place where a stored value becomes bytes plus a type number, and
 * QueryValue and ReadText put their size limits on top of it. Reads, writes and deletions leave
 * their message in m_error. The static functions take a path and need no open key.
 */
#include "app/syregkey.h"

#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QtEndian>

using Platform::CSettingsKey;
using Platform::SettingsStatus;
using Platform::SettingsValue;
using Platform::SettingsValueKind;

namespace
{

QString Tr(const char* text)
{
    // Qt looks the text up under this context name; with no matching translation the source text
    // itself comes back.
    return QCoreApplication::translate("CSYRegKey", text);
}

Platform::SettingsScope ScopeOf(RegRoot root)
{
    return root == RegRoot::LocalMachine ? Platform::SettingsScope::Machine : Platform::SettingsScope::User;
}

long CodeOf(const SettingsStatus& status)
{
    switch (status.code) {
    case SettingsStatus::Ok:
        return kRegSuccess;
    case SettingsStatus::InvalidName:
        return kRegInvalidParameter;
    case SettingsStatus::NotFound:
        return kRegFileNotFound;
    case SettingsStatus::AccessDenied:
        return kRegAccessDenied;
    case SettingsStatus::Corrupt:
        // Corrupt, like a status value outside the list, leaves the switch and ends as
        // kRegBadDatabase.
        break;
    }
    return kRegBadDatabase;
}

// Writes each UTF-16 unit low byte first, whatever the machine's own byte order, and ends with a
// two-byte terminator: "A" gives 41 00 00 00, and an empty text still gives two bytes. Size limits
// checked against this data therefore count the terminator.
QByteArray Utf16Data(const QString& text)
{
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    data.append(2, '\0');
    return data;
}

/// Text of raw data read as UTF-16 LE up to the first terminator (or the end).
QString TextOfData(const QByteArray& data)
{
    QString text;
    // A unit needs two bytes, so a lone last byte in data of odd length is ignored.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t unit = char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8));
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

} // namespace

QString GetSettingsKeyPath()
{
    return QStringLiteral("Software\\Ostrel Software\\Korvane");
}

QString GetProfileSectionPath(QStringView section)
{
    return GetSettingsKeyPath() + u'\\' + section.toString();
}

CSYRegKey::CSYRegKey() = default;

// A constructor cannot return Create's code, so IsOpen and ErrorMessage tell whether the copy got
// its key. Close leaves m_path in place, so copying a closed wrapper tries to open the key again.
CSYRegKey::CSYRegKey(const CSYRegKey& other)
{
    if (!other.m_path.isEmpty())
        Create(other.m_root, other.m_path);
}

CSYRegKey::~CSYRegKey()
{
    Close();
}

long CSYRegKey::Fail(long code, const QString& message)
{
    m_error = message;
    return code;
}

long CSYRegKey::Create(RegRoot root, const QString& path)
{
    if (m_key)
        return Fail(kRegAccessDenied, Tr("设置键“%1”已打开。").arg(m_path));
    // Root and path are stored before the key is opened, so GetPath and later messages name the
    // path even when opening fails.
    m_root = root;
    m_path = path;
    SettingsStatus status;
    m_key = CSettingsKey::Open(ScopeOf(root), path, &status);
    m_error = status.message;
    return CodeOf(status);
}

void CSYRegKey::Close()
{
    m_key.reset();
}

// On failure `data` and `type` keep what the caller passed in, because both are set only once the
// store has returned a value.
long CSYRegKey::ReadRaw(const QString& name, QByteArray& data, unsigned& type)
{
    if (!m_key)
        return Fail(kRegInvalidHandle, Tr("设置键“%1”未打开。").arg(m_path));
    SettingsStatus status;
    const auto value = m_key->Read(name, &status);
    if (!value)
        return Fail(CodeOf(status), status.message);
    switch (value->kind) {
    case SettingsValueKind::Dword:
        data.resize(4);
        qToLittleEndian(value->dword, data.data());
        type = kRegTypeDword;
        break;
    case SettingsValueKind::String:
        data = Utf16Data(value->text);
        type = kRegTypeString;
        break;
    case SettingsValueKind::Binary:
        data = value->bytes;
        type = kRegTypeBinary;
        break;
    }
    m_error.clear();
    return kRegSuccess;
}

long CSYRegKey::QueryValue(const QString& name, QByteArray& data, quint32& size)
{
    QByteArray raw;
    unsigned type = 0;
    const long result = ReadRaw(name, raw, type);
    if (result != kRegSuccess)
        return result;
    // The caller's `data` stays as it was and only `size` changes, so the call can be repeated
    // with the size now in it. The text "abc" needs 8 bytes.
    if (quint32(raw.size()) > size) {
        size = quint32(raw.size());
        return Fail(kRegMoreData, Tr("设置值“%1”超出了给定的空间。").arg(name));
    }
    data = raw;
    size = quint32(raw.size());
    return kRegSuccess;
}

unsigned CSYRegKey::GetValueType(const QString& name)
{
    QByteArray raw;
    unsigned type = kRegTypeNone;
    return ReadRaw(name, raw, type) == kRegSuccess ? type : kRegTypeNone;
}

long CSYRegKey::ReadDword(const QString& name, int& value)
{
    QByteArray data;
    // QueryValue refuses data above this size, which keeps the copy loop below inside its 4-byte
    // array. A text counts by its UTF-16 bytes: "A" arrives as 41 00 00 00 and reads as 65.
    quint32 size = 4;
    const long result = QueryValue(name, data, size);
    if (result != kRegSuccess)
        return result;
    // Shorter data is widened with zero bytes; the program itself only stores 4-byte values.
    quint8 bytes[4] = {};
    for (qsizetype i = 0; i < data.size(); ++i)
        bytes[i] = quint8(data[i]);
    value = int(qFromLittleEndian<quint32>(bytes));
    return kRegSuccess;
}

long CSYRegKey::WriteDword(const QString& name, int value)
{
    if (!m_key)
        return Fail(kRegInvalidHandle, Tr("设置键“%1”未打开。").arg(m_path));
    // The bits are kept: -1 is stored as 4294967295, and ReadDword's cast back to int makes it -1
    // again.
    const SettingsStatus status = m_key->Write(name, SettingsValue::FromDword(quint32(value)));
    m_error = status.message;
    return CodeOf(status);
}

long CSYRegKey::DeleteValue(const QString& name)
{
    if (!m_key)
        return Fail(kRegInvalidHandle, Tr("设置键“%1”未打开。").arg(m_path));
    const SettingsStatus status = m_key->Remove(name);
    m_error = status.message;
    return CodeOf(status);
}

long CSYRegKey::ReadString(const QString& name, QString& value)
{
    return ReadText(name, value, 200);
}

long CSYRegKey::ReadText(const QString& name, QString& value, quint32 maxBytes)
{
    QByteArray data;
    unsigned type = 0;
    const long result = ReadRaw(name, data, type);
    if (result != kRegSuccess)
        return result;
    // The limit holds for a Dword too, whose data is 4 bytes.
    if (quint32(data.size()) > maxBytes)
        return Fail(kRegMoreData, Tr("设置值“%1”太长，无法读取。").arg(name));
    // A Dword is shown unsigned, so one written as -1 reads "4294967295". Binary data is decoded
    // as if it were a text.
    value = type == kRegTypeDword ? QString::number(qFromLittleEndian<quint32>(data.constData())) : TextOfData(data);
    return kRegSuccess;
}

long CSYRegKey::WriteString(const QString& name, const QString& text)
{
    if (!m_key)
        return Fail(kRegInvalidHandle, Tr("设置键“%1”未打开。").arg(m_path));
    const SettingsStatus status = m_key->Write(name, SettingsValue::FromString(text));
    m_error = status.message;
    return CodeOf(status);
}

long CSYRegKey::WriteBinary(const QString& name, const QByteArray& bytes)
{
    if (!m_key)
        return Fail(kRegInvalidHandle, Tr("设置键“%1”未打开。").arg(m_path));
    const SettingsStatus status = m_key->Write(name, SettingsValue::FromBinary(bytes));
    m_error = status.message;
    return CodeOf(status);
}

int CSYRegKey::EnumSubKeys(QStringList& names)
{
    names.clear();
    if (m_key)
        names = m_key->SubKeys();
    return int(names.size());
}

int CSYRegKey::EnumValueNames(QStringList& names)
{
    // With no open key the list stays as it is, and the count returned still includes the names
    // that were in it before.
    if (m_key)
        names += m_key->ValueNames();
    return int(names.size());
}

bool CSYRegKey::HasValues()
{
    return m_key && !m_key->ValueNames().isEmpty();
}

bool CSYRegKey::KeyExists(RegRoot root, const QString& path)
{
    return CSettingsKey::KeyExists(ScopeOf(root), path);
}

long CSYRegKey::DeleteKeyTree(RegRoot root, const QString& path)
{
    // No wrapper is involved, so the status message is dropped and the code is all the caller
    // gets.
    return CodeOf(CSettingsKey::RemoveKeyTree(ScopeOf(root), path));
}
