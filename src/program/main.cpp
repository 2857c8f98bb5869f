#include "app/ui/keystatetracker.h"
#include "program/earlystart.h"
#include "program/processobjects.h"
#include "program/startupservices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Runs while the application object below connects to the display.
    BeginEarlyStartWork();
    QApplication application(argc, argv);
    SetProgramArguments(argc, argv);
    // Key state is read from the application's own key events: track them from the first one.
    InstallInputStateTracker();
    int exitCode = 0;
    {
        CProcessObjects objects;
        objects.App().InitInstance();
        exitCode = objects.App().ExitInstance();
    }
    return exitCode;
}
