#include "app/ui/desktopstate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <unistd.h>

namespace
{

// The desktop services answer at once or not at all; a missing one must not stall the UI.
constexpr int kCallTimeoutMs = 1000;

QHash<QObject*, QDBusUnixFileDescriptor>& ShutdownHolds()
{
    static QHash<QObject*, QDBusUnixFileDescriptor> holds;
    return holds;
}

QVariant Unwrap(QVariant value)
{
    // Properties and portal settings arrive as variants inside variants.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

QVariant Call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
              const QString& method, const QVariantList& arguments = {})
{
    if (!bus.isConnected())
        return QVariant();
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return Unwrap(reply.arguments().constFirst());
}

/// The session's bus, or a connection to nothing when the session has none: asking the library for
/// the session bus then would make it launch one, a process start on every program start. A
/// connection without a name is made without starting the library's bus thread.
QDBusConnection SessionBus()
{
    return HasSessionBus() ? QDBusConnection::sessionBus() : QDBusConnection(QString());
}

QVariant Property(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name)
{
    return Call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {interface, name});
}

} // namespace

bool HasSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool CreateShutdownBlockReason(QObject* window, const QString& reason)
{
    if (!window)
        return false;
    const QVariant answer =
        Call(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"),
             QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
             QStringLiteral("Inhibit"),
             {QStringLiteral("shutdown"), QStringLiteral("Korvane"), reason, QStringLiteral("block")});
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(answer);
    if (!descriptor.isValid())
        return false;
    // The hold lasts as long as the descriptor is open; dropping it (here or with the window)
    // closes it and lets shutdown go on.
    const bool known = ShutdownHolds().contains(window);
    ShutdownHolds().insert(window, descriptor);
    if (!known)
        QObject::connect(window, &QObject::destroyed, [window] { ShutdownHolds().remove(window); });
    return true;
}

bool DestroyShutdownBlockReason(QObject* window)
{
    return window && ShutdownHolds().remove(window) > 0;
}

bool IsWorkstationLocked()
{
    return Property(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"),
                    QStringLiteral("/org/freedesktop/login1/session/auto"),
                    QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint"))
        .toBool();
}

bool IsScreenSaverRunning()
{
    const QDBusConnection bus = SessionBus();
    // Desktops publish the screen saver under one of two paths.
    for (const QString& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        const QVariant active = Call(bus, QStringLiteral("org.freedesktop.ScreenSaver"), path,
                                     QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetActive"));
        if (active.isValid())
            return active.toBool();
    }
    return false;
}

bool IsScreenReaderActive(bool alsoNarrator)
{
    const bool enabled = Property(SessionBus(), QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                  QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"))
                             .toBool();
    if (enabled)
        return true;
    return alsoNarrator && IsNarratorRunning();
}

bool IsNarratorRunning()
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        entry.toUInt(&isPid);
        if (!isPid)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "orca")
            continue;
        // Only this user's screen reader speaks for this session.
        if (QFileInfo(QStringLiteral("/proc/%1").arg(entry)).ownerId() == getuid())
            return true;
    }
    return false;
}

QVariant ReadDesktopSetting(const QString& ns, const QString& key)
{
    return Call(SessionBus(), QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
                QStringLiteral("Read"), {ns, key});
}

bool IsHighContrastOn()
{
    return IsHighContrastOn(
        ReadDesktopSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast")));
}

bool IsHighContrastOn(const QVariant& contrast)
{
    // The portal's contrast preference: 1 asks for higher contrast, 0 has no preference.
    return contrast.isValid() && contrast.toUInt() == 1;
}
