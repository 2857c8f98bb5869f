#pragma once

#include "mainwnd/korvanedlg.h"
#include "support/recordinglauncher.h"
#include "support/tempdirtest.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

/// A pause for each item of a rename run in `window` (CRenameSession::SetItemPause) that keeps the
/// run going just long enough for its progress popup to be up at the next item: the run puts it up
/// once it has lasted two seconds, and again a second after it was last up (a question hides it
/// meanwhile); while the popup is up, the items go on at full speed. `onItem` sees the window after
/// each item, before the pause.
std::function<void()> PaceForRunPopup(CKorvaneDlg& window, std::function<void()> onItem = {});

/// The main window as its tests see it: a first start of the program (nothing an earlier test
/// stored is left) over a temporary folder with the folder "files" in it. The window's hooks keep
/// it inside the test: message boxes are recorded in `messages` and answered by `answer` (or, without
/// one, `answerBox`: OK); dialogs are recorded in `dialogs` (their class names) and answered by
/// `answerDialog` (cancelled without one); addresses it opens are recorded in `opened`; what it hands
/// to the desktop is recorded by `launcher`. A test that needs another hook sets it on `dlg`.
class MainWindowFixture : public TempDirTest
{
protected:
    /// When the window is made: by SetUp(), or by the test (CreateWindow() or StartOn()) once it
    /// has laid out what a start reads.
    enum class WindowMade
    {
        AtSetUp,
        ByTest
    };
    explicit MainWindowFixture(WindowMade made = WindowMade::AtSetUp)
        : m_made(made)
    {}

    void SetUp() override;
    void TearDown() override;

    /// A new main window with the hooks above, as a later start of the program (what the last one
    /// stored stays). The window before it, if any, is deleted once the new one is made.
    void CreateWindow();
    /// Starts the window (made first when there is none) with a command line, shows it (at `size`
    /// when one is given) and waits for the listing it starts.
    void StartOn(const QStringList& arguments, const QSize& size = {});
    /// Waits until the window lists nothing, the listing a queued call starts included.
    void WaitForListing();

    /// The window's control with the id `id` (its objectName); a failure when there is none.
    template <typename T = QWidget>
    T* Control(int id) const
    {
        T* widget = dlg->findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    /// The row of the item `name`, -1 when it is not listed.
    int RowOf(const QString& name) const;
    /// The listed names in row order.
    QStringList Names() const;
    /// The listed names sorted.
    QStringList SortedNames() const;
    /// The names of the selected rows, sorted.
    QStringList SelectedNames() const;
    /// Selects exactly `rows` (whole rows).
    void SelectRows(const QList<int>& rows) const;
    /// The new-name cell of the item `name` as shown; "" when it is not listed.
    QString NewNameOf(const QString& name) const;
    /// The text of the path box.
    QString PathBox() const;

    QString folder;
    QStringList messages;
    QStringList dialogs;
    QList<QUrl> opened;
    int answerBox = MessageBoxFlags::kIdOk;
    std::function<int(const QString&)> answer;
    std::function<int(QDialog&)> answerDialog;
    std::shared_ptr<CRecordingLauncher> launcher = std::make_shared<CRecordingLauncher>();
    std::unique_ptr<CKorvaneDlg> dlg;

private:
    WindowMade m_made;
};
