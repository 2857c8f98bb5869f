#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

/// Asks whether folders exist without letting a dead mount hold the window: every check runs on a
/// thread of its own with a time-out, and a network folder to go to is asked for later, once the
/// window runs (the deferred go-to). A child of `window`. UI thread only.
class CFolderAccess final : public QObject
{
public:
    /// Whether `path` is an existing folder. It may block for as long as a dead mount takes to
    /// fail, so CheckFolder calls it on a thread of its own.
    using FolderCheck = std::function<bool(const QString& path)>;

    /// `goTo` goes to a deferred folder that answered; `report` tells the user of one that did not.
    CFolderAccess(QWidget& window, std::function<void(const QString& folder)> goTo,
                  std::function<void(const QString& text)> report);

    /// Replaces the folder check and its time-out (tests put a slow one in).
    void SetFolderCheck(FolderCheck check, int timeoutMs);
    /// True when `path` is an existing folder. Asked off the UI thread: a check that does not answer
    /// within the time-out (a dead mount) gives false, the window staying responsive meanwhile.
    bool CheckFolder(const QString& path) const;
    /// "//server/share/..." or a path on a network file system (NFS, SMB, SSHFS, ...).
    static bool IsNetworkPath(const QString& path);
    /// The same, with the mount points of the network file systems given.
    static bool IsNetworkPath(const QString& path, const QSet<QString>& networkMounts);

    /// Goes to `path` later, from a queued call: the window is not held meanwhile.
    void DeferGoTo(const QString& path);
    /// Goes to the deferred folder when it answers in time; then stores it as the last folder.
    /// Does nothing while it runs already or without a deferred folder.
    void GoToDeferred();
    QString DeferredPath() const { return m_deferredPath; }

private:
    QWidget& m_window;
    std::function<void(const QString&)> m_goTo;
    std::function<void(const QString&)> m_report;
    FolderCheck m_check;
    int m_timeoutMs = 3000;
    QString m_deferredPath;
    bool m_goToRunning = false;
};
