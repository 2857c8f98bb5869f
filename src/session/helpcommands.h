#pragma once

#include "base/result.h"

#include <QString>

class ISessionScreen;

/// The theme as the preferences command finds it.
struct ThemeState
{
    /// The desktop's high-contrast scheme is on: the program's themes stand aside.
    bool highContrast = false;
    /// The program's themes are there to switch between.
    bool installed = true;
    /// The dark theme shows now.
    bool darkOn = false;
    /// The desktop asks applications for dark (only asked for when the choice is to follow it).
    bool desktopDark = false;
};

/// What the preferences the user chose do to the theme.
struct ThemeChange
{
    /// Only a new start shows the choice: the user is asked for one.
    bool restart = false;
    /// The theme switches now, following the desktop or not, to dark or light.
    bool switchNow = false;
    bool followDesktop = false;
    bool dark = false;

    bool operator==(const ThemeChange&) const = default;
};

/// What the help and preferences commands need of a window besides its screen: the help pages, the
/// preferences dialog and store, and the theme. UI thread only.
class IHelpView
{
public:
    virtual ~IHelpView() = default;

    /// Opens the help page `topic` ("::/index.htm"); the reason when it could not.
    virtual Result<> OpenHelpPage(const QString& topic) = 0;
    /// The stored value of the preference `name`.
    virtual quint32 ReadPreference(const QString& name) const = 0;
    /// The preferences dialog, modal; false when it was cancelled.
    virtual bool RunPreferencesDialog() = 0;
    /// The theme now; its desktopDark is left false (DesktopPrefersDark answers it).
    virtual ThemeState Theme() const = 0;
    /// Whether the desktop asks applications for dark; may wait for the desktop's settings service.
    virtual bool DesktopPrefersDark() const = 0;
    /// Switches the theme now: whether it follows the desktop from now on, dark or light.
    virtual void SwitchTheme(bool followDesktop, bool dark) = 0;
    /// Shows the logo the preferences ask for.
    virtual void ApplyLogoSettings() = 0;
};

/// The Help menu's pages and the Preferences command: a page that cannot be opened is reported,
/// and preferences that change the theme switch it at once or ask for a new start. UI thread only.
class CHelpCommands
{
public:
    CHelpCommands(ISessionScreen& screen, IHelpView& view);

    /// Opens the help page `topic`; false, after a warning that says why, when it could not.
    bool OpenHelp(const QString& topic);
    void Contents();
    void RenamingOptions();
    void WindowsProperties();
    void ExifProperties();

    /// Runs the preferences dialog; on OK the theme and the logo follow what was chosen.
    void Preferences();
    /// What the dark-mode preference (0 follow the desktop, 1 dark, 2 light) and the themes
    /// preference changing from the `before` values to the others do to `theme`.
    static ThemeChange ThemeAfterPreferences(quint32 darkBefore, quint32 themesBefore, quint32 dark, quint32 themes,
                                             const ThemeState& theme);

    static constexpr char kDarkModePreference[] = "kvn.darkmode";
    static constexpr char kThemesPreference[] = "kvn.themes";

private:
    ISessionScreen& m_screen;
    IHelpView& m_view;
};
