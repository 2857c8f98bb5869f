#include "program/korvaneapp.h"

#include "app/counters.h"
#include "app/displayhelpers.h"
#include "app/preferences.h"
#include "app/processglobals.h"
#include "app/syregkey.h"
#include "app/ui/appmessagebox.h"
#include "theme/thememanager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace
{

int ReadProfileInt(CSYRegKey& key, const char* name, int defaultValue)
{
    int value = defaultValue;
    key.ReadDword(QLatin1String(name), value);
    return value;
}

} // namespace

DialogFontChoice ChooseDialogFont(const QString& storedFace, int storedUseFont, int storedSize, int storedZoom,
                                  const MessageFontInfo& messageFont,
                                  const std::function<bool(const QString&)>& isInstalled)
{
    DialogFontChoice choice;
    QString face = storedFace;
    if (!face.isEmpty() && !isInstalled(face))
        face.clear();
    if (face.isEmpty()) {
        face = messageFont.face;
        if (!face.isEmpty() && !isInstalled(face))
            face.clear();
    }
    choice.useFont = storedUseFont != 0;
    if (choice.useFont && !face.isEmpty())
        choice.face = face;

    const int taken = storedSize > 5 ? storedSize : messageFont.pointSize;
    if (taken != 0)
        choice.size = std::clamp(int(quint16(taken)), 5, 20);
    if (storedZoom != 0)
        choice.zoom = std::clamp(storedZoom, -3, 5);
    return choice;
}

int MenuIconSizeForScale(double scale)
{
    if (scale < 1.5)
        return 16;
    return scale < 2.0 ? 24 : 32;
}

CKorvaneApp::CKorvaneApp(CStartupServices* services)
    : m_services(services)
    , m_recentFiles(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 8)
{
    if (!m_services) {
        m_ownServices = std::make_unique<CStartupServices>();
        m_services = m_ownServices.get();
    }
}

CKorvaneApp::~CKorvaneApp() = default;

void CKorvaneApp::Step(const char* name)
{
    if (m_trace)
        m_trace->append(QLatin1String(name));
}

bool CKorvaneApp::InitInstance()
{
    // Widgets need no registration of control classes here; the step keeps its place in the order.
    Step("InitCommonControls");

    Step("SetApplicationName");
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));

    Step("ForwardToRunningInstance");
    if (m_services->ForwardToRunningInstance() == 0) {
        m_nExitCode = 1;
        if (ReadPreference(QStringLiteral("kvn.allow_multi_instance")) == 0)
            return false;
    }

    // The fonts, and the desktop's contrast and colour-scheme preferences, are read meanwhile,
    // off the UI thread.
    m_services->PreloadFonts();
    m_services->PreloadDesktopAppearance();

    LoadToolkitTranslations();

    Step("CountLaunch");
    {
        // Counted at once for whoever reads it; the settings file, which each write makes the disk
        // sync, is written once the window has shown. The count stored by then is the one raised,
        // so that settings reset meanwhile ("/RESET") count from this start.
        const QString key = QStringLiteral("kvn.num");
        CounterCache.insert(key, GetLaunchCount() + 1);
        m_services->AfterFirstPaint([key] {
            CounterCache.remove(key);
            StoreCounter(key, int(ReadCounter(key) + 1));
        });
    }

    // The two named markers exist only so that an installer can see that the program runs; no
    // installer looks for them here.
    Step("CreateInstallerMutexes");

    Step("CheckHighContrast");
    if (m_services->IsHighContrast())
        g_HighContrast = true;

    // The icon themes are read meanwhile, off the UI thread.
    Step("StartGraphicsLibrary");
    m_services->PreloadIconThemes();

    DecideTheme();

    // Nothing on this desktop replaces a window that stops answering.
    Step("DisableWindowGhosting");
    // Shell items are plain paths here.
    Step("CreateShellManager");

    ReadScreenDpi();

    Step("StartScriptEngine");
    m_services->StartScriptEngine();
    // The image readers load their plugins meanwhile, off the UI thread; started after the script
    // engine, whose start was measured to slow down while libraries were being loaded beside it.
    m_services->PreloadImageFormats();

    Step("RegisterEditorComponent");
    m_services->RegisterEditorComponent();

    Step("InstallFontManager");

    Step("LoadProfileSettings");
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel Software"));
    {
        // A damaged or unreadable settings file is never rewritten; the run goes on with the
        // defaults, and the user is told why the settings do not stick.
        CSYRegKey key;
        if (key.Create(RegRoot::CurrentUser, GetSettingsKeyPath()) != kRegSuccess)
            m_services->ReportSettingsProblem(key.ErrorMessage());
    }
    m_recentFiles.ReadList();

    ChooseFont();
    SetColourPalette();

    Step("RunMainDialog");
    m_services->SetRecentFiles(&m_recentFiles, [this](const QString& path) { return OpenDocumentFile(path); });
    m_services->RunMainDialog();
    m_services->RunAfterFirstPaintTasks();

    Step("StopScriptEngine");
    m_services->StopScriptEngine();
    return false;
}

