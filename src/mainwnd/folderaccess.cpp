#include "mainwnd/folderaccess.h"

#include "app/filehelpers.h"
#include "app/syregkey.h"
#include "app/timedcall.h"
#include "filelist/ui/foldertreemodel.h"
#include "mainwnd/windowtr.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>

CFolderAccess::CFolderAccess(QWidget& window, std::function<void(const QString&)> goTo,
                             std::function<void(const QString&)> report)
    : QObject(&window)
    , m_window(window)
    , m_goTo(std::move(goTo))
    , m_report(std::move(report))
{}

void CFolderAccess::SetFolderCheck(FolderCheck check, int timeoutMs)
{
    m_check = std::move(check);
    m_timeoutMs = std::max(1, timeoutMs);
}

bool CFolderAccess::CheckFolder(const QString& path) const
{
    if (path.isEmpty())
        return false;
    FolderCheck check = m_check ? m_check : FolderCheck([](const QString& folder) { return IsFolder(folder); });
    // Any mount may hang (a dead server, a stuck file system in user space): the question is asked
    // on a thread of its own. An answer within the quiet wait, the usual case, lets no other event
    // in meanwhile; a later one is waited for with the window responsive, until the time-out.
    constexpr int kQuietWaitMs = 100;
    return RunWithTimeout<bool>([check, path] { return check(path); }, m_timeoutMs, false, kQuietWaitMs);
}

bool CFolderAccess::IsNetworkPath(const QString& path)
{
    // The kernel's mount table is read without asking any file system, so a dead server cannot
    // hold this question itself.
    return IsNetworkPath(path, NetworkMountPoints());
}

bool CFolderAccess::IsNetworkPath(const QString& path, const QSet<QString>& networkMounts)
{
    if (IsUncPath(path))
        return true;
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    for (const QString& mount : networkMounts)
        if (clean == mount || clean.startsWith(mount.endsWith(u'/') ? mount : mount + u'/'))
            return true;
    return false;
}

void CFolderAccess::DeferGoTo(const QString& path)
{
    m_deferredPath = path;
    QMetaObject::invokeMethod(
        this, [this] { GoToDeferred(); }, Qt::QueuedConnection);
}

void CFolderAccess::GoToDeferred()
{
    // The check below runs the event loop: a second go-to arriving meanwhile leaves the path to
    // this one.
    if (m_goToRunning || m_deferredPath.isEmpty())
        return;
    m_goToRunning = true;
    const QString path = m_deferredPath;
    m_window.repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool reached = CheckFolder(path);
    QApplication::restoreOverrideCursor();
    if (reached) {
        m_goTo(path);
        // Stored only once reached, so that a server that is gone is not tried again next start.
        CSYRegKey key;
        if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Settings"))) == kRegSuccess)
            key.WriteString(QStringLiteral("last_path_selected"), path);
    } else {
        m_report(MainWindow::Tr("无法访问文件夹：%1").arg(path));
    }
    m_deferredPath.clear();
    m_goToRunning = false;
}
