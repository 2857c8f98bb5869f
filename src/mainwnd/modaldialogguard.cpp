/*
 * Counts the open guards and disables the registered windows with each new one; only the drop to
 * zero enables them, so an inner dialog's end leaves them disabled.
 */
#include "mainwnd/modaldialogguard.h"

#include <QList>

namespace
{
int g_openCount = 0;

QList<QPointer<QWidget>>& GuardedWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void EnableGuarded(bool enable)
{
    QList<QPointer<QWidget>>& windows = GuardedWindows();
    // A destroyed window leaves a null QPointer, which must go before the loop dereferences the
    // entries.
    windows.removeAll(nullptr);
    for (const QPointer<QWidget>& window : windows)
        window->setEnabled(enable);
}
} // namespace

ModalDialogGuard::ModalDialogGuard()
{
    ++g_openCount;
    EnableGuarded(false);
}

ModalDialogGuard::~ModalDialogGuard()
{
    if (--g_openCount == 0)
        EnableGuarded(true);
}

void ModalDialogGuard::AddGuardedWindow(QWidget* window)
{
    if (window != nullptr && !GuardedWindows().contains(window))
        GuardedWindows().append(window);
    if (g_openCount > 0 && window != nullptr)
        window->setEnabled(false);
}

int ModalDialogGuard::OpenCount()
{
    return g_openCount;
}
