/*
 * Counts the guarded modal dialogs now open and reports each change through one shared notifier.
 */
#include "dialogs/modalguard.h"

#include <QDialog>

namespace
{

int g_openModalDialogs = 0;

} // namespace

CModalDialogGuard::CModalDialogGuard()
{
    ++g_openModalDialogs;
    emit Notifier()->CountChanged(g_openModalDialogs);
}

CModalDialogGuard::~CModalDialogGuard()
{
    --g_openModalDialogs;
    emit Notifier()->CountChanged(g_openModalDialogs);
}

int CModalDialogGuard::Count()
{
    return g_openModalDialogs;
}

CModalDialogNotifier* CModalDialogGuard::Notifier()
{
    static CModalDialogNotifier notifier;
    return &notifier;
}

int RunGuardedModal(QDialog& dialog)
{
    // Lives until exec() has returned, so nested dialogs add up: two open give 2.
    CModalDialogGuard guard;
    return dialog.exec();
}
