/*
 * Drives whole starts of the application object against recorded service calls, then checks the
 * step trace, the exit code, the process-wide globals and the stored settings. Most tests go
 * through one helper that resets the globals, runs InitInstance and then ExitInstance, so
 * preferences and service answers have to be set before it is called. The recorded calls pile up
 * over the starts of one test, and tests that compare starts empty them in between. The tests
 * outside the fixture check font choice, elapsed time and dark presets by calling those functions
 * directly.
 */
#include "program/korvaneapp.h"
#include "program/processobjects.h"

#include "app/counters.h"
#include "app/displayhelpers.h"
#include "app/processglobals.h"
#include "app/settingsfixture.h"
#include "app/syregkey.h"
#include "app/ui/appmessagebox.h"
#include "theme/skin.h"
#include "theme/themecolours.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace
{

/// Start-up calls that answer as configured and note what was asked of them.
class FakeServices : public CStartupServices
{
public:
    // This call and the other plain queries leave no note in `calls`, so the list holds only
    // actions with an effect.
    int ForwardToRunningInstance() override { return forwardResult; }
    void PreloadDesktopAppearance() override {}
    bool IsHighContrast() override { return highContrast; }
    bool IsWindowsAppsDark() override { return systemDark; }
    void InitDarkModeApi(bool) override { calls.append(QStringLiteral("InitDarkModeApi")); }
    void DisableVisualStyles() override { calls.append(QStringLiteral("DisableVisualStyles")); }
    void RegisterDarkMenuClass() override { calls.append(QStringLiteral("RegisterDarkMenuClass")); }
    void RegisterSkinDefault(const QString& name, ColorRef colour) override
    {
        // The colour is noted as lower-case hex without a prefix: 0xABCDEF for BackgroundColor1
        // would end in "BackgroundColor1=abcdef".
        calls.append(name + u'=' + QString::number(colour, 16));
    }
    // A value that none of the palettes checked here contains, so a skin default carrying it must
    // have come from this call.
    ColorRef ButtonFaceColour() override { return 0xABCDEF; }
    int ScreenDpi() override { return dpi; }
    void StartScriptEngine() override { calls.append(QStringLiteral("StartScriptEngine")); }
    void StopScriptEngine() override { calls.append(QStringLiteral("StopScriptEngine")); }
    bool IsFontInstalled(const QString& face) override
    {
        return face == QStringLiteral("Noto Sans") || face == QStringLiteral("DejaVu Sans");
    }
    MessageFontInfo MessageFont() override { return {QStringLiteral("DejaVu Sans"), 9}; }
    // Returns at once without a window, so a start runs straight through to its closing steps.
    int RunMainDialog() override
    {
        calls.append(QStringLiteral("RunMainDialog"));
        return 0;
    }
    void LoadFavourite(const QString& path) override { calls.append(QStringLiteral("LoadFavourite ") + path); }
    void ReportSettingsProblem(const QString& message) override { calls.append(QStringLiteral("Problem ") + message); }
    void ShowAppMessageBox(const QString& text) override { calls.append(QStringLiteral("Message ") + text); }

    // 1 lets the start go on; 0 ends it early with exit code 1, unless the preference for several
    // copies is set.
    int forwardResult = 1;
    bool highContrast = false;
    bool systemDark = false;
    int dpi = 96;
    // Nothing in the fixture empties this list, so after two starts it holds the calls of both.
    QStringList calls;
};

// Resets the process globals before and after each test, because a start leaves its dark mode,
// colours and scale in them.
class StartUpTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ResetProcessGlobals();
    }
    void TearDown() override
    {
        ResetProcessGlobals();
        SettingsTest::TearDown();
    }

    /// One start of the program: a fresh counter cache, as in a new process.
    int Start(QStringList* trace = nullptr)
    {
        ClearCounterCache();
        // Without this reset a light start that follows a dark one could still read the dark
        // values.
        ResetProcessGlobals();
        CKorvaneApp app(&m_services);
        app.SetTrace(trace);
        // False is the normal answer too: the main dialog has already run inside InitInstance, and
        // no message loop is to follow.
        EXPECT_FALSE(app.InitInstance());
        // Copied out here because the application object ends with this function, while tests look
        // at the font afterwards.
        m_font = app.DialogFont();
        return app.ExitInstance();
    }

    // Writes one value below the settings key, with `section` as the subkey. The assertions leave
    // only this helper when they fail: the test is marked as failed but carries on.
    void StoreDword(const char* section, const char* name, int value)
    {
        CSYRegKey key;
        ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + u'\\' + QLatin1String(section)), kRegSuccess);
        ASSERT_EQ(key.WriteDword(QLatin1String(name), value), kRegSuccess);
    }

    FakeServices m_services;
    DialogFontChoice m_font;
};

} // namespace

