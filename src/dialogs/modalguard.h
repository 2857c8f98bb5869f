#pragma once

#include <functional>

class QDialog;

/// The process-wide count of open modal dialogs. While it is above 0 the detached criteria window
/// and the picture viewer stay disabled: the main window installs a listener that hears every
/// change of the count. The guard raises the count for its lifetime. UI thread only.
class CModalDialogGuard
{
public:
    CModalDialogGuard();
    ~CModalDialogGuard();
    CModalDialogGuard(const CModalDialogGuard&) = delete;
    CModalDialogGuard& operator=(const CModalDialogGuard&) = delete;

    /// The number of open modal dialogs.
    static int Count();
    /// Called with the new count after every change (null: nobody listens).
    static void SetListener(std::function<void(int count)> listener);
};

/// Runs `dialog` modally under the guard; returns exec()'s answer.
int RunGuardedModal(QDialog& dialog);
