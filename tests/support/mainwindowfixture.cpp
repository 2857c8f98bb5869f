#include "support/mainwindowfixture.h"

#include "app/syregkey.h"
#include "app/ui/processingstatus.h"
#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "platform/settingsstore.h"
#include "program/programservices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>

#include <memory>
#include <utility>

std::function<void()> PaceForRunPopup(CKorvaneDlg& window, std::function<void()> onItem)
{
    auto clock = std::make_shared<QElapsedTimer>();
    // When the popup is due at the next item, in ms of `clock`; the run's start lies before the
    // first pause, so two seconds after that pause are two seconds of the run.
    auto due = std::make_shared<qint64>(2100);
    return [&window, clock, due, onItem = std::move(onItem)] {
        if (!clock->isValid())
            clock->start();
        if (onItem)
            onItem();
        if (const CStatusPopup* popup = window.RunPopup(); popup != nullptr && popup->isVisible()) {
            *due = clock->elapsed() + 1100;
            return;
        }
        if (const qint64 left = *due - clock->elapsed(); left > 0)
            QThread::msleep(static_cast<unsigned long>(left)); // unavoidable-wait: the popup's own time
    };
}

void MainWindowFixture::SetUp()
{
    TempDirTest::SetUp();
    Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
    // The removal questions are asked once a run of the program; each test is a run of its own.
    CKorvaneDlg::ResetRemovalQuestions();
    folder = MakeDir(QStringLiteral("files"));
    if (m_made == WindowMade::AtSetUp)
        CreateWindow();
}

void MainWindowFixture::TearDown()
{
    dlg.reset();
}

void MainWindowFixture::CreateWindow()
{
    // The old window goes once the new one is made; a test that wants it gone first resets `dlg`.
    dlg = std::make_unique<CKorvaneDlg>(ProgramSessionServices());
    dlg->SetSettingsPath(PathOf(QStringLiteral("config/Korvane.ini")));
    dlg->SetMessageBoxHook([this](const QString& text, unsigned) {
        messages << text;
        return answer ? answer(text) : answerBox;
    });
    dlg->SetDialogRunner([this](QDialog& dialog) {
        dialogs << QString::fromLatin1(dialog.metaObject()->className());
        return answerDialog ? answerDialog(dialog) : int(QDialog::Rejected);
    });
    dlg->SetUrlOpener([this](const QUrl& address) {
        opened << address;
        return true;
    });
    dlg->SetDesktopLauncher(launcher);
}

void MainWindowFixture::StartOn(const QStringList& arguments, const QSize& size)
{
    if (!dlg)
        CreateWindow();
    dlg->Start(arguments);
    if (size.isValid())
        dlg->resize(size);
    dlg->show();
    WaitForListing();
}

void MainWindowFixture::WaitForListing()
{
    // A hand-over lists its folder from a queued call.
    QCoreApplication::processEvents();
    EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
    QCoreApplication::processEvents();
}

int MainWindowFixture::RowOf(const QString& name) const
{
    for (int row = 0; row < dlg->Model().rowCount(); ++row)
        if (dlg->Model().GetItemName(row) == name)
            return row;
    return -1;
}

QStringList MainWindowFixture::Names() const
{
    QStringList names;
    for (int row = 0; row < dlg->Model().rowCount(); ++row)
        names << dlg->Model().GetItemName(row);
    return names;
}

QStringList MainWindowFixture::SortedNames() const
{
    QStringList names = Names();
    names.sort();
    return names;
}

QStringList MainWindowFixture::SelectedNames() const
{
    QStringList names;
    for (const QModelIndex& index : dlg->List()->selectionModel()->selectedRows())
        names << dlg->Model().GetItemName(index.row());
    names.sort();
    return names;
}

void MainWindowFixture::SelectRows(const QList<int>& rows) const
{
    dlg->List()->clearSelection();
    for (const int row : rows)
        dlg->List()->selectionModel()->select(dlg->Model().index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString MainWindowFixture::NewNameOf(const QString& name) const
{
    const int row = RowOf(name);
    return row < 0 ? QString() : dlg->Model().index(row, kColumnNewName).data().toString();
}

QString MainWindowFixture::PathBox() const
{
    const auto* box = Control<QLineEdit>(1288);
    return box != nullptr ? box->text() : QString();
}