// The trace is compared whole, so a step added or moved in the program must be changed here as
// well. Parts of the order matter to other tests: forwarding comes before CountLaunch, so a copy
// that ends early is not counted; high contrast is known before dark mode is decided; the profile
// is loaded before the dialog font is chosen from it.
TEST_F(StartUpTest, TheStepsRunInTheirOrderAndTheRunEndsWithExitCodeZero)
{
    QStringList trace;
    EXPECT_EQ(Start(&trace), 0);
    const QStringList expected = {
        QStringLiteral("InitCommonControls"),
        QStringLiteral("SetApplicationName"),
        QStringLiteral("ForwardToRunningInstance"),
        QStringLiteral("LoadToolkitTranslations"),
        QStringLiteral("CountLaunch"),
        QStringLiteral("CreateInstallerMutexes"),
        QStringLiteral("CheckHighContrast"),
        QStringLiteral("StartGraphicsLibrary"),
        QStringLiteral("DecideDarkMode"),
        QStringLiteral("ReadThemesPreference"),
        QStringLiteral("ApplyTheme"),
        QStringLiteral("DisableWindowGhosting"),
        QStringLiteral("CreateShellManager"),
        QStringLiteral("ReadScreenDpi"),
        QStringLiteral("StartScriptEngine"),
        QStringLiteral("RegisterEditorComponent"),
        QStringLiteral("InstallFontManager"),
        QStringLiteral("LoadProfileSettings"),
        QStringLiteral("ChooseDialogFont"),
        QStringLiteral("SetColourPalette"),
        QStringLiteral("RunMainDialog"),
        QStringLiteral("StopScriptEngine"),
        QStringLiteral("SaveProfileSettings"),
        QStringLiteral("CloseInstallerMutexes"),
        QStringLiteral("ReleaseEditorComponent"),
        QStringLiteral("StopGraphicsLibrary"),
    };
    EXPECT_EQ(trace, expected);
    // A light start with default preferences touches no dark mode call, registers no skin default
    // and leaves the visual styles on.
    EXPECT_EQ(m_services.calls, QStringList({QStringLiteral("StartScriptEngine"), QStringLiteral("RunMainDialog"),
                                             QStringLiteral("StopScriptEngine")}));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Korvane"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Ostrel Software"));
}

// Builds the application by hand instead of using the helper, since the buttons have to be made
// between InitInstance and ExitInstance, while the catalogue is installed. The English check at
// the top also needs the catalogue of any earlier start in this process to be gone again.
TEST_F(StartUpTest, StandardButtonsSpeakTheInterfaceLanguage)
{
    // The toolkit's buttons read English until the start-up installs its catalogue.
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Yes).button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
    ClearCounterCache();
    CKorvaneApp app(&m_services);
    EXPECT_FALSE(app.InitInstance());
    const QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // A message box creates its buttons by another route than a bare button box, so it is checked
    // separately.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    app.ExitInstance();
}

TEST_F(StartUpTest, EveryStartThatGoesOnIsCounted)
{
    Start();
    Start();
    Start();
    // Drops the cached number, so that the count read next comes from the settings and shows that
    // each start stored its own.
    ClearCounterCache();
    EXPECT_EQ(GetLaunchCount(), 3u);
}

