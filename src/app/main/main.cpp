#include "app/main/korvaneapp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CKorvaneApp app;
    app.InitInstance();
    return app.ExitInstance();
}
