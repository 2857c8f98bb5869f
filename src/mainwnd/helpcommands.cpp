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

bool CKorvaneDlg::OpenHelp(const QString& topic)
{
    const Result<> opened = OpenHelpPage(topic);
    if (!opened) {
        const CModalDialogGuard guard;
        ShowAppMessageBox(opened.Message(), RenameBox::kIconWarning);
    }
    return opened.Ok();
}

void CKorvaneDlg::OnHelpContents()
{
    OpenHelp(QString::fromLatin1(kHelpContentsTopic));
}

void CKorvaneDlg::OnHelpRenamingOptions()
{
    OpenHelp(QStringLiteral("::/allrenamingoptions.htm"));
}

void CKorvaneDlg::OnHelpWindowsProperties()
{
    OpenHelp(QStringLiteral("::/windowsfileproperties.htm"));
}

void CKorvaneDlg::OnHelpExifProperties()
{
    OpenHelp(QStringLiteral("::/exifeproperties.htm"));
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
    const quint32 darkBefore = ReadPreference(QStringLiteral("kvn.darkmode"));
    const quint32 themesBefore = ReadPreference(QStringLiteral("kvn.themes"));
    CGridDialogQuestions dialog(this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const quint32 dark = ReadPreference(QStringLiteral("kvn.darkmode"));
    const quint32 themes = ReadPreference(QStringLiteral("kvn.themes"));
    // Dark mode switches while the program runs; the control style of the light theme is chosen
    // at start and needs a new start.
    bool restart = themes != themesBefore;
    if (dark != darkBefore) {
        const bool wantDark = dark == 1 ? true : dark == 2 ? false : IsWindowsAppsDark();
        CThemeManager& theme = CThemeManager::Instance();
        if (g_HighContrast || !theme.IsInstalled()) {
            restart = restart || wantDark != IsDarkModeOn();
        } else {
            theme.FollowDesktop(dark == 0);
            theme.SetDarkMode(wantDark);
        }
    }
    if (restart) {
        const CModalDialogGuard guard;
        ShowAppMessageBox(Tr("请重新启动 Korvane 以应用新主题。"), MessageBoxFlags::kOk);
    }
    // The logo preferences may have changed.
    ApplyLogoSettings(true);
}