TEST_F(StartUpTest, ASecondCopyEndsWithExitCodeOneUnlessMoreCopiesAreAllowed)
{
    m_services.forwardResult = 0;
    QStringList trace;
    EXPECT_EQ(Start(&trace), 1);
    // The third entry is the forwarding step. With the two checks below it shows that the start
    // stopped there, before counting and before the dialog.
    EXPECT_EQ(trace.mid(0, 3).last(), QStringLiteral("ForwardToRunningInstance"));
    EXPECT_FALSE(trace.contains(QStringLiteral("CountLaunch")));
    EXPECT_FALSE(m_services.calls.contains(QStringLiteral("RunMainDialog")));
    ClearCounterCache();
    EXPECT_EQ(GetLaunchCount(), 0u);

    StoreDword("Preferences", "kvn.allow_multi_instance", 1);
    // The dialog runs and the launch is counted this time, yet the exit code stays 1, as
    // forwarding still answers 0.
    EXPECT_EQ(Start(), 1);
    // `calls` was not emptied, but the check above found no RunMainDialog in it, so this one
    // belongs to the second start.
    EXPECT_TRUE(m_services.calls.contains(QStringLiteral("RunMainDialog")));
    ClearCounterCache();
    EXPECT_EQ(GetLaunchCount(), 1u);
}

TEST_F(StartUpTest, DarkModeFollowsThePreferenceTheDesktopAndHighContrast)
{
    // Each row gives the inputs of one start and the outcome. {1, false, true, 1, false, false}
    // asks for dark, but high contrast wins and the run stays light. {1, false, false, 0, true,
    // false} switches themes off in a dark run, and the controls keep their visual styles; only
    // the light row with themes 0 loses them.
    const struct
    {
        // 0 follows the desktop, 1 asks for dark and 2 for light, whatever the desktop says.
        int darkmode;
        bool systemDark;
        bool highContrast;
        int themes;
        bool dark;
        bool plainControls;
    } rows[] = {
        {0, false, false, 1, false, false}, {0, true, false, 1, true, false},  {1, false, false, 1, true, false},
        {2, true, false, 1, false, false},  {1, false, true, 1, false, false}, {2, false, false, 0, false, true},
        {1, false, false, 0, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.darkmode << row.systemDark << row.highContrast << row.themes);
        StoreDword("Preferences", "kvn.darkmode", row.darkmode);
        StoreDword("Preferences", "kvn.themes", row.themes);
        m_services.systemDark = row.systemDark;
        m_services.highContrast = row.highContrast;
        // A dark row leaves InitDarkModeApi in the list, which would fail the light row after it.
        m_services.calls.clear();
        Start();
        EXPECT_EQ(g_DarkMode, row.dark);
        // A dark run with no tone stored takes the custom tone; a light run leaves 0.
        EXPECT_EQ(g_DarkTone, row.dark ? kCustomDarkTone : 0);
        EXPECT_EQ(m_services.calls.contains(QStringLiteral("InitDarkModeApi")), row.dark);
        EXPECT_EQ(m_services.calls.contains(QStringLiteral("DisableVisualStyles")), row.plainControls);
    }
}

// Three starts build on each other: the defaults, then dark by preference, then high contrast with
// the dark preference still stored, which it overrules.
TEST_F(StartUpTest, ThePaletteIsLightDarkOrLeftToHighContrast)
{
    Start();
    EXPECT_EQ(g_MenuBackColour, 0xFFF0EAu);
    EXPECT_EQ(g_CaptionBarBackColour, 0xE5D6CFu);
    EXPECT_EQ(g_ListFolderBackColour, 0xF0F8FFu);
    EXPECT_EQ(g_MenuSelectionColour, 0xC8B8A0u);
    EXPECT_FALSE(g_GridDarkMode);

    StoreDword("Preferences", "kvn.darkmode", 1);
    Start();
    EXPECT_EQ(g_MenuBackColour, 0x313030u);
    EXPECT_EQ(g_CaptionBarBackColour, 0x202020u);
    EXPECT_EQ(g_CaptionBarTextColour, 0xB2B2B2u);
    EXPECT_EQ(g_ListBackColour, 0x202020u);
    EXPECT_EQ(g_ListSelectedBackColour, 0x342C28u);
    EXPECT_TRUE(g_MenuOwnArrows && g_CheckboxDarkDefault && g_GridDarkMode);
    EXPECT_TRUE(m_services.calls.contains(QStringLiteral("RegisterDarkMenuClass")));

    m_services.highContrast = true;
    // Emptied so that the skin defaults found below can only come from the high-contrast start.
    m_services.calls.clear();
    Start();
    EXPECT_FALSE(g_DarkMode);
    // The start sets no menu or caption colours under high contrast, so they still hold the 0 they
    // had after the reset.
    EXPECT_EQ(g_MenuBackColour, 0u);
    EXPECT_EQ(g_CaptionBarBackColour, 0u);
    // The about box takes the button face colour of the desktop, here the 0xABCDEF of the fake
    // services.
    EXPECT_TRUE(m_services.calls.contains(QStringLiteral("aboutdlg.BackgroundColor1=abcdef")));
    EXPECT_TRUE(m_services.calls.contains(QStringLiteral("aboutdlg.BackgroundColorStatic=abcdef")));
}

