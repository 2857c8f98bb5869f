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
#include "session/helpcommands.h"
#include "theme/darkmode.h"
#include "theme/thememanager.h"

#include <QCoreApplication>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}

} // namespace

/// The window as the help and preferences commands see it.
class CKorvaneDlg::HelpView final : public QObject, public IHelpView
{
public:
    explicit HelpView(CKorvaneDlg& dlg)
        : QObject(&dlg)
        , m_dlg(dlg)
        , m_commands(*this)
    {}
    CHelpCommands& Commands() { return m_commands; }

    Result<> OpenHelpPage(const QString& topic) override { return ::OpenHelpPage(topic); }
    int ShowMessage(const QString& text, unsigned flags) override
    {
        const CModalDialogGuard guard;
        return m_dlg.ShowAppMessageBox(text, flags);
    }
    quint32 ReadPreference(const QString& name) const override { return ::ReadPreference(name); }
    bool RunPreferencesDialog() override
    {
        CGridDialogQuestions dialog(&m_dlg);
        return m_dlg.RunDialog(dialog) == QDialog::Accepted;
    }
    ThemeState Theme() const override
    {
        ThemeState theme;
        theme.highContrast = g_HighContrast;
        theme.installed = CThemeManager::Instance().IsInstalled();
        theme.darkOn = IsDarkModeOn();
        return theme;
    }
    bool DesktopPrefersDark() const override { return IsWindowsAppsDark(); }
    void SwitchTheme(bool followDesktop, bool dark) override
    {
        CThemeManager& theme = CThemeManager::Instance();
        theme.FollowDesktop(followDesktop);
        theme.SetDarkMode(dark);
    }
    void ApplyLogoSettings() override { m_dlg.ApplyLogoSettings(true); }

private:
    CKorvaneDlg& m_dlg;
    CHelpCommands m_commands;
};

CHelpCommands& CKorvaneDlg::Help()
{
    if (m_help == nullptr)
        m_help = new HelpView(*this);
    return m_help->Commands();
}

bool CKorvaneDlg::OpenHelp(const QString& topic)
{
    return Help().OpenHelp(topic);
}

void CKorvaneDlg::OnHelpContents()
{
    Help().Contents();
}

void CKorvaneDlg::OnHelpRenamingOptions()
{
    Help().RenamingOptions();
}

void CKorvaneDlg::OnHelpWindowsProperties()
{
    Help().WindowsProperties();
}

void CKorvaneDlg::OnHelpExifProperties()
{
    Help().ExifProperties();
}

void CKorvaneDlg::AddTagHelpLinks(CZoom& dialog, int editId)
{
    if (editId != kIdAddInsert && editId != kIdAddPrefix && editId != kIdAddSuffix)
        return;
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
    Help().Preferences();
}
