#include "program/startupservices.h"

#include "program/earlystart.h"
#include "program/programservices.h"

#include "app/crashhandler.h"
#include "app/preferences.h"
#include "app/singleinstance.h"
#include "app/ui/appmessagebox.h"
#include "app/ui/customoccmanager.h"
#include "app/ui/desktopstate.h"
#include "app/ui/windowfunctions.h"
#include "controls/programmessagebox.h"
#include "dialogs/dialogservices.h"
#include "filelist/filemetadatasource.h"
#include "mainwnd/korvanedlg.h"
#include "platform/pathtext.h"
#include "script/scriptengine.h"
#include "script/scriptservices.h"
#include "script/ui/scriptuserinterface.h"
#include "session/recententrycommands.h"
#include "theme/darkmode.h"
#include "theme/skin.h"
#include "theme/thememanager.h"
#include "toolkit/pathfunctions.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImageReader>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

CStartupServices::CStartupServices() = default;

CStartupServices::~CStartupServices() = default;

QStringList AbsoluteHereArguments(const QStringList& arguments, const QString& currentFolder)
{
    const QStringList paths = ParseHereArguments(arguments);
    const auto relative = [](const QString& path) { return QDir::isRelativePath(path); };
    if (std::none_of(paths.begin(), paths.end(), relative))
        return arguments;
    QStringList absolute = {QStringLiteral("/here:")};
    const QDir folder(currentFolder);
    for (const QString& path : paths)
        absolute << QDir::cleanPath(folder.absoluteFilePath(path));
    return absolute;
}

namespace
{
std::optional<QStringList> g_programArguments;
}

void SetProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << Platform::PathText(QByteArray(argv[i]));
    g_programArguments = std::move(arguments);
}

QStringList ProgramArguments()
{
    return g_programArguments ? *g_programArguments : QCoreApplication::arguments().mid(1);
}

int CStartupServices::ForwardToRunningInstance()
{
    if (!m_instance)
        m_instance = std::make_unique<CSingleInstance>();
    return m_instance->ForwardToRunningInstance(AbsoluteHereArguments(ProgramArguments(), QDir::currentPath()));
}

namespace
{

// "kvn.themes" 0 asks for controls without the desktop's visual style (light theme only).
bool s_visualStyles = true;

/// Calls `done` once `window` has been painted for the first time (after the paint, from the
/// event loop), then goes.
class CFirstPaintWatch final : public QObject
{
public:
    CFirstPaintWatch(QWidget* window, std::function<void()> done)
        : QObject(window)
        , m_done(std::move(done))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_done();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_done;
    bool m_seen = false;
};

void RunOnFirstPaint(QWidget* window, std::function<void()> done)
{
    new CFirstPaintWatch(window, std::move(done));
}

} // namespace

void CStartupServices::PreloadDesktopAppearance()
{
    if (m_desktopAppearance.valid())
        return;
    // The bus connection may be made from any thread; its replies come through the toolkit's own
    // bus thread, not through the UI thread's event loop.
    m_desktopAppearance = std::async(std::launch::async, [] {
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        return std::pair(ReadDesktopSetting(appearance, QStringLiteral("contrast")),
                         ReadDesktopSetting(appearance, QStringLiteral("color-scheme")));
    });
}

void CStartupServices::TakeDesktopAppearance()
{
    if (!m_desktopAppearance.valid())
        return;
    auto [contrast, colourScheme] = m_desktopAppearance.get();
    m_contrastRead = std::move(contrast);
    m_colourSchemeRead = std::move(colourScheme);
}

bool CStartupServices::IsHighContrast()
{
    // The answer read ahead serves the first question; a later one asks the desktop again.
    TakeDesktopAppearance();
    if (m_contrastRead)
        return IsHighContrastOn(*std::exchange(m_contrastRead, std::nullopt));
    return IsHighContrastOn();
}

bool CStartupServices::IsWindowsAppsDark()
{
    TakeDesktopAppearance();
    if (m_colourSchemeRead)
        return ::IsWindowsAppsDark(*std::exchange(m_colourSchemeRead, std::nullopt));
    return ::IsWindowsAppsDark();
}

