#pragma once

#include "app/processglobals.h"
#include "base/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CCustomOccManager;
class CKorvaneDlg;
class CSingleInstance;
class CSYRecentFileList;
class QSettings;
class QWidget;

/// The arguments a second start hands over: a "/here:" list whose paths are relative to this
/// process's `currentFolder` comes as "/here:" and the absolute paths as separate arguments (the
/// running copy works in another folder); other arguments are returned as they are.
QStringList AbsoluteHereArguments(const QStringList& arguments, const QString& currentFolder);

/// Keeps the program's arguments (after the toolkit took its own) as main() received them: a path
/// that is not UTF-8 keeps its bytes, where the toolkit's own list would replace them.
void SetProgramArguments(int argc, char** argv);

/// The arguments kept by SetProgramArguments, without the program's name; the toolkit's list when
/// none were kept.
QStringList ProgramArguments();

/// Lets `dlg` take the hand-overs of later starts through `instance`: it starts receiving, and every
/// hand-over brings the window to the front (restored when minimised) and hands it the arguments.
/// Fails when the instance cannot receive.
Result<> ReceiveHandOvers(CSingleInstance& instance, CKorvaneDlg& dlg);

/// What the start chose for the dialogs' font: whether templates get the user's font at all, the
/// face (empty: keep the templates' faces), the size in points (0: keep the templates' sizes) and
/// the zoom in points added to every dialog font (-3..5).
struct DialogFontChoice
{
    bool useFont = true;
    QString face;
    int size = 0;
    int zoom = 0;
};

/// The desktop's message font: face and size in points (size 0 when it cannot be read).
struct MessageFontInfo
{
    QString face;
    int pointSize = 0;
};

/// The calls the application's start-up and shut-down make into other parts of the program and
/// into the desktop. Each has a default here; the parts that are not built yet (the script engine,
/// the editor component) do nothing yet and answer as if their feature were off. The start also
/// hands the program's message box to the layers below the custom controls.
/// Tests replace these calls to watch the order of the start.
class CStartupServices
{
public:
    CStartupServices();
    virtual ~CStartupServices();
    CStartupServices(const CStartupServices&) = delete;
    CStartupServices& operator=(const CStartupServices&) = delete;

