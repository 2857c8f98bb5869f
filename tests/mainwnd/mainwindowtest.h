#pragma once

#include "mainwnd/korvanedlg.h"

#include "app/syregkey.h"
#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "platform/settingsstore.h"
#include "support/tempdirtest.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

/// A main window started on the temporary folder "files", its message boxes answered by
/// `answer` (OK by default) and recorded, its dialogs recorded and cancelled.
class MainWindowTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
        folder = MakeDir(QStringLiteral("files"));
        CreateWindow();
    }
    void TearDown() override { dlg.reset(); }

    /// A new main window (a later start of the program: what the last one stored stays).
    void CreateWindow()
    {
        dlg = std::make_unique<CKorvaneDlg>();
        dlg->SetSettingsPath(PathOf(QStringLiteral("config/Korvane.ini")));
        dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
            messages << text;
            return answer ? answer(text) : MessageBoxFlags::kIdOk;
        });
        dlg->SetDialogRunner([this](QDialog& dialog) {
            dialogs << QString::fromLatin1(dialog.metaObject()->className());
            return int(QDialog::Rejected);
        });
    }

    void StartOn(const QString& path)
    {
        dlg->Start({path});
        dlg->resize(1400, 900);
        dlg->show();
        WaitForListing();
    }
    void WaitForListing()
    {
        EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
        QCoreApplication::processEvents();
    }
    int RowOf(const QString& name) const
    {
        for (int row = 0; row < dlg->Model().rowCount(); ++row)
            if (dlg->Model().GetItemName(row) == name)
                return row;
        return -1;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < dlg->Model().rowCount(); ++row)
            names << dlg->Model().GetItemName(row);
        return names;
    }
    void SelectRows(const QList<int>& rows) const
    {
        dlg->List()->clearSelection();
        for (const int row : rows)
            dlg->List()->selectionModel()->select(dlg->Model().index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString folder;
    QStringList messages;
    QStringList dialogs;
    std::function<int(const QString&)> answer;
    std::unique_ptr<CKorvaneDlg> dlg;
};
