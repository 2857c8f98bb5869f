// The help and preferences commands over a recording window and screen: the pages the help commands open, a
// page that cannot be opened, and what the preferences do to the theme.
#include "session/helpcommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renameinterfaces.h"
#include "support/recordingscreen.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <functional>

namespace
{

/// A window's own part for the commands: help pages, preferences and a theme, all recorded.
class FakeHelpView : public IHelpView
{
public:
    // Holds only topics that really opened, in the order asked for; a refused topic is left out.
    QStringList pages;
    QStringList missingPages;
    // A name not stored here reads as 0, because value() gives a default-built number.
    QHash<QString, quint32> preferences;
    /// What the preferences dialog stores before it is closed with OK; none: it is cancelled.
    std::function<void()> choose;
    // Tests set this freely, but commands get desktopDark only through DesktopPrefersDark(), since
    // Theme() blanks it.
    ThemeState theme;
    int desktopAsked = 0;
    // Each pair is (followDesktop, dark), in the order SwitchTheme() receives them.
    QList<std::pair<bool, bool>> switches;
    int logos = 0;

    Result<> OpenHelpPage(const QString& topic) override
    {
        // The refusal comes before the page is recorded, and its text is what the test later
        // expects on the screen.
        if (missingPages.contains(topic))
            return Result<>::Fail(QStringLiteral("no page ") + topic, topic);
        pages << topic;
        return {};
    }
    quint32 ReadPreference(const QString& name) const override { return preferences.value(name); }
    bool RunPreferencesDialog() override
    {
        // Returning before anything is stored makes an unset `choose` act as Cancel: the
        // preferences stay as they were.
        if (!choose)
            return false;
        choose();
        return true;
    }
    ThemeState Theme() const override
    {
        // The copy always says the desktop is light, so a command that relied on it instead of
        // asking the desktop would choose the wrong look and fail the test.
        ThemeState now = theme;
        now.desktopDark = false;
        return now;
    }
    bool DesktopPrefersDark() const override
    {
        // The interface makes this method const, so the count is written through a cast; that is
        // allowed because the tests' view objects are not const themselves.
        ++const_cast<FakeHelpView*>(this)->desktopAsked;
        return theme.desktopDark;
    }
    void SwitchTheme(bool followDesktop, bool dark) override { switches.append({followDesktop, dark}); }
    void ApplyLogoSettings() override { ++logos; }
};

const QString kDark = QString::fromLatin1(CHelpCommands::kDarkModePreference);
const QString kThemes = QString::fromLatin1(CHelpCommands::kThemesPreference);

} // namespace

TEST(HelpCommandsTest, EachCommandOpensItsPageAndAPageThatCannotBeOpenedIsReported)
{
    RecordingScreen screen;
    FakeHelpView view;
    CHelpCommands commands(screen, view);
    commands.Contents();
    commands.RenamingOptions();
    commands.WindowsProperties();
    commands.ExifProperties();
    EXPECT_EQ(view.pages, (QStringList{"::/index.htm", "::/allrenamingoptions.htm", "::/windowsfileproperties.htm",
                                       "::/exifeproperties.htm"}));
    EXPECT_TRUE(screen.messages.isEmpty());
    EXPECT_TRUE(commands.OpenHelp(QStringLiteral("::/index.htm")));

    view.missingPages << QStringLiteral("::/nosuchpage.htm");
    EXPECT_FALSE(commands.OpenHelp(QStringLiteral("::/nosuchpage.htm")));
    EXPECT_EQ(screen.messages, QStringList{QStringLiteral("no page ::/nosuchpage.htm")});
    EXPECT_EQ(screen.messageFlags, QList<unsigned>{RenameBox::kIconWarning});
}

