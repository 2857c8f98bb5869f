#pragma once

#include <QObject>

class QDialog;

/// Tells who listens how many modal dialogs are open; one object for the process.
class CModalDialogNotifier : public QObject
{
    Q_OBJECT

signals:
    /// The count of open modal dialogs changed to `count`.
    void CountChanged(int count);
};

/// The process-wide count of open modal dialogs. While it is above 0 the detached criteria window
/// and the picture viewer stay disabled: they listen to Notifier(). The guard raises the count for
/// its lifetime. UI thread only.
class CModalDialogGuard
{
public:
    CModalDialogGuard();
    ~CModalDialogGuard();
    CModalDialogGuard(const CModalDialogGuard&) = delete;
    CModalDialogGuard& operator=(const CModalDialogGuard&) = delete;

    /// The number of open modal dialogs.
    static int Count();
    static CModalDialogNotifier* Notifier();
};

/// Runs `dialog` modally under the guard; returns exec()'s answer.
int RunGuardedModal(QDialog& dialog);
