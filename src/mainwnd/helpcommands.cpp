// Help topics and the preferences command of the main window.
#include "mainwnd/korvanedlg.h"

#include "app/preferences.h"
#include "app/ui/griddialogquestions.h"
#include "app/ui/helppages.h"
#include "dialogs/modalguard.h"
#include "engine/renameinterfaces.h"
#include "theme/darkmode.h"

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

void CKorvaneDlg::OnPreferences()
{
    const quint32 darkBefore = ReadPreference(QStringLiteral("kvn.darkmode"));
    const quint32 themesBefore = ReadPreference(QStringLiteral("kvn.themes"));
    CGridDialogQuestions dialog(this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const quint32 dark = ReadPreference(QStringLiteral("kvn.darkmode"));
    const quint32 themes = ReadPreference(QStringLiteral("kvn.themes"));
    // The theme is chosen at start: a choice the running theme does not already follow needs a
    // new start.
    bool restart = themes != themesBefore;
    if (!restart && dark != darkBefore) {
        const bool wantDark = dark == 1 ? true : dark == 2 ? false : IsWindowsAppsDark();
        restart = wantDark != IsDarkModeOn();
    }
    if (restart) {
        const CModalDialogGuard guard;
        ShowAppMessageBox(Tr("请重新启动 Korvane 以应用新主题。"), MessageBoxFlags::kOk);
    }
}
