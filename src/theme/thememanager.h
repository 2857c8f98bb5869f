#pragma once

#include <QObject>
#include <QPalette>

class QDBusVariant;

/// Sets the process-wide display values that menus, captions, lists and check boxes read for the
/// light (`dark` false) or the dark theme. The high-contrast run keeps the desktop's values and
/// is not touched here.
void ApplyThemeGlobals(bool dark);

/// The one place that puts the theme on the application: the skin and the dark colour set drive
/// the application palette and the program's style, and a switch of dark mode at run time
/// repaints every open window. UI thread only.
class CThemeManager : public QObject
{
    Q_OBJECT

public:
    static CThemeManager& Instance();

    /// The desktop's palette as it was before the theme was first installed.
    QPalette DesktopPalette();
    /// Installs the program's style and the palette of the current dark-mode flag. With
    /// `visualStyles` false the light theme draws its controls in the plain classic look.
    void Install(bool visualStyles = true);
    /// Takes `palette` as the desktop's from now on (it changed while the program runs) and puts
    /// the theme on again when it is installed.
    void SetDesktopPalette(const QPalette& palette);
    /// Whether Install ran.
    bool IsInstalled() const { return m_installed; }
    /// Turns dark mode on or off while the program runs: the display values, the palette and the
    /// style change and every open window repaints. Nothing when high contrast is on.
    void SetDarkMode(bool on);
    /// While on, a change of the desktop's colour scheme switches dark mode (the preference
    /// "kvn.darkmode" 0: follow the desktop).
    void FollowDesktop(bool on);

signals:
    /// Dark mode was switched at run time; every window has been given the new palette.
    void ThemeChanged(bool dark);

private slots:
    void OnSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    CThemeManager() = default;
    void CaptureDesktopPalette();
    void ApplyStyleAndPalette();

    QPalette m_desktopPalette;
    bool m_captured = false;
    bool m_installed = false;
    bool m_visualStyles = true;
    bool m_following = false;
};