void CStartupServices::InitDarkModeApi(bool allow)
{
    ::InitDarkModeApi(allow);
}

void CStartupServices::DisableVisualStyles()
{
    s_visualStyles = false;
}

// The dark popup frame is drawn by the program's style whenever g_MenuDarkFrame is on.
void CStartupServices::RegisterDarkMenuClass() {}

void CStartupServices::RegisterSkinDefault(const QString& name, ColorRef colour)
{
    GetSkin().RegisterSkinDefault(QString(), name, colour);
}

ColorRef CStartupServices::ButtonFaceColour()
{
    const QColor c = QGuiApplication::palette().color(QPalette::Button);
    return ColorRef(c.red()) | (ColorRef(c.green()) << 8) | (ColorRef(c.blue()) << 16);
}

int CStartupServices::ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

void CStartupServices::PreloadFonts()
{
    // The first font of the program makes the toolkit read every installed font from the font
    // configuration, a few milliseconds; the database is shared by all threads and may be filled
    // from any of them. The font configuration itself may still be being read since main() began.
    QThreadPool::globalInstance()->start([] {
        WaitForEarlyStartWork();
        static_cast<void>(QFontDatabase::families());
    });
}

void CStartupServices::PreloadImageFormats()
{
    QThreadPool::globalInstance()->start([] {
        // A reader that has to recognise its data asks every image-format plugin whether it can
        // read it, which loads them all (with the libraries they need); the toolkit hands the
        // plugin objects to the UI thread.
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty);
        static_cast<void>(reader.canRead());
    });
}

namespace
{

/// Opens the index file of each of `themes`, of the themes they inherit and then of `fallback`, the
/// first found under `searchPaths` for each as the toolkit takes it, reads it and hands the open
/// files to `owner`'s thread.
std::vector<std::unique_ptr<QSettings>> ReadIconThemeIndexes(QStringList themes, const QString& fallback,
                                                             const QStringList& searchPaths, QThread* owner)
{
    std::vector<std::unique_ptr<QSettings>> indexes;
    QStringList seen;
    themes.append(fallback);
    // A theme that inherits itself, directly or not, ends the walk.
    while (!themes.isEmpty() && seen.size() < 32) {
        const QString theme = themes.takeFirst();
        if (theme.isEmpty() || seen.contains(theme))
            continue;
        seen.append(theme);
        for (const QString& folder : searchPaths) {
            const QString path = folder + u'/' + theme + QStringLiteral("/index.theme");
            if (!QFileInfo::exists(path))
                continue;
            auto index = std::make_unique<QSettings>(path, QSettings::IniFormat);
            const QStringList parents = index->value(QStringLiteral("Icon Theme/Inherits")).toStringList();
            themes = parents + themes;
            index->moveToThread(owner);
            indexes.push_back(std::move(index));
            break;
        }
    }
    return indexes;
}

} // namespace

void CStartupServices::PreloadIconThemes()
{
    if (m_iconThemeIndexes.valid())
        return;
    // The first icon looked up in the theme makes the toolkit read the index file of every theme
    // on the way, which for the fallback theme runs to thousands of lines. It reads them through
    // settings objects, which share a file's parsed contents while any object has it open: the
    // files are read and held open here, on a worker, until the window has been painted. The
    // theme's names and folders are asked here, on the UI thread, where the toolkit keeps them.
    m_iconThemeIndexes = std::async(std::launch::async, ReadIconThemeIndexes, QStringList{QIcon::themeName()},
                                    QIcon::fallbackThemeName(), QIcon::themeSearchPaths(), QThread::currentThread());
    AfterFirstPaint([this] {
        if (m_iconThemeIndexes.valid())
            m_iconThemeIndexes.get();
    });
}

