/*
 * Runs a script's alert and clipboard reads on the UI thread, whichever thread asks. A caller
 * already on that thread does the work directly; any other caller queues it to the
 * CScriptUserInterface object's thread and sleeps on a shared handshake until it is done or a stop
 * test answers true. The object must therefore live on the UI thread, whose event loop has to run
 * for queued work to finish. The install functions place the object in the script host's services
 * and the escape watch behind the engine's probe.
 */
#include "script/ui/scriptuserinterface.h"

#include "controls/programmessagebox.h"
#include "script/scriptengine.h"
#include "script/ui/escapewatch.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{

bool OnUiThread()
{
    // Without an application object the answer is false, and the second half is not evaluated, so
    // there is no null access.
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

/// Carries `work` out on the UI thread and waits for it, or until `stopRequested` answers true.
template <typename Work>
void RunOnUiThread(QObject* context, Work work, const std::function<bool()>& stopRequested)
{
    struct Handshake
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
    };
    // Shared with the queued call, because a stopped wait returns while that call may still be
    // pending; it must then still find a live mutex and flag.
    auto handshake = std::make_shared<Handshake>();
    QMetaObject::invokeMethod(
        context,
        [handshake, work]() mutable {
            work();
            std::lock_guard lock(handshake->mutex);
            handshake->done = true;
            handshake->condition.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handshake->mutex);
    // The flag is tested under the lock, so work that finished before the wait began is not
    // missed. A stop request is noticed after at most about 50 ms; with no stop test the wait
    // lasts until the work is done.
    while (!handshake->done) {
        handshake->condition.wait_for(lock, std::chrono::milliseconds(50));
        if (!handshake->done && stopRequested && stopRequested())
            return;
    }
}

QPointer<CEscapeWatch>& ScriptEscapeWatch()
{
    static QPointer<CEscapeWatch> watch;
    return watch;
}

void ShowAlert(const QString& text)
{
    ShowAppMessageBox(text, kMbOk, QStringLiteral("Alert"));
}

} // namespace

CScriptUserInterface::CScriptUserInterface(QObject* parent)
    : QObject(parent)
{}

void CScriptUserInterface::Alert(const QString& text, const std::function<bool()>& stopRequested)
{
    // On the UI thread the box must be shown directly: a queued call could not run while this same
    // thread waits for it.
    if (OnUiThread())
        ShowAlert(text);
    else
        RunOnUiThread(
            this, [text] { ShowAlert(text); }, stopRequested);
}

QString CScriptUserInterface::ClipboardText()
{
    if (OnUiThread())
        return QGuiApplication::clipboard()->text();
    // Text and flag are shared because the queued read may still run after the deadline has ended
    // this call.
    auto text = std::make_shared<QString>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The UI thread may be waiting for the run lock itself; give up after the lock's 5 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    RunOnUiThread(
        this,
        [text, done] {
            *text = QGuiApplication::clipboard()->text();
            done->store(true);
        },
        [deadline] { return std::chrono::steady_clock::now() > deadline; });
    // The flag is set after the text is written, so true means the text is complete; after a
    // timeout the result is a null string.
    return done->load() ? *text : QString();
}

void InstallScriptEscapeProbe(CEscapeWatch* watch)
{
    ScriptEscapeWatch() = watch;
    if (watch == nullptr) {
        SetThreadEscapeProbe({});
        return;
    }
    SetThreadEscapeProbe([watch = QPointer<CEscapeWatch>(watch)] { return !watch.isNull() && watch->IsDown(); });
}

CEscapeWatch* ScriptEscapeSource()
{
    return ScriptEscapeWatch();
}

void InstallScriptUserInterface()
{
    ScriptHostServices services = GetScriptHostServices();
    services.userInterface = std::make_shared<CScriptUserInterface>();
    SetScriptHostServices(services);
}

void RemoveScriptUserInterface()
{
    ScriptHostServices services = GetScriptHostServices();
    services.userInterface.reset();
    SetScriptHostServices(services);
}
