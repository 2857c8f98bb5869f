/*
 * Runs the zoom dialog, an editor for one text with a list of recent entries, by queueing handlers
 * that act on each modal dialog as it opens. The handlers are queued before the call that opens
 * the dialogs and stand in the order the dialogs need them; within them button 1 accepts and
 * button 2 cancels. An accepted text comes back in the string passed in. The entries are then read
 * from the profile section of the field's id, which keeps the lists of different fields apart.
 */
#include "app/ui/processingstatus.h"
#include "controls/fileeditctrl.h"
#include "controls/mrucombobox.h"
#include "controls/programmessagebox.h"
#include "dialogs/dialoglist.h"
#include "dialogs/dialogservices.h"
#include "dialogs/zoom.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace
{

QStringList StoredEntries(unsigned id)
{
    // A fresh combo box loads the section again, so the result is what was stored and not what a
    // dialog still holds.
    CMruComboBox combo;
    combo.SetProfileSection(QStringLiteral("Recent Entries\\ID_%1").arg(id));
    combo.SetMaxEntries(20);
    combo.LoadList();
    return combo.GetList();
}

} // namespace

TEST(ZoomTest, OkReturnsTheTextAndKeepsItFirstInTheFieldsOwnList)
{
    QString text = QStringLiteral("first");
    ModalDriver driver;
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    ASSERT_TRUE(RunZoomDialog(nullptr, text, 1010));
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) {
        auto* zoom = static_cast<CZoom*>(d);
        zoom->Combo()->setEditText(QStringLiteral("FIRST and more"));
        GrabPicture(*d, QStringLiteral("zoom"));
        ClickButton(d, QStringLiteral("1"));
    });
    ASSERT_TRUE(RunZoomDialog(nullptr, text, 1010));
    EXPECT_EQ(text, QStringLiteral("FIRST and more"));
    EXPECT_EQ(StoredEntries(1010), QStringList({QStringLiteral("FIRST and more"), QStringLiteral("first")}));
    // Another id has a section of its own and stays empty.
    EXPECT_TRUE(StoredEntries(1011).isEmpty());

    // Entering a text already in the list in another case moves it to the top in the new spelling.
    text = QStringLiteral("First");
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    ASSERT_TRUE(RunZoomDialog(nullptr, text, 1010));
    EXPECT_EQ(StoredEntries(1010), QStringList({QStringLiteral("First"), QStringLiteral("FIRST and more")}));

    // An empty text selects nothing and adds nothing.
    text.clear();
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    ASSERT_TRUE(RunZoomDialog(nullptr, text, 1010));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(StoredEntries(1010).size(), 2);
}

TEST(ZoomTest, ManagedEntriesStaySavedAfterCancel)
{
    QString text = QStringLiteral("alpha");
    ModalDriver driver;
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) { static_cast<CZoom*>(d)->OnManageRecentEntries(); });
    driver.Dialog(QStringLiteral("223"), [](QDialog* d) {
        auto* editor = static_cast<CDialogList*>(d);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Manage Recent Entries"));
        editor->List()->AddItem(QStringLiteral("beta"));
        // Row 0 is alpha, the text the dialog was opened with; the row selected on OK becomes the
        // zoom's text.
        editor->List()->SetCurrentRow(1);
        ClickButton(d, QStringLiteral("1"));
    });
    QString shown;
    // The zoom dialog is still open under the list editor and needs a second handler for when that
    // closes.
    driver.Dialog(QStringLiteral("149"), [&shown](QDialog* d) {
        shown = static_cast<CZoom*>(d)->Combo()->currentText();
        ClickButton(d, QStringLiteral("2"));
    });
    // Cancel leaves the caller's text alone, yet beta, accepted in the list editor, is stored.
    EXPECT_FALSE(RunZoomDialog(nullptr, text, 2100));
    EXPECT_EQ(text, QStringLiteral("alpha"));
    EXPECT_EQ(shown, QStringLiteral("beta"));
    EXPECT_EQ(StoredEntries(2100), QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
}

TEST(ZoomTest, RecentEntriesButtonOfATextBoxOpensTheZoomDialog)
{
    InstallDialogServices();
    QWidget window;
    // Made with new because its parent, the window, deletes it.
    auto& edit = *new CSelectEditCtrl(&window);
    edit.Initialize();
    edit.m_recentId = 1379;
    edit.m_ownZoom = true;
    edit.setText(QStringLiteral("<exif:Make>"));
    ModalDriver driver;
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) {
        static_cast<CZoom*>(d)->Combo()->setEditText(QStringLiteral("<exif:Model>"));
        ClickButton(d, QStringLiteral("1"));
    });
    edit.ButtonClicked();
    EXPECT_EQ(edit.text(), QStringLiteral("<exif:Model>"));
    // Both are static and outlast this test, so they are taken back for the tests that follow.
    CSelectEditCtrl::SetZoomRunner(nullptr);
    CStatusPopup::SetFactory(nullptr);
}

TEST(ZoomTest, WithoutARecentListItIsAPlainEditorThatStoresNothing)
{
    QString text = QStringLiteral("plain");
    ModalDriver driver;
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) { static_cast<CZoom*>(d)->OnManageRecentEntries(); });
    driver.Dialog(QStringLiteral("223"), [](QDialog* d) {
        auto* editor = static_cast<CDialogList*>(d);
        EXPECT_EQ(editor->List()->count(), 0);
        // Id 0 stands for no list: the editor allows 0 rows, so OnAdd brings up the message
        // instead of a row.
        EXPECT_EQ(editor->maximumRows, 0);
        editor->OnAdd();
    });
    driver.Box(kIdOk);
    // The list editor is still open after the message and is answered once more.
    driver.Dialog(QStringLiteral("223"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    driver.Dialog(QStringLiteral("149"), [](QDialog* d) {
        static_cast<CZoom*>(d)->Combo()->setEditText(QStringLiteral("plain text"));
        ClickButton(d, QStringLiteral("1"));
    });
    ASSERT_TRUE(RunZoomDialog(nullptr, text, 0));
    EXPECT_EQ(text, QStringLiteral("plain text"));
    EXPECT_EQ(driver.boxTexts, QStringList{QStringLiteral("Max number of items reached: 0")});
    EXPECT_TRUE(StoredEntries(0).isEmpty());
}