TEST_F(StartUpTest, ADamagedSettingsFileIsReportedAndTheRunGoesOnWithDefaults)
{
    // The section header "[Counters" lacks its closing bracket. The dark mode line before it is
    // well formed, but the file is given up as a whole, so the run stays light.
    const QByteArray damaged = "[Preferences]\nkvn.darkmode=1\n[Counters\nkvn.num=41\n";
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"), damaged);
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(g_DarkMode);
    EXPECT_TRUE(m_services.calls.contains(QStringLiteral("RunMainDialog")));
    const QStringList problems = m_services.calls.filter(QStringLiteral("Problem "));
    // One report per start, however many settings are read. Being an assertion, it also guards the
    // index below.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(UserSettingsFile()));
    // The file must stay byte for byte as it was, although a start counts its launch and saves its
    // profile.
    EXPECT_EQ(ReadFile(UserSettingsFile()), damaged);
}

// The scale is dpi / 96, while the icon size moves in steps of 8 and is rounded down: 191 dpi
// gives 1.99 and still 24 pixels, and only 192 dpi reaches 32. At 120 dpi the icon keeps its 16
// pixels although the scale is 1.25.
TEST_F(StartUpTest, MenuIconsFollowTheScreenScale)
{
    const struct
    {
        int dpi;
        double scale;
        int icon;
    } rows[] = {{96, 1.0, 16}, {120, 1.25, 16}, {144, 1.5, 24}, {191, 191 / 96.0, 24}, {192, 2.0, 32}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        m_services.dpi = row.dpi;
        Start();
        EXPECT_DOUBLE_EQ(g_DpiScaleX, row.scale);
        EXPECT_EQ(g_DpiScaled, row.dpi != 96);
        EXPECT_EQ(g_MenuIconWidth, row.icon);
        EXPECT_EQ(g_MenuIconHeight, row.icon);
    }
}

// Follows stored values through a whole start: zoom -7 is raised to -3 and size 40 lowered to 20.
// No face is stored, so the message font supplies it.
TEST_F(StartUpTest, TheDialogFontComesFromTheProfile)
{
    StoreDword("Settings", "font_z", -7);
    StoreDword("Settings", "font_s", 40);
    Start();
    EXPECT_EQ(m_font.zoom, -3);
    EXPECT_EQ(m_font.size, 20);
    EXPECT_EQ(m_font.face, QStringLiteral("DejaVu Sans"));
}

