/*
 * Turns system error numbers into texts, converts and checks GUID texts, reads the host and
 * account names and updates bit flags. SystemErrorText builds on FormatSystemMessage and takes off
 * the line feed that one adds, and GuidFromText lets IsValidGuidText decide before it parses. The
 * three name functions each keep a static text, all guarded by one mutex.
 */
#include "app/systemfunctions.h"

#include "app/textfunctions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{

std::mutex g_nameCacheMutex;

QString ReadUserName()
{
    // The account of the effective user, not $USER, which any parent process can set.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, and the fixed size is used then.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384u);
    passwd record{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when no account has this id, and only the null `found` shows it.
    // The name lies inside `buffer`, so it is copied into a QString before the buffer goes.
    if (getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString();
}

} // namespace

int ReturnTrue()
{
    return 1;
}

QString FormatSystemMessage(int code)
{
    // errno is read before anything else, since the calls below may change it.
    const int error = code == -1 ? errno : code;
    // strerrordesc_np tells known numbers from unknown ones ("Unknown error 1234" is no text);
    // strerror_r gives the text in the user's language.
    if (error < 0 || !strerrordesc_np(error))
        return QString();
    char buffer[256] = {};
    // This form of strerror_r may return a text outside `buffer`, so the returned pointer is used
    // and not the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text) + u'\n';
}

bool SystemErrorText(int code, QString& text)
{
    // -1 stands for errno only in FormatSystemMessage; here it is a number like any other.
    text = code < 0 ? QString() : FormatSystemMessage(code);
    if (text.isEmpty()) {
        text = QStringLiteral("Unknown error.");
        return false;
    }
    // Takes off the line feed that FormatSystemMessage appends.
    text.chop(1);
    return true;
}

bool GuidToText(const QUuid& guid, QString& text)
{
    text = guid.toString(QUuid::WithoutBraces).toLower();
    return !text.isEmpty();
}

QString CreateGuidText(QUuid* guid)
{
    const QUuid created = QUuid::createUuid();
    QString text;
    if (created.isNull() || !GuidToText(created, text))
        return QString();
    if (guid)
        *guid = created;
    return text;
}

bool IsValidGuidText(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The hyphens of the 8-4-4-4-12 grouping stand at these indexes; the other 32 places must
        // be hexadecimal digits.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (HexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

bool GuidFromText(const QString& text, QUuid& guid)
{
    // QUuid::fromString also takes other forms, such as one in braces, so the stricter check comes
    // first.
    if (!IsValidGuidText(text)) {
        guid = QUuid();
        return false;
    }
    guid = QUuid::fromString(text);
    return true;
}

bool IsNullGuid(const QUuid& guid)
{
    return guid.isNull();
}

void ClearGuid(QUuid& guid)
{
    guid = QUuid();
}

int PumpDialogMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

QString GetUILanguage()
{
    return QLocale::system().uiLanguages().value(0);
}

QString GetComputerNameText()
{
    const std::lock_guard lock(g_nameCacheMutex);
    static QString cached;
    // An empty host name does not count as cached, so the next call asks the system again.
    if (cached.isEmpty())
        cached = QSysInfo::machineHostName();
    return cached;
}

QString GetUserNameText()
{
    const std::lock_guard lock(g_nameCacheMutex);
    static QString cached;
    if (cached.isEmpty())
        cached = ReadUserName();
    return cached;
}

QString GetComputerUserText(char separator)
{
    // Both names are fetched before the lock is taken: each call locks the same non-recursive
    // mutex and would deadlock inside it.
    const QString computer = GetComputerNameText();
    const QString user = GetUserNameText();
    const std::lock_guard lock(g_nameCacheMutex);
    static QString cached;
    // The cast through unsigned char stops sign extension: byte 0xA6 becomes U+00A6 and not
    // U+FFA6.
    if (cached.isEmpty())
        cached = computer + QChar(char16_t(static_cast<unsigned char>(separator))) + user;
    return cached;
}

bool SetMaskedBits(std::uint32_t& value, std::uint32_t mask, std::uint32_t bits)
{
    // `bits` is not cut down to `mask`, so bits outside the mask are set as well. Value 1010 with
    // mask 0110 and bits 0100 gives 1000, then 1100.
    const std::uint32_t updated = (value & ~mask) | bits;
    const bool changed = updated != value;
    value = updated;
    return changed;
}

bool SetFlagBits(std::uint32_t& value, std::uint32_t mask, bool on)
{
    const std::uint32_t updated = on ? (value | mask) : (value & ~mask);
    const bool changed = updated != value;
    value = updated;
    return changed;
}

bool IsNavigationKeyCode(int key, unsigned groups)
{
    // Groups combine as bits: 3 tests both sets, and 0 matches no key.
    if ((groups & kHorizontalNavigationKeys) &&
        (key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right))
        return true;
    if ((groups & kVerticalNavigationKeys) &&
        (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down))
        return true;
    return false;
}
