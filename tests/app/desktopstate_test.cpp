#include "app/ui/desktopstate.h"

#include <gtest/gtest.h>

#include <QObject>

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
