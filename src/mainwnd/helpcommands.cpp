// Help topics and the preferences command of the main window.
#include "mainwnd/korvanedlg.h"

#include "app/preferences.h"
#include "app/processglobals.h"
#include "app/ui/griddialogquestions.h"
#include "app/ui/helppages.h"
#include "controls/htmlcolors.h"
#include "dialogs/modalguard.h"
#include "dialogs/zoom.h"
#include "engine/renameinterfaces.h"
#include "mainwnd/commandids.h"
#include "mainwnd/controlids.h"
#include "mainwnd/windowlogo.h"
#include "mainwnd/windowtr.h"
#include "session/helpcommands.h"
#include "theme/darkmode.h"
#include "theme/thememanager.h"

namespace
{

using MainWindow::Tr;

} // namespace

// Connects the window's help and preferences commands to the code that carries them out. Each
// command handler builds a CHelpCommands for that one call and passes the window as both
// arguments, so no such object outlives the command. Most other methods are thin: they forward to
// global functions, run the preferences dialog, read or switch the theme, or refresh the logo.
// AddTagHelpLinks does more, building a hint line with links for the zoom dialog.
Result<> CKorvaneDlg::OpenHelpPage(const QString& topic)
{
    return ::OpenHelpPage(topic);
}

quint32 CKorvaneDlg::ReadPreference(const QString& name) const
{
    // The leading :: is needed: without it the name finds this member first and the call would
    // recurse without end.
    return ::ReadPreference(name);
}

bool CKorvaneDlg::RunPreferencesDialog()
{
    CGridDialogQuestions dialog(this);
    return RunDialog(dialog) == QDialog::Accepted;
}

ThemeState CKorvaneDlg::Theme() const
{
    ThemeState theme;
    theme.highContrast = g_HighContrast;
    theme.installed = CThemeManager::Instance().IsInstalled();
    theme.darkOn = IsDarkModeOn();
    return theme;
}

bool CKorvaneDlg::DesktopPrefersDark() const
{
    return IsWindowsAppsDark();
}

void CKorvaneDlg::SwitchTheme(bool followDesktop, bool dark)
{
    CThemeManager& theme = CThemeManager::Instance();
    theme.FollowDesktop(followDesktop);
    theme.SetDarkMode(dark);
}

void CKorvaneDlg::ApplyLogoSettings()
{
    // Without a logo there is nothing to apply, and the bottom row is not laid out again.
    if (m_logo == nullptr)
        return;
    m_logo->ApplySettings();
    UpdateBottomRow();
}

bool CKorvaneDlg::OpenHelp(const QString& topic)
{
    return CHelpCommands(*this, *this).OpenHelp(topic);
}

void CKorvaneDlg::OnHelpContents()
{
    CHelpCommands(*this, *this).Contents();
}

void CKorvaneDlg::OnHelpRenamingOptions()
{
    CHelpCommands(*this, *this).RenamingOptions();
}

void CKorvaneDlg::OnHelpWindowsProperties()
{
    CHelpCommands(*this, *this).WindowsProperties();
}

void CKorvaneDlg::OnHelpExifProperties()
{
    CHelpCommands(*this, *this).ExifProperties();
}

void CKorvaneDlg::AddTagHelpLinks(CZoom& dialog, int editId)
{
    // For other edits the dialog keeps its hint as it was.
    if (editId != kIdAddInsert && editId != kIdAddPrefix && editId != kIdAddSuffix)
        return;
    // The text after "app:" in each link is the same id that SetHintLinks gets below, so change
    // the two together. The colour is written alike in both font tags, so the one replace for the
    // dark theme recolours both links.
    QString line =
        Tr("添加标签信息：<u><font color=\"0,0,128\"><a href=\"app:ID_HELP_WINDOWSFILEPROPERTIES\">文件属性</a>"
           "</font></u> | <u><font color=\"0,0,128\"><a href=\"app:ID_HELP_EXIFFILEPROPERTIES\">EXIF</a>"
           "</font></u>");
    // The dark theme's text colour in place of the dark blue, which cannot be read on its background.
    if (g_DarkMode)
        line.replace(QStringLiteral("0,0,128"), ColorToHtml(GetDarkColorSet().Ref(DarkColour::Text)));
    dialog.SetHintText(line);
    dialog.SetHintLinks({
        {this, kWmCommand, kCmdHelpWindowsProperties, QStringLiteral("ID_HELP_WINDOWSFILEPROPERTIES")},
        {this, kWmCommand, kCmdHelpExifProperties, QStringLiteral("ID_HELP_EXIFFILEPROPERTIES")},
    });
}

void CKorvaneDlg::OnPreferences()
{
    CHelpCommands(*this, *this).Preferences();
}
