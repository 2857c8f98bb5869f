#pragma once

#include "app/syrecentfilelist.h"
#include "program/startupservices.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QTranslator;

/// The program's one application object: prepares the process-wide state in a fixed order, runs
/// the main dialog modally (the program's main loop) and yields the process exit code. A
/// QApplication must exist before InitInstance(). UI thread only.
///
/// The steps call into other parts of the program through CStartupServices, so that a test can
/// replace them; every step writes its name into the trace given with SetTrace().
/// The language of the program's texts and of the toolkit's translations it loads.
inline constexpr char kInterfaceLanguage[] = "zh_CN";

class CKorvaneApp
{
public:
    /// `services`: the calls into other parts (not owned; null: the built-in defaults).
    explicit CKorvaneApp(CStartupServices* services = nullptr);
    virtual ~CKorvaneApp();
    CKorvaneApp(const CKorvaneApp&) = delete;
    CKorvaneApp& operator=(const CKorvaneApp&) = delete;

    /// Runs the start-up steps and the main dialog. Always returns false (no further message loop).
    virtual bool InitInstance();
    /// Releases what the start acquired; returns the process exit code: 0, or 1 when another copy
    /// of the program was already running.
    virtual int ExitInstance();
    /// Opens a favourites file chosen from the recent-file list: true when the file exists (the
    /// main window loads it); otherwise shows "打开最近使用过的收藏有一个错误", drops the entry
    /// from the list and returns false.
    virtual bool OpenDocumentFile(const QString& path);

    /// Records the name of every step from now on (null: no record).
    void SetTrace(QStringList* trace) { m_trace = trace; }
    /// The dialog font chosen at start-up.
    const DialogFontChoice& DialogFont() const { return m_dialogFont; }
    /// The recent favourites files of the application's profile (8 entries).
    CSYRecentFileList& RecentFiles() { return m_recentFiles; }
    int ExitCode() const { return m_nExitCode; }

protected:
    int m_nExitCode = 0;

private:
    void Step(const char* name);
    void LoadToolkitTranslations();
    void DecideTheme();
    void ReadScreenDpi();
    void ChooseFont();
    void SetColourPalette();

    CStartupServices* m_services;
    std::unique_ptr<CStartupServices> m_ownServices;
    QStringList* m_trace = nullptr;
    DialogFontChoice m_dialogFont;
    CSYRecentFileList m_recentFiles;
    /// The toolkit's catalogue of the interface language, installed while the application object lives.
    std::unique_ptr<QTranslator> m_toolkitTranslator;
};

/// The dialog font from the stored profile values and the desktop's message font (see
/// DialogFontChoice). `storedFace` is used only when installed, else the message font's face
/// (when installed); a stored size above 5 wins over the message font's; sizes are clamped to
/// 5..20 as 16-bit numbers, the zoom to -3..5.
DialogFontChoice ChooseDialogFont(const QString& storedFace, int storedUseFont, int storedSize, int storedZoom,
                                  const MessageFontInfo& messageFont,
                                  const std::function<bool(const QString&)>& isInstalled);

/// Menu icon size in pixels for a display scale: 16 below 1.5, 24 below 2, else 32.
int MenuIconSizeForScale(double scale);

/// "\nElapsed time: <s>s <ms>ms": the whole seconds of `elapsed` and the milliseconds left over.
QString ElapsedTimeText(std::chrono::nanoseconds elapsed);
/// Shows the time since the process-wide objects were built (g_StartTimeNs) in the program's
/// message box: a measuring aid for the start-up.
void ShowElapsedTimeText();