TEST(HelpCommandsTest, TheChosenThemeSwitchesAtOnceOrAsksForANewStart)
{
    ThemeState themed;
    ThemeState contrast;
    contrast.highContrast = true;
    ThemeState bare;
    bare.installed = false;
    ThemeState desktopDark;
    desktopDark.desktopDark = true;
    // darkOn is the look shown now, which under high contrast can differ from the stored
    // preference.
    ThemeState darkContrast = contrast;
    darkContrast.darkOn = true;
    struct Case
    {
        const char* what;
        // The two stored values before the dialog, then the two after it. For the dark preference
        // 0 follows the desktop, 1 is dark and 2 is light.
        quint32 darkBefore, themesBefore, dark, themes;
        ThemeState theme;
        ThemeChange expected;
    };
    // The expected flags read: new start needed, switch now, follow the desktop, dark. High
    // contrast compares the shown look with the chosen one: going from 2 to 1 needs a new start
    // while darkOn is false, but nothing when darkOn is already true.
    const Case cases[] = {
        {"nothing changed", 0, 0, 0, 0, themed, {}},
        {"another control style needs a new start", 0, 0, 0, 1, themed, {true, false, false, false}},
        {"dark switches at once", 0, 0, 1, 0, themed, {false, true, false, true}},
        {"light switches at once", 1, 0, 2, 0, themed, {false, true, false, false}},
        {"following a dark desktop", 2, 0, 0, 0, desktopDark, {false, true, true, true}},
        {"following a light desktop", 1, 0, 0, 0, themed, {false, true, true, false}},
        {"dark and a new style", 0, 0, 1, 1, themed, {true, true, false, true}},
        {"high contrast: a new start when the look would change", 2, 0, 1, 0, contrast, {true, false, false, false}},
        {"high contrast: no new start when it would not", 1, 0, 2, 0, contrast, {false, false, false, false}},
        {"high contrast shown dark, dark chosen", 2, 0, 1, 0, darkContrast, {false, false, false, false}},
        {"no themes installed", 2, 0, 1, 0, bare, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The decision depends on its arguments alone, so no window or screen is needed here.
        EXPECT_EQ(CHelpCommands::ThemeAfterPreferences(c.darkBefore, c.themesBefore, c.dark, c.themes, c.theme),
                  c.expected);
    }
}

TEST(HelpCommandsTest, PreferencesSwitchTheThemeOrAskForANewStartOnlyAfterOk)
{
    RecordingScreen screen;
    FakeHelpView view;
    CHelpCommands commands(screen, view);
    // Starts from light (2) and style 0, so each later choice below is a change from a known
    // state.
    view.preferences = {{kDark, 2}, {kThemes, 0}};

    // Cancelled: nothing follows.
    commands.Preferences();
    EXPECT_TRUE(view.switches.isEmpty());
    EXPECT_EQ(view.logos, 0);

    // The desktop is asked only for the choice to follow it.
    view.theme.desktopDark = true;
    // Going from 2 to 1 names a look outright, so the switch is (false, true) and the desktop's
    // own setting plays no part.
    view.choose = [&view] { view.preferences[kDark] = 1; };
    commands.Preferences();
    EXPECT_EQ(view.desktopAsked, 0);
    // Going from 1 to 0 follows the desktop: it is asked once, and its dark answer becomes the
    // second value of (true, true).
    view.choose = [&view] { view.preferences[kDark] = 0; };
    commands.Preferences();
    EXPECT_EQ(view.desktopAsked, 1);
    EXPECT_EQ(view.switches, (QList<std::pair<bool, bool>>{{false, true}, {true, true}}));
    EXPECT_TRUE(screen.messages.isEmpty());
    EXPECT_EQ(view.logos, 2) << "the logo follows every OK";

    // Only the style changes, from 0 to 1, while dark stays at 0; this asks for a new start and
    // adds no third switch.
    view.choose = [&view] { view.preferences[kThemes] = 1; };
    commands.Preferences();
    EXPECT_EQ(view.switches.size(), 2);
    EXPECT_EQ(screen.messages, QStringList{QStringLiteral("请重新启动 Korvane 以应用新主题。")});
    EXPECT_EQ(screen.messageFlags, QList<unsigned>{MessageBoxFlags::kOk});
    EXPECT_EQ(view.logos, 3);
}
