#include "dialogs/modalguard.h"

#include <QDialog>

namespace
{

int g_openModalDialogs = 0;

std::function<void(int)>& Listener()
{
    static std::function<void(int)> listener;
    return listener;
}

void Notify()
{
    if (Listener())
        Listener()(g_openModalDialogs);
}

} // namespace

CModalDialogGuard::CModalDialogGuard()
{
    ++g_openModalDialogs;
    Notify();
}

CModalDialogGuard::~CModalDialogGuard()
{
    --g_openModalDialogs;
    Notify();
}

int CModalDialogGuard::Count()
{
    return g_openModalDialogs;
}

void CModalDialogGuard::SetListener(std::function<void(int count)> listener)
{
    Listener() = std::move(listener);
}

int RunGuardedModal(QDialog& dialog)
{
    CModalDialogGuard guard;
    return dialog.exec();
}
