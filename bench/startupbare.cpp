// The baseline of the start-up benchmark: a bare Qt Widgets window of the program's size, shown
// as soon as the application object exists.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1000, 700);
    window.show();
    return application.exec();
}