    /// Hands the command line (the arguments after the program) to a copy of the program that
    /// already runs on this desktop for this user. 1 when no other copy runs, 0 when one does
    /// (then this start is a second copy).
    virtual int ForwardToRunningInstance();
    /// Asks the desktop's settings portal for its contrast and colour-scheme preferences on a
    /// worker and returns at once; IsHighContrast() and IsWindowsAppsDark() take the answers (the
    /// first connection to the desktop's message bus, and the portal's answers, are waited for
    /// while the start goes on).
    virtual void PreloadDesktopAppearance();
    /// Whether the desktop asks for high contrast (the settings portal's contrast preference).
    virtual bool IsHighContrast();
    /// Whether the desktop prefers dark applications (its colour scheme, else its palette).
    virtual bool IsWindowsAppsDark();
    /// Prepares dark-mode drawing (nothing to bind: the program draws every window itself).
    virtual void InitDarkModeApi(bool allow);
    /// Draws controls without the desktop theme ("kvn.themes" 0 in light mode): the classic look.
    virtual void DisableVisualStyles();
    /// Registers the dark popup-menu frame (the program's style draws it while the dark menu values are on).
    virtual void RegisterDarkMenuClass();
    /// Registers a skin colour under an empty group of the process-wide skin.
    virtual void RegisterSkinDefault(const QString& name, ColorRef colour);
    /// The desktop's button-face colour (used for the high-contrast skin colours).
    virtual ColorRef ButtonFaceColour();
    /// Logical dots per inch of the primary screen (96 without a screen).
    virtual int ScreenDpi();
    /// Reads the installed fonts into the toolkit's font database on a worker of the global thread
    /// pool and returns at once; the UI thread's first font waits for the rest of the work, if any.
    virtual void PreloadFonts();
    /// Loads the image-format plugins on a worker of the global thread pool and returns at once, so
    /// that the first image the window reads (its standard icons) finds them loaded instead of
    /// loading all of them on the UI thread. The application object waits for the worker as it goes.
    virtual void PreloadImageFormats();
    /// Reads the index files of the icon theme in use, of the themes it inherits and of the
    /// fallback theme on a worker and keeps them open until the main window's first paint, so that
    /// the first icon looked up in the theme finds them read. Returns at once.
    virtual void PreloadIconThemes();
    /// Starts the script engine for the UI thread, with its alert, clipboard and Escape on the UI.
    virtual void StartScriptEngine();
    /// Stops the script engine; nothing when it was not started.
    virtual void StopScriptEngine();
    /// Registers the source editor component. Not built yet: nothing.
    virtual void RegisterEditorComponent();
    /// Releases the source editor component's process-wide resources. Not built yet: nothing.
    virtual void ReleaseEditorComponent();
    /// Whether a font family of that name is installed.
    virtual bool IsFontInstalled(const QString& face);
    /// The desktop's message font.
    virtual MessageFontInfo MessageFont();
    /// Hands the dialog-font choice to the font manager and installs it, so that every dialog
    /// from now on gets that font.
    virtual void ApplyDialogFont(const DialogFontChoice& choice);
    /// Shows the message about a crash report the last run left, if any; then constructs the main
    /// window, lets it take the hand-overs of later starts (each brings it to the front) while it
    /// runs modally, and destroys it; returns its result.
    virtual int RunMainDialog();
    /// Asks the running main window to load the favourites file `path` (nothing while none runs).
    virtual void LoadFavourite(const QString& path);
    /// The application's recent favourites and the call that opens one of them, handed to the main
    /// window when it is made (not owned).
    void SetRecentFiles(CSYRecentFileList* list, std::function<bool(const QString&)> open)
    {
        m_recentFiles = list;
        m_openRecentFile = std::move(open);
    }
    /// Keeps `task` (work nobody sees, such as a settings write) for after the main window's first
    /// paint; RunMainDialog() runs the tasks then, RunAfterFirstPaintTasks() at the latest.
    void AfterFirstPaint(std::function<void()> task) { m_afterFirstPaint.push_back(std::move(task)); }
    /// Runs the kept tasks, in order, and forgets them.
    void RunAfterFirstPaintTasks();
    /// Tells the user that the settings file cannot be used (the program then runs on defaults
    /// and leaves the file alone). Written to the standard error stream.
    virtual void ReportSettingsProblem(const QString& message);
    /// Shows a warning with an OK button in the program's message box.
    virtual void ShowAppMessageBox(const QString& text);

    /// The dialog font manager (null before ApplyDialogFont()); the main window's font commands
    /// read its zoom.
    CCustomOccManager* FontManager() const { return m_fontManager.get(); }
    /// The single-instance hand-over (null before ForwardToRunningInstance()); its
    /// HandOverReceived signal carries a later start's arguments (ParseHereArguments() takes the
    /// "/here:" paths out of them).
    CSingleInstance* SingleInstance() const { return m_instance.get(); }

private:
    /// Moves the portal's answers read ahead, once they are there, into the two values below.
    void TakeDesktopAppearance();

    std::vector<std::function<void()>> m_afterFirstPaint;
    std::unique_ptr<CSingleInstance> m_instance;
    CKorvaneDlg* m_dialog = nullptr;
    CSYRecentFileList* m_recentFiles = nullptr;
    std::function<bool(const QString&)> m_openRecentFile;
    std::unique_ptr<CCustomOccManager> m_fontManager;
    std::future<std::vector<std::unique_ptr<QSettings>>> m_iconThemeIndexes;
    /// The portal's "contrast" and "color-scheme" values (invalid where it gave none), read ahead.
    std::future<std::pair<QVariant, QVariant>> m_desktopAppearance;
    std::optional<QVariant> m_contrastRead;
    std::optional<QVariant> m_colourSchemeRead;
};
