/*
 * Names the application and its organization, shows the main dialog until it closes, then returns
 * the stored exit code.
 */
#include "app/main/korvaneapp.h"

#include "mainwnd/korvanedlg.h"

#include <QCoreApplication>

bool CKorvaneApp::InitInstance()
{
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel Software"));

    CKorvaneDlg dlg;
    dlg.exec();
    return false;
}

int CKorvaneApp::ExitInstance()
{
    return m_nExitCode;
}
