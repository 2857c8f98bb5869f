/*
 * Runs the application inside an inner block, so the process objects are destroyed before
 * QApplication.
 */
#include "app/main/processobjects.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    int exitCode = 0;
    {
        CProcessObjects objects;
        objects.App().InitInstance();
        exitCode = objects.App().ExitInstance();
    }
    return exitCode;
}