void CStartupServices::StartScriptEngine()
{
    if (!::StartScriptEngine())
        return;
    InstallScriptUserInterface();
    // The script functions read file metadata through the same readers and caches as the list.
    ScriptHostServices services = GetScriptHostServices();
    services.metadata = SharedFileMetadataSource();
    services.listingMetadata = SharedFileMetadataSource();
    SetScriptHostServices(services);
}

void CStartupServices::StopScriptEngine()
{
    RemoveScriptUserInterface();
    ::StopScriptEngine();
}

void CStartupServices::RegisterEditorComponent() {}

void CStartupServices::ReleaseEditorComponent() {}

bool CStartupServices::IsFontInstalled(const QString& face)
{
    return ::IsFontInstalled(face);
}

MessageFontInfo CStartupServices::MessageFont()
{
    const QFontInfo info(QApplication::font("QMessageBox"));
    return {info.family(), std::max(info.pointSize(), 0)};
}

void CStartupServices::ApplyDialogFont(const DialogFontChoice& choice)
{
    if (!m_fontManager)
        m_fontManager = std::make_unique<CCustomOccManager>();
    if (choice.useFont && !choice.face.isEmpty())
        m_fontManager->SetFace(choice.face);
    if (choice.size != 0)
        m_fontManager->SetSize(choice.size);
    m_fontManager->SetZoom(choice.zoom);
    m_fontManager->SetUseFont(choice.useFont);
    m_fontManager->Install();
}

int CStartupServices::RunMainDialog()
{
    // The theme goes on before the first window exists; following the desktop's colour scheme
    // afterwards is what "same as the desktop" asks for.
    CThemeManager& theme = CThemeManager::Instance();
    theme.Install(s_visualStyles);
    theme.FollowDesktop(!g_HighContrast && ReadPreference(QStringLiteral("kvn.darkmode")) == 0);
    const QString crash = TakeCrashReportMessage();
    if (!crash.isEmpty())
        ShowAppMessageBox(crash);
    AppMessageBox::Install([](const QString& text, unsigned type) { return ::ShowAppMessageBox(text, type); });
    InstallDialogServices();
    CKorvaneDlg dlg(ProgramSessionServices());
    if (m_recentFiles)
        dlg.Session().RecentEntries()->SetRecentFiles(m_recentFiles, m_openRecentFile);
    dlg.Start(ProgramArguments());
    if (m_instance) {
        if (const Result<> receiving = ReceiveHandOvers(*m_instance, dlg); !receiving)
            qWarning().noquote() << receiving.Message();
    }
    m_dialog = &dlg;
    RunOnFirstPaint(&dlg, [this] { RunAfterFirstPaintTasks(); });
    const int result = dlg.exec();
    m_dialog = nullptr;
    if (m_instance)
        m_instance->StopReceiving();
    // No desktop signal may reach the theme once the application objects go.
    theme.FollowDesktop(false);
    return result;
}

void CStartupServices::RunAfterFirstPaintTasks()
{
    std::vector<std::function<void()>> tasks;
    tasks.swap(m_afterFirstPaint);
    for (const std::function<void()>& task : tasks)
        task();
}

void CStartupServices::LoadFavourite(const QString& path)
{
    if (m_dialog)
        m_dialog->OnLoadFavourite(path);
}

Result<> ReceiveHandOvers(CSingleInstance& instance, CKorvaneDlg& dlg)
{
    if (const Result<> receiving = instance.StartReceiving(); !receiving)
        return receiving;
    // The second start cannot raise another program's window: the receiver brings itself to the
    // front, restored when it was minimised.
    QObject::connect(&instance, &CSingleInstance::HandOverReceived, &dlg, [&dlg](const QStringList& arguments) {
        if (dlg.isMinimized())
            dlg.showNormal();
        dlg.raise();
        dlg.activateWindow();
        dlg.OnHandOver(arguments);
    });
    return Result<>::Success();
}

void CStartupServices::ReportSettingsProblem(const QString& message)
{
    qWarning().noquote() << message;
}

void CStartupServices::ShowAppMessageBox(const QString& text)
{
    ::ShowAppMessageBox(text, kMbIconWarning);
}
