/*
 * Opens help pages and applies what the preferences dialog changed, working through the view for
 * pages, settings and theme and through the screen for messages. The menu pages share one opening
 * path that reports failures. For preferences, the stored values before and after the dialog are
 * compared by a static function without side effects, and its answer decides whether to switch the
 * theme, ask for a restart, or both.
 */
#include "session/helpcommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renameinterfaces.h"
#include "session/sessionscreen.h"
#include "session/sessiontr.h"

using Session::Tr;

CHelpCommands::CHelpCommands(ISessionScreen& screen, IHelpView& view)
    : m_screen(screen)
    , m_view(view)
{}

bool CHelpCommands::OpenHelp(const QString& topic)
{
    const Result<> opened = m_view.OpenHelpPage(topic);
    if (!opened)
        m_screen.ShowMessage(opened.Message(), RenameBox::kIconWarning);
    return opened.Ok();
}

void CHelpCommands::Contents()
{
    OpenHelp(QStringLiteral("::/index.htm"));
}

void CHelpCommands::RenamingOptions()
{
    OpenHelp(QStringLiteral("::/allrenamingoptions.htm"));
}

void CHelpCommands::WindowsProperties()
{
    OpenHelp(QStringLiteral("::/windowsfileproperties.htm"));
}

void CHelpCommands::ExifProperties()
{
    OpenHelp(QStringLiteral("::/exifeproperties.htm"));
}

ThemeChange CHelpCommands::ThemeAfterPreferences(quint32 darkBefore, quint32 themesBefore, quint32 dark, quint32 themes,
                                                 const ThemeState& theme)
{
    // Dark mode switches while the program runs; the control style of the light theme is chosen
    // at start and needs a new start.
    ThemeChange change;
    change.restart = themes != themesBefore;
    // An unchanged dark-mode choice ends here, but a restart asked for by the themes preference is
    // kept.
    if (dark == darkBefore)
        return change;
    const bool wantDark = dark == 1 ? true : dark == 2 ? false : theme.desktopDark;
    // No switch is possible here, so a restart is asked for only if the wanted look differs from
    // the present one: going from 0 to 1 with darkOn false asks for it, with darkOn true it does
    // not.
    if (theme.highContrast || !theme.installed) {
        change.restart = change.restart || wantDark != theme.darkOn;
        return change;
    }
    change.switchNow = true;
    change.followDesktop = dark == 0;
    change.dark = wantDark;
    return change;
}

void CHelpCommands::Preferences()
{
    const QString darkKey = QString::fromLatin1(kDarkModePreference);
    const QString themesKey = QString::fromLatin1(kThemesPreference);
    // Both old values must be read before the dialog runs, since they are compared with what is
    // stored after it.
    const quint32 darkBefore = m_view.ReadPreference(darkKey);
    const quint32 themesBefore = m_view.ReadPreference(themesKey);
    if (!m_view.RunPreferencesDialog())
        return;
    const quint32 dark = m_view.ReadPreference(darkKey);
    // The desktop is asked only when its choice matters: the answer may wait for its settings service.
    ThemeState theme;
    // With the choice unchanged the default state is enough: ThemeAfterPreferences returns before
    // it looks at the theme.
    if (dark != darkBefore) {
        theme = m_view.Theme();
        theme.desktopDark = dark == 0 && m_view.DesktopPrefersDark();
    }
    const ThemeChange change =
        ThemeAfterPreferences(darkBefore, themesBefore, dark, m_view.ReadPreference(themesKey), theme);
    // Both steps can apply: when both preferences changed and the theme can switch, dark or light
    // changes now and the restart message follows.
    if (change.switchNow)
        m_view.SwitchTheme(change.followDesktop, change.dark);
    if (change.restart)
        m_screen.ShowMessage(Tr("请重新启动 Korvane 以应用新主题。"), MessageBoxFlags::kOk);
    // The logo preferences may have changed.
    m_view.ApplyLogoSettings();
}
