#include "program/startupservices.h"

#include "mainwnd/korvanedlg.h"

#include <QApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>

#include <cmath>

int CStartupServices::ForwardToRunningInstance()
{
    return 1;
}

bool CStartupServices::IsHighContrast()
{
    return false;
}

bool CStartupServices::IsWindowsAppsDark()
{
    return false;
}

void CStartupServices::InitDarkModeApi(bool) {}

void CStartupServices::DisableVisualStyles() {}

void CStartupServices::RegisterDarkMenuClass() {}

void CStartupServices::RegisterSkinDefault(const QString&, ColorRef) {}

ColorRef CStartupServices::ButtonFaceColour()
{
    const QColor c = QGuiApplication::palette().color(QPalette::Button);
    return ColorRef(c.red()) | (ColorRef(c.green()) << 8) | (ColorRef(c.blue()) << 16);
}

int CStartupServices::ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

void CStartupServices::StartScriptEngine() {}

void CStartupServices::StopScriptEngine() {}

void CStartupServices::RegisterEditorComponent() {}

void CStartupServices::ReleaseEditorComponent() {}

bool CStartupServices::IsFontInstalled(const QString& face)
{
    return !face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

MessageFontInfo CStartupServices::MessageFont()
{
    const QFontInfo info(QApplication::font("QMessageBox"));
    return {info.family(), std::max(info.pointSize(), 0)};
}

void CStartupServices::ApplyDialogFont(const DialogFontChoice&) {}

int CStartupServices::RunMainDialog()
{
    CKorvaneDlg dlg;
    return dlg.exec();
}

void CStartupServices::LoadFavourite(const QString&) {}

void CStartupServices::ReportSettingsProblem(const QString& message)
{
    qWarning().noquote() << message;
}

void CStartupServices::ShowAppMessageBox(const QString& text)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Korvane"), text);
}