TEST(DialogFontTest, StoredValuesAreCheckedAndClamped)
{
    const auto installed = [](const QString& face) {
        return face == QStringLiteral("Noto Sans") || face == QStringLiteral("DejaVu Sans");
    };
    const MessageFontInfo message{QStringLiteral("DejaVu Sans"), 9};
    // Stands for a desktop whose message font could not be read: no face and no size.
    const MessageFontInfo unreadable{QString(), 0};
    // A stored size of 0 or 3 gives way to the message font's 9, and 40 is cut to 20. 65540 ends
    // as 5, not 20: its low 16 bits hold 4, which is below the smallest size. That minimum also
    // lifts a message size of 4 to 5, but an unreadable 0 stays 0. A face that is not installed
    // falls back to the message face, and to an empty name if that is missing too. With the font
    // switched off the face is empty, yet size and zoom are still worked out.
    const struct
    {
        const char* face;
        int use, size, zoom;
        MessageFontInfo message;
        DialogFontChoice expected;
    } rows[] = {
        {"", 1, 0, 0, message, {true, QStringLiteral("DejaVu Sans"), 9, 0}},
        {"Noto Sans", 1, 12, 0, message, {true, QStringLiteral("Noto Sans"), 12, 0}},
        {"Missing Font", 1, 3, 0, message, {true, QStringLiteral("DejaVu Sans"), 9, 0}},
        {"Noto Sans", 0, 0, 9, message, {false, QString(), 9, 5}},
        {"", 1, 3, 0, unreadable, {true, QString(), 0, 0}},
        {"", 1, 40, -7, message, {true, QStringLiteral("DejaVu Sans"), 20, -3}},
        {"", 1, 65540, 0, message, {true, QStringLiteral("DejaVu Sans"), 5, 0}},
        {"", 1, 0, 0, {QStringLiteral("Gone"), 4}, {true, QString(), 5, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.face << row.size << row.zoom);
        const DialogFontChoice choice =
            ChooseDialogFont(QLatin1String(row.face), row.use, row.size, row.zoom, row.message, installed);
        EXPECT_EQ(choice.useFont, row.expected.useFont);
        EXPECT_EQ(choice.face, row.expected.face);
        EXPECT_EQ(choice.size, row.expected.size);
        EXPECT_EQ(choice.zoom, row.expected.zoom);
    }
}

TEST_F(StartUpTest, ARecentFileThatIsGoneIsReportedAndDropped)
{
    const QString existing = WriteFile(QStringLiteral("set.kvn"), "x");
    const QString gone = PathOf(QStringLiteral("gone.kvn"));
    CKorvaneApp app(&m_services);
    // Put in the list first, so that the failed opening has an entry to drop.
    app.RecentFiles().Add(gone);
    EXPECT_TRUE(app.OpenDocumentFile(existing));
    EXPECT_FALSE(app.OpenDocumentFile(gone));
    // No start has run in this test, so these two calls are the whole list: one load for the
    // existing file, one message for the missing one.
    EXPECT_EQ(m_services.calls, QStringList({QStringLiteral("LoadFavourite ") + existing,
                                             QStringLiteral("Message 打开最近使用过的收藏有一个错误")}));
    // An empty first entry shows that the missing file was dropped, and also that opening the
    // existing one added nothing to the list.
    EXPECT_EQ(app.RecentFiles().GetEntry(0), QString());
}

// Uses the application's own services instead of the fake, so InitInstance really blocks in the
// modal window until the timer closes it.
TEST_F(StartUpTest, TheProgramWindowOpensAndClosingItEndsTheRun)
{
    CKorvaneApp app;
    QString title;
    QString objectName;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Ticks that come before the window is up find no modal widget and do nothing; the timer
        // keeps running until one is there. Title and name are read before closing, as the dialog
        // is gone once InitInstance returns.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            objectName = dialog->objectName();
            dialog->close();
        }
    });
    closer.start();
    ClearCounterCache();
    // The number before this start, so the check at the end asks for exactly one more.
    const quint32 launches = GetLaunchCount();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(title, QStringLiteral("Korvane"));
    EXPECT_EQ(objectName, QStringLiteral("102"));
    // The start is counted in the settings file, written once the window had shown.
    ClearCounterCache();
    EXPECT_EQ(GetLaunchCount(), launches + 1);
}

