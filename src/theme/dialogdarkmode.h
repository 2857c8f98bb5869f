#pragma once

#include <QDialog>

/// Base of the program's fixed-size dialogs. The application palette and the program's style give
/// the dialog and every control in it the light or the dark look (dark push buttons are skinned
/// buttons), also when dark mode is switched while the dialog is open; derived dialogs add no
/// colours of their own. The title bar and the border are the window manager's. UI thread only.
class CDialogDarkMode : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDarkMode(QWidget* parent = nullptr);
};

/// Base of the program's resizable dialogs: as CDialogDarkMode, with a size grip in the light
/// theme only, and in the dark theme push buttons of the flat dark look (a face without border).
/// A window that themes its children itself switches `themeChildren` off (its push buttons still
/// get the dark look). UI thread only.
class CDialogDarkModeResizable : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDarkModeResizable(QWidget* parent = nullptr);

    void SetThemeChildren(bool on) { m_themeChildren = on; }
    bool ThemeChildren() const { return m_themeChildren; }

private:
    void UpdateGrip();

    bool m_themeChildren = true;
};
