// The main of every GoogleTest executable. The sandbox comes first, before Qt reads any
// environment variable, so that no test can reach the real home folder.
#include "support/sandbox.h"

#include <gtest/gtest.h>

#ifdef KORVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char* argv[])
{
    TestSupport::EnterSandbox();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