TEST_F(StartUpTest, ProcessObjectsAreBuiltInOrderAndReleasedInReverse)
{
    // Emptied first, so that the ten entries counted below can only come from the objects built
    // here.
    ClearPreferenceTable();
    QStringList trace;
    bool appMadeAfterTables = false;
    {
        // The inner block ends the lifetime of these objects, and their destructor still writes
        // the release lines, so `trace` has to outlive them.
        CProcessObjects objects(
            [&] {
                // The factory runs after its own trace line is written and after the preference
                // table is filled, so an application may read that table while it is constructed.
                appMadeAfterTables = !PreferenceTable.empty() && trace.last() == QStringLiteral("build Application");
                return std::make_unique<CKorvaneApp>(&m_services);
            },
            &trace);
        EXPECT_EQ(PreferenceTable.size(), 10u);
        EXPECT_EQ(g_MenuShellClass, 7);
        // The menus' values that a high-contrast run keeps, and the skin with its defaults.
        EXPECT_EQ(g_MenuIconColumnColour, 0xC5B49Au);
        // Taken from the current palette rather than a fixed number, so the check holds under any
        // desktop colours.
        EXPECT_EQ(g_MenuBackColour,
                  LightenColor(RefFromColor(QGuiApplication::palette().color(QPalette::Window)), 0.3));
        EXPECT_EQ(LookupSkinValue(QStringLiteral("BackgroundColorStatic"), QStringLiteral("aboutdlg")), 0xF7F7F7u);
        EXPECT_EQ(objects.App().ExitCode(), 0);
    }
    EXPECT_TRUE(appMadeAfterTables);
    EXPECT_TRUE(PreferenceTable.empty());
    EXPECT_EQ(LookupSkinValue(QStringLiteral("BackgroundColorStatic"), QStringLiteral("aboutdlg")), 0u);
    // 27 objects, each with one build and one release line. It is an assertion because the fixed
    // indexes below would run past a shorter trace.
    ASSERT_EQ(trace.size(), 54);
    EXPECT_EQ(trace.first(), QStringLiteral("build Base64Alphabet"));
    EXPECT_EQ(trace[2], QStringLiteral("build DarkColourPresets"));
    EXPECT_EQ(trace[3], QStringLiteral("build PreferenceTable"));
    EXPECT_EQ(trace[26], QStringLiteral("build CaptionBarColours"));
    // Entry i is mirrored at 53 - i: entry 0 builds Base64Alphabet and entry 53 releases it, while
    // 26 and 27 are the last build and the first release.
    for (int i = 0; i < 27; ++i) {
        QString built = trace[i];
        EXPECT_EQ(trace[53 - i], built.replace(QStringLiteral("build "), QStringLiteral("release ")));
    }
}

// Parts of a millisecond are cut off, not rounded: 999,999,999 ns reads 999ms, not 1s. Seconds are
// not carried into minutes, so 61,001 ms reads 61s 1ms, without padding.
TEST(ElapsedTimeTest, SecondsAndTheMillisecondsLeftOver)
{
    using namespace std::chrono_literals;
    struct Row
    {
        std::chrono::nanoseconds elapsed;
        const char* text;
    };
    const Row rows[] = {
        {0ns, "\nElapsed time: 0s 0ms"},
        {999'999'999ns, "\nElapsed time: 0s 999ms"},
        {1500ms, "\nElapsed time: 1s 500ms"},
        {61'001ms, "\nElapsed time: 61s 1ms"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ElapsedTimeText(row.elapsed), QString::fromLatin1(row.text));

    // Shown in the program's box, measured from when the process-wide objects were built.
    QStringList shown;
    AppMessageBox::Install([&](const QString& text, unsigned) {
        shown << text;
        return AppMessageBox::kIdOk;
    });
    const qint64 savedStart = g_StartTimeNs;
    // Moves the recorded start five seconds back on the steady clock, in nanoseconds like the
    // global itself. The milliseconds depend on how fast the test runs, so only the seconds are
    // compared later.
    g_StartTimeNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>((std::chrono::steady_clock::now() - 5s).time_since_epoch())
            .count();
    ShowElapsedTimeText();
    g_StartTimeNs = savedStart;
    // The installed handler refers to the local `shown`, so it is taken out before that list goes
    // away.
    AppMessageBox::Install({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("\nElapsed time: 5s "))) << shown.first().toStdString();
}

TEST(DarkPresetTest, UnknownTonesGiveTheNeutralPreset)
{
    // 99 is no known tone and falls back to preset 0. Presets are indexed by the DarkColour
    // values, and the custom tone has colours of its own.
    EXPECT_EQ(DarkPresetColours(99), DarkPresetColours(0));
    EXPECT_EQ(DarkPresetColours(3)[std::size_t(DarkColour::Background)], 0x402020u);
    EXPECT_EQ(DarkPresetColours(kCustomDarkTone)[std::size_t(DarkColour::HotEdge)], 0x9C630Eu);
}