void CKorvaneApp::LoadToolkitTranslations()
{
    // The toolkit's own texts (standard buttons, file and colour dialogs, context menus of edits)
    // speak the interface's language, as the program's texts do. A missing catalogue leaves them
    // in English.
    Step("LoadToolkitTranslations");
    if (m_toolkitTranslator)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(QString::fromLatin1(kInterfaceLanguage)), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        m_toolkitTranslator = std::move(translator);
}

void CKorvaneApp::DecideTheme()
{
    Step("DecideDarkMode");
    const quint32 darkPreference = ReadPreference(QStringLiteral("kvn.darkmode"));
    bool dark = false;
    if (darkPreference == 1)
        dark = true;
    else if (m_services->IsWindowsAppsDark())
        dark = darkPreference == 0;

    Step("ReadThemesPreference");
    const quint32 themes = ReadPreference(QStringLiteral("kvn.themes"));

    Step("ApplyTheme");
    if (!g_HighContrast && dark) {
        m_services->InitDarkModeApi(true);
        g_UseDarkExplorerTheme = true;
        g_DarkMode = true;
        g_DarkTone = kCustomDarkTone;
    } else if (!g_DarkMode && themes == 0) {
        m_services->DisableVisualStyles();
    }
}

void CKorvaneApp::ReadScreenDpi()
{
    Step("ReadScreenDpi");
    InitDpi(m_services->ScreenDpi());
    g_MenuIconWidth = g_MenuIconHeight = MenuIconSizeForScale(g_DpiScaleX);
}

void CKorvaneApp::ChooseFont()
{
    Step("ChooseDialogFont");
    CSYRegKey key;
    key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Settings"));
    QString face;
    key.ReadText(QStringLiteral("font_f"), face, 0xFFFFFFFFu);
    m_dialogFont = ChooseDialogFont(face, ReadProfileInt(key, "font_default", 1), ReadProfileInt(key, "font_s", 0),
                                    ReadProfileInt(key, "font_z", 0), m_services->MessageFont(),
                                    [this](const QString& name) { return m_services->IsFontInstalled(name); });
    m_services->ApplyDialogFont(m_dialogFont);
}

void CKorvaneApp::SetColourPalette()
{
    Step("SetColourPalette");
    if (g_HighContrast) {
        const ColorRef face = m_services->ButtonFaceColour();
        for (const char* name :
             {"aboutdlg.BackgroundColor1", "aboutdlg.BackgroundColor2", "aboutdlg.BackgroundColorStatic"})
            m_services->RegisterSkinDefault(QLatin1String(name), face);
        return;
    }
    // The menus, captions, lists and check boxes of the chosen theme; the dark popup frame is
    // registered once the dark menu values are in place.
    ApplyThemeGlobals(g_DarkMode);
    if (g_DarkMode)
        m_services->RegisterDarkMenuClass();
}

int CKorvaneApp::ExitInstance()
{
    Step("SaveProfileSettings");
    // A settings file that cannot take the list was reported at the start; on the way out there
    // is nobody left to tell.
    static_cast<void>(m_recentFiles.WriteList());
    Step("CloseInstallerMutexes");
    Step("ReleaseEditorComponent");
    m_services->ReleaseEditorComponent();
    Step("StopGraphicsLibrary");
    return m_nExitCode;
}

bool CKorvaneApp::OpenDocumentFile(const QString& path)
{
    if (QFileInfo(path).isFile()) {
        m_services->LoadFavourite(path);
        return true;
    }
    m_services->ShowAppMessageBox(QStringLiteral("打开最近使用过的收藏有一个错误"));
    for (int i = 0; i < m_recentFiles.GetSize(); ++i) {
        if (m_recentFiles.GetEntry(i) == path) {
            m_recentFiles.Remove(i);
            break;
        }
    }
    return false;
}

QString ElapsedTimeText(std::chrono::nanoseconds elapsed)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return QStringLiteral("\nElapsed time: %1s %2ms").arg(milliseconds / 1000).arg(milliseconds % 1000);
}

void ShowElapsedTimeText()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    AppMessageBox::Show(nullptr, ElapsedTimeText(now - std::chrono::nanoseconds(g_StartTimeNs)),
                        AppMessageBox::kIconInformation);
}
