// The program as main() starts it, until its main window has been painted for the first time.

#include "app/ui/keystatetracker.h"
#include "program/earlystart.h"
#include "program/processobjects.h"

#include "startupwindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    BeginEarlyStartWork();
    QApplication application(argc, argv);
    CFirstPaintWatch watch("CKorvaneDlg");
    application.installEventFilter(&watch);
    InstallInputStateTracker();
    CProcessObjects objects;
    objects.App().InitInstance();
    return objects.App().ExitInstance();
}
