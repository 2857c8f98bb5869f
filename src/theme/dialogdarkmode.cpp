#include "theme/dialogdarkmode.h"

#include "theme/darkmode.h"

#include <QEvent>

CDialogDarkMode::CDialogDarkMode(QWidget* parent)
    : QDialog(parent)
{}

CDialogDarkModeResizable::CDialogDarkModeResizable(QWidget* parent)
    : QDialog(parent)
{
    setProperty("kvnButtonLook", QStringLiteral("flat"));
    UpdateGrip();
}

void CDialogDarkModeResizable::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A switch of dark mode reaches every window as a change of style.
    if (event->type() == QEvent::StyleChange)
        UpdateGrip();
}

void CDialogDarkModeResizable::UpdateGrip()
{
    setSizeGripEnabled(!IsDarkModeOn());
}
