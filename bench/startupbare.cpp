// The baseline of the start-up benchmark: a bare Qt Widgets window, from the start of the process to
// its first paint.

#include "startupwindow.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CFirstPaintWatch watch("QWidget");
    application.installEventFilter(&watch);
    QWidget window;
    window.resize(1000, 700);
    window.show();
    return application.exec();
}
