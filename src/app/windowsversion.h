#pragma once

#include <QString>

/// Which system, processor family and edition the program runs on. Filled once with the
/// process-wide objects and only read afterwards.
///
/// The version index numbers the systems the program tells apart: 1 Win32s, 2 Windows 95,
/// 3 Windows 98, 4 Windows Me, 5 NT 4 or older, 6 Windows 2000, 7 XP, 8 NT 5.2, 9 XP x64,
/// 10 Vista, 11 Windows 7, 12 Windows 8, 13 Windows 8.1, 14 Windows 10, 15 Windows 11, 0 anything
/// unknown. Every caller asks "index 14 or more" for the features of a current desktop (dark
/// mode, the message box's options); a current Linux desktop has them all, so on Linux the
/// index is 14.
struct WindowsVersionInfo
{
    int versionIndex = 0;
    /// 1 x86, 2 x64, 3 Itanium, 4 ARM64, 0 any other.
    int processorClass = 0;
    /// A server edition (never on Linux).
    bool server = false;
    /// The system's name and version as it reports them ("Debian GNU/Linux 12 (bookworm)").
    QString productName;
};

inline constexpr int kWindows10VersionIndex = 14;

extern WindowsVersionInfo g_WindowsVersion;

/// The platform ids of the version query.
enum class VersionPlatform
{
    Win32s = 0,
    Windows9x = 1,
    WindowsNT = 2,
    Other = 3,
};

/// The version index of a Windows version as the system reports it (`workstation`: not a server
/// product; `x64`: an x64 processor).
int WindowsVersionIndex(VersionPlatform platform, int major, int minor, int build, bool workstation, bool x64);
/// The processor class of a CPU architecture name as QSysInfo gives it ("x86_64" → 2).
int ProcessorClassOf(const QString& architecture);
/// Fills g_WindowsVersion from QOperatingSystemVersion and QSysInfo and returns the index.
int DetectWindowsVersion();
/// The version index of the record.
int GetWindowsVersion();
/// The record's server flag. Only a server edition of Windows sets it; a Linux system, whatever
/// it serves, runs the program as a desktop and never does.
bool IsServerEdition();
/// The index is 14 or more.
bool IsWindows10OrNewer();
