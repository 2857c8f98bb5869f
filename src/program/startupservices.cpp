#include "program/startupservices.h"

#include "app/preferences.h"
#include "app/ui/desktopstate.h"
#include "mainwnd/korvanedlg.h"
#include "script/scriptengine.h"
#include "script/ui/scriptuserinterface.h"
#include "theme/darkmode.h"
#include "theme/skin.h"
#include "theme/thememanager.h"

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

namespace
{

// "kvn.themes" 0 asks for controls without the desktop's visual style (light theme only).
bool s_visualStyles = true;

} // namespace

bool CStartupServices::IsHighContrast()
{
    return IsHighContrastOn();
}

bool CStartupServices::IsWindowsAppsDark()
{
    return ::IsWindowsAppsDark();
}

void CStartupServices::InitDarkModeApi(bool allow)
{
    ::InitDarkModeApi(allow);
}

void CStartupServices::DisableVisualStyles()
{
    s_visualStyles = false;
}

// The dark popup frame is drawn by the program's style whenever g_MenuDarkFrame is on.
void CStartupServices::RegisterDarkMenuClass() {}

void CStartupServices::RegisterSkinDefault(const QString& name, ColorRef colour)
{
    GetSkin().RegisterSkinDefault(QString(), name, colour);
}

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

void CStartupServices::StartScriptEngine()
{
    if (!::StartScriptEngine())
        return;
    InstallScriptUserInterface();
    InstallScriptEscapeProbe();
}

void CStartupServices::StopScriptEngine()
{
    RemoveScriptUserInterface();
    ::StopScriptEngine();
}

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
    // The theme goes on before the first window exists; following the desktop's colour scheme
    // afterwards is what "same as the desktop" asks for.
    CThemeManager& theme = CThemeManager::Instance();
    theme.Install(s_visualStyles);
    theme.FollowDesktop(!g_HighContrast && ReadPreference(QStringLiteral("kvn.darkmode")) == 0);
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
