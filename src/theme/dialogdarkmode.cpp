#include "theme/dialogdarkmode.h"

#include "theme/darkmode.h"
#include "theme/thememanager.h"

CDialogDarkMode::CDialogDarkMode(QWidget* parent)
    : QDialog(parent)
{}

CDialogDarkModeResizable::CDialogDarkModeResizable(QWidget* parent)
    : QDialog(parent)
{
    setProperty("kvnButtonLook", QStringLiteral("flat"));
    UpdateGrip();
    // Not on the change of style itself: the grip is a widget, and widgets must not come or go
    // while the application re-polishes all of them.
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, &CDialogDarkModeResizable::UpdateGrip);
}

void CDialogDarkModeResizable::UpdateGrip()
{
    setSizeGripEnabled(!IsDarkModeOn());
}
