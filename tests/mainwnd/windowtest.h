#pragma once

#include "app/syregkey.h"
#include "mainwnd/korvanedlg.h"
#include "platform/settingsstore.h"
#include "support/tempdirtest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <memory>

/// The main window on a temporary folder with a fresh profile: its message boxes, dialogs and
/// opened addresses are recorded, and answered as the test says (boxes with `answerBox`, dialogs
/// with `answerDialog`, cancelled by default).
class WindowTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
        folder = MakeDir(QStringLiteral("files"));
        dlg = std::make_unique<CKorvaneDlg>();
        dlg->SetSettingsPath(PathOf(QStringLiteral("config/Korvane.ini")));
        dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
            messages << text;
            return answerBox;
        });
        dlg->SetDialogRunner([this](QDialog& dialog) {
            dialogs << QString::fromLatin1(dialog.metaObject()->className());
            return answerDialog ? answerDialog(dialog) : int(QDialog::Rejected);
        });
        dlg->SetUrlOpener([this](const QUrl& address) {
            opened << address;
            return true;
        });
    }
    void TearDown() override { dlg.reset(); }

    void Start()
    {
        dlg->Start({folder});
        dlg->show();
        WaitForListing();
    }
    void WaitForListing()
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dlg->IsListing(); }, 10000));
        QCoreApplication::processEvents();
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

    QString folder;
    QStringList messages;
    QStringList dialogs;
    QList<QUrl> opened;
    int answerBox = 1; // OK
    std::function<int(QDialog&)> answerDialog;
    std::unique_ptr<CKorvaneDlg> dlg;
};
