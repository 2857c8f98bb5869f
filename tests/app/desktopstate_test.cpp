#include "app/ui/desktopstate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

// Without the desktop's services every state reads as "no", promptly and without a crash.
TEST(DesktopStateTest, MissingServicesGiveNo)
{
    const QByteArray nowhere = "unix:path=/nonexistent/korvane-test-bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", nowhere);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", nowhere);

    QObject window;
    EXPECT_FALSE(CreateShutdownBlockReason(nullptr, QStringLiteral("renaming")));
    EXPECT_FALSE(CreateShutdownBlockReason(&window, QStringLiteral("renaming")));
    EXPECT_FALSE(DestroyShutdownBlockReason(&window));
    EXPECT_FALSE(DestroyShutdownBlockReason(nullptr));
    EXPECT_FALSE(IsWorkstationLocked());
    EXPECT_FALSE(IsScreenSaverRunning());
    EXPECT_FALSE(IsHighContrastOn());
    EXPECT_EQ(IsScreenReaderActive(true), IsNarratorRunning());
    EXPECT_FALSE(IsScreenReaderActive(false));
}

// A session's bus is known by its address or by the standard socket in the runtime folder; with
// neither, the services are not asked (the library would launch a bus to ask them).
TEST(DesktopStateTest, SessionBusIsKnownByItsAddressOrTheRuntimeFolderSocket)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray runtimeFolder = QFile::encodeName(folder.path());

    struct Case
    {
        QByteArray address;
        QByteArray runtime;
        bool socket;
        bool expected;
    };
    const Case cases[] = {
        {"unix:path=/nonexistent/korvane-test-bus", "", false, true},
        {"", runtimeFolder, true, true},
        {"", runtimeFolder, false, false},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
        qputenv("XDG_RUNTIME_DIR", c.runtime);
        QFile socket(folder.filePath(QStringLiteral("bus")));
        if (c.socket)
            ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        else
            socket.remove();
        EXPECT_EQ(HasSessionBus(), c.expected) << c.address.constData() << " " << c.runtime.constData();
        if (!c.expected) {
            // Asked without a bus, the portal's value is missing at once.
            EXPECT_FALSE(
                ReadDesktopSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast")).isValid());
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
}
