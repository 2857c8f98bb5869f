#pragma once

#include <QPointer>
#include <QWidget>

/// Held while one of the main window's modal dialogs or questions is open: the windows that must
/// not be used meanwhile (the detached criteria window, the picture viewer) are disabled, and
/// enabled again when the last guard of nested dialogs goes. UI thread only.
class ModalDialogGuard
{
public:
    ModalDialogGuard();
    ~ModalDialogGuard();
    ModalDialogGuard(const ModalDialogGuard&) = delete;
    ModalDialogGuard& operator=(const ModalDialogGuard&) = delete;

    /// A window to disable while any guard is held (kept until it is destroyed).
    static void AddGuardedWindow(QWidget* window);
    /// Open guards (0 when no modal dialog of the main window is open).
    static int OpenCount();
};
