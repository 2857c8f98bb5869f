/*
 * Runs a table of named rows, each with a build and a release function: the constructor fills the
 * table and runs it top to bottom, the destructor bottom to top. Rows hand over their results
 * through process-wide globals, except the application object, which is kept in m_app. That object
 * is constructed midway, before the skin and the list colours exist, so its constructor must not
 * use them; InitInstance() may, as main() calls it once every row is built.
 */
#include "program/processobjects.h"

#include "app/counters.h"
#include "app/crashhandler.h"
#include "app/displayhelpers.h"
#include "app/fileiconindex.h"
#include "app/preferences.h"
#include "app/processglobals.h"
#include "app/shareddata.h"
#include "app/windowsversion.h"
#include "theme/skin.h"
#include "toolkit/timeutilities.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPalette>

#include <chrono>

namespace
{

// Packs red into the low byte, then green, then blue, and drops alpha: red 255, green 128, blue 0
// gives 0x0080FF.
ColorRef Colour(QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(role);
    return ColorRef(c.red()) | (ColorRef(c.green()) << 8) | (ColorRef(c.blue()) << 16);
}

// Fills the unused half of a row, so that both loops can call without a check; calling an empty
// std::function would throw.
void Nothing() {}

} // namespace

// `makeApp` is copied into its row, but `trace` is kept as a pointer and must outlive this object,
// because the destructor still appends to it.
CProcessObjects::CProcessObjects(const AppFactory& makeApp, QStringList* trace)
    : m_trace(trace)
{
    // Taken before any row runs, so the time ShowElapsedTimeText() reports includes the building;
    // both must read the same steady clock.
    g_StartTimeNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();

    // The order is part of the design: the dark presets exist before the skin that derives its
    // defaults from them, the empty preference table before it is filled, and everything before
    // the application object starts.
    m_rows = {
        // A constant with a constant initialiser: nothing to build.
        {"Base64Alphabet", Nothing, Nothing},
        {"MenuSharedState",
         [] {
             // The menus' values before the theme decides: what a high-contrast run keeps.
             g_MenuBackColour = LightenColor(Colour(QPalette::Window), 0.3);
             // Same byte order as Colour(): red 0x9A, green 0xB4, blue 0xC5.
             g_MenuIconColumnColour = 0xC5B49A;
             g_MenuTextColour = Colour(QPalette::WindowText);
             g_MenuHighlightColour = Colour(QPalette::Highlight);
             DetectMenuShellClass();
         },
         Nothing},
        {"DarkColourPresets", [] { g_CustomDarkPreset = DefaultCustomDarkPreset(); }, Nothing},
        {"PreferenceTable", BuildPreferenceTable, ClearPreferenceTable},
        {"CounterCache", ClearCounterCache, ClearCounterCache},
        {"Application", [this, makeApp] { m_app = makeApp ? makeApp() : std::make_unique<CKorvaneApp>(); },
         [this] { m_app.reset(); }},
        {"CriteriaOrder", Nothing, Nothing},
        {"RenameAndGotoFolderLocks", Nothing, Nothing},
        {"ClipboardFormats", Nothing, Nothing},
        {"MetadataCaches", Nothing, Nothing},
        {"ControlMessage", Nothing, Nothing},
        {"ScriptState", Nothing, Nothing},
        {"DragListMessage", Nothing, Nothing},
        {"LogFilePathCache", Nothing, Nothing},
        {"ClipboardFormatsAgain", Nothing, Nothing},
        {"PropertySystemLoader", Nothing, Nothing},
        {"InstanceSharedMemory", [] { InitSharedInstanceData(); }, ReleaseSharedInstanceData},
        {"FileListColours",
         [] {
             // Palette values as they are now; SetColourPalette() applies the theme's colours
             // later, except in a high-contrast run.
             g_ListFolderBackColour = Colour(QPalette::Base);
             g_ListSelectedBackColour = Colour(QPalette::Highlight);
             g_ListSelectedFocusBackColour = Colour(QPalette::Highlight);
             g_ListSelectedTextColour = Colour(QPalette::HighlightedText);
             g_ListTextColour = Colour(QPalette::Text);
             g_ListBackColour = Colour(QPalette::Base);
         },
         Nothing},
        {"MenuFontOverride", Nothing, Nothing},
        {"Skin",
         [] {
             // Built after the dark presets: the dark buttons take the neutral set's colours.
             GetSkin().Clear();
             GetSkin().LoadDefaults();
         },
         [] { GetSkin().Clear(); }},
        {"KnownDateFormats", [] { CTimeUtilities::BuildKnownDateFormats(); }, Nothing},
        {"SystemVersion", [] { DetectWindowsVersion(); }, Nothing},
        {"FileIconCache", Nothing, ResetIconCache},
        {"CrashHandler",
         [] {
             // A failed installation is only logged and the start goes on; RestoreCrashHandler
             // still runs at release.
             if (const Result<> installed = InstallCrashHandler(); !installed)
                 qWarning().noquote() << installed.Message();
         },
         RestoreCrashHandler},
        {"WindowAttributeLibrary", Nothing, Nothing},
        {"StandardControlClasses", Nothing, Nothing},
        {"CaptionBarColours",
         [] {
             g_CaptionBarBackColour = Colour(QPalette::Base);
             g_CaptionBarTextColour = Colour(QPalette::Text);
         },
         Nothing},
    };
    for (const Row& row : m_rows) {
        // Written before the call, so the last entry names the row that was running if a build
        // does not finish.
        if (m_trace)
            m_trace->append(QStringLiteral("build ") + QLatin1String(row.name));
        row.build();
    }
}

// The application row resets m_app in its turn; left to member destruction, the object would
// outlive the preference table and the counter cache.
CProcessObjects::~CProcessObjects()
{
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (m_trace)
            m_trace->append(QStringLiteral("release ") + QLatin1String(it->name));
        it->release();
    }
}
