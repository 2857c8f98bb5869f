#pragma once

// Desktop and accessibility states, asked of the desktop's own services over D-Bus (the login
// manager, the screen saver, the accessibility bus, the settings portal). Where a service is
// missing or does not answer within a second, the answer is "no" (false). UI thread.

#include <QString>
#include <QVariant>

class QObject;

/// True when this session has a bus to ask: an address in the environment, or the session's
/// standard socket in the runtime folder. Without one, the session's services are not asked at
/// all, so that no bus is launched for a session that runs without one.
bool HasSessionBus();
/// Asks the login manager to hold off shutdown while `window` does work that must not be cut
/// short, showing `reason` where the desktop lists what delays it. The hold lasts until
/// DestroyShutdownBlockReason or the window's destruction. False without a window or when the
/// login manager refuses or is missing.
bool CreateShutdownBlockReason(QObject* window, const QString& reason);
/// Releases the hold taken for `window`; false when there was none.
bool DestroyShutdownBlockReason(QObject* window);
/// True when the login manager reports this session as locked.
bool IsWorkstationLocked();
/// True when the desktop's screen saver is active.
bool IsScreenSaverRunning();
/// True when the desktop reports a screen reader in use; otherwise, with `alsoNarrator`, the
/// answer of IsNarratorRunning.
bool IsScreenReaderActive(bool alsoNarrator);
/// True when the desktop's own screen reader (Orca) is running for this user.
bool IsNarratorRunning();
/// True when the desktop asks for high contrast (the settings portal's contrast preference).
bool IsHighContrastOn();
/// IsHighContrastOn() for the portal's "contrast" value read already (invalid: none).
bool IsHighContrastOn(const QVariant& contrast);
/// One value of the desktop's settings portal (org.freedesktop.portal.Settings.Read of `ns` and
/// `key`), unwrapped; an invalid QVariant when the portal is missing or does not know the key.
QVariant ReadDesktopSetting(const QString& ns, const QString& key);
