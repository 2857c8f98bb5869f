#pragma once

#include "mainwindowtest.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

/// The main window of MainWindowTest with helpers for the tests of its commands and dialogs.
class WindowTest : public MainWindowTest
{
protected:
    void Start() { StartOn(folder); }

    /// Starts the window and then a listing of 3000 files; false when that listing ended before
    /// the caller could act on it (the test is then skipped).
    bool StartWithALongListing()
    {
        for (int i = 0; i < 3000; ++i)
            WriteFile(QStringLiteral("files/many/%1.txt").arg(i));
        Start();
        dlg->StartFolderScan(PathOf(QStringLiteral("files/many")));
        return dlg->IsListing();
    }

    /// A dialog answer that chooses `path` in a file dialog (any other dialog is cancelled).
    static std::function<int(QDialog&)> ChooseFile(const QString& path)
    {
        return [path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (files == nullptr)
                return int(QDialog::Rejected);
            files->setDirectory(QFileInfo(path).absolutePath());
            files->selectFile(QFileInfo(path).fileName());
            return int(QDialog::Accepted);
        };
    }
};
