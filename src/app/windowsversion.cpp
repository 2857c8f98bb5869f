/*
 * Works out the system, processor and edition once and keeps them in one global record.
 * DetectWindowsVersion fills the record through the two mapping functions, which touch no shared
 * state; the remaining functions just read it. Until detection has run, the index is 0 and the
 * server flag false, so it must come before the queries.
 */
#include "app/windowsversion.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

WindowsVersionInfo g_WindowsVersion;

int WindowsVersionIndex(VersionPlatform platform, int major, int minor, int build, bool workstation, bool x64)
{
    switch (platform) {
    case VersionPlatform::Win32s:
        return 1;
    case VersionPlatform::Windows9x:
        if (major != 4)
            return 0;
        return minor == 0 ? 2 : minor == 10 ? 3 : minor == 90 ? 4 : 0;
    case VersionPlatform::WindowsNT:
        // Windows 10 and 11 both report 10.0, so the build decides: 19045 gives 14, 22000 gives
        // 15.
        if (major == 10)
            return minor == 0 ? (build < 22000 ? 14 : 15) : 0;
        // Minor 0 to 3 map straight onto 10 to 13, so 6.1 gives 11.
        if (major == 6)
            return minor >= 0 && minor <= 3 ? 10 + minor : 0;
        if (major == 5) {
            if (minor == 2)
                return workstation && x64 ? 9 : 8;
            return minor == 1 ? 7 : minor == 0 ? 6 : 0;
        }
        // Majors not handled above, such as 7 or 11, give 0, which IsWindows10OrNewer treats as
        // older.
        return major <= 4 ? 5 : 0;
    case VersionPlatform::Other:
        break;
    }
    return 0;
}

int ProcessorClassOf(const QString& architecture)
{
    if (architecture == u"i386")
        return 1;
    if (architecture == u"x86_64")
        return 2;
    if (architecture == u"ia64")
        return 3;
    if (architecture == u"arm64")
        return 4;
    return 0;
}

int DetectWindowsVersion()
{
    // Starting from a fresh record keeps a repeated call from inheriting an earlier server flag.
    g_WindowsVersion = WindowsVersionInfo();
    // Must be set before the index, which reads it to tell 5.2 x64 workstations (9) from other 5.2
    // systems (8).
    g_WindowsVersion.processorClass = ProcessorClassOf(QSysInfo::currentCpuArchitecture());
    g_WindowsVersion.productName = QSysInfo::prettyProductName();
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.type() == QOperatingSystemVersion::Windows) {
        g_WindowsVersion.server = QSysInfo::productType().contains(u"server", Qt::CaseInsensitive);
        g_WindowsVersion.versionIndex =
            WindowsVersionIndex(VersionPlatform::WindowsNT, current.majorVersion(), current.minorVersion(),
                                current.microVersion(), !g_WindowsVersion.server, g_WindowsVersion.processorClass == 2);
    } else {
        g_WindowsVersion.versionIndex = kWindows10VersionIndex;
    }
    return g_WindowsVersion.versionIndex;
}

int GetWindowsVersion()
{
    return g_WindowsVersion.versionIndex;
}

bool IsServerEdition()
{
    return g_WindowsVersion.server;
}

bool IsWindows10OrNewer()
{
    return g_WindowsVersion.versionIndex >= kWindows10VersionIndex;
}
