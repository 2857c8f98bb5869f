/*
 * Passes on a function pointer and a popup factory, opening no window itself.
 */
#include "dialogs/dialogservices.h"

#include "controls/fileeditctrl.h"
#include "dialogs/dialogstatus.h"
#include "dialogs/zoom.h"

void InstallDialogServices()
{
    CSelectEditCtrl::SetZoomRunner(&RunZoomDialog);
    CDialogStatus::Install();
}
