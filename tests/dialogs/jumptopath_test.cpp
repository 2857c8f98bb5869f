/*
 * Checks which paths CJumpToPath accepts, first by calling accept() on a dialog that is not shown,
 * then through RunJumpToPathDialog, which runs the dialog modally. Both rely on ModalDriver, whose
 * steps must be queued before the call that opens the window, because that call returns only once
 * the window is closed.
 */
#include "controls/fileeditctrl.h"
#include "controls/programmessagebox.h"
#include "dialogs/jumptopath.h"

#include "modaldriver.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

class JumpToPathTest : public TempDirTest
{};

TEST_F(JumpToPathTest, OkAcceptsOnlyExistingFoldersAndCleansQuotes)
{
    const QString folder = MakeDir(QStringLiteral("Photos 2024"));
    const QString file = WriteFile(QStringLiteral("a.txt"), "x");
    struct Case
    {
        QString typed;
        bool accepted;
        QString shown;
        QString message;
    };
    const QString tooShort = QStringLiteral("The entered path must be longer than 2 characters.\n\nSpecify a full path "
                                            "that starts with /, such as /home.");
    const QString missing = QStringLiteral("Path does not exist.");
    // The length rule spares "/", which is accepted with one character while "ab" is too short.
    // Surrounding quotes are stripped from the shown text even when the path is then refused, and
    // an existing file gets the same message as a missing path.
    const Case cases[] = {
        {QStringLiteral("ab"), false, QStringLiteral("ab"), tooShort},
        {QStringLiteral("abc"), false, QStringLiteral("abc"), missing},
        {QStringLiteral("/"), true, QStringLiteral("/"), QString()},
        {u'"' + folder + u'"', true, folder, QString()},
        {u'"' + folder + QStringLiteral("/none\""), false, folder + QStringLiteral("/none"), missing},
        {file, false, file, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CJumpToPath dialog;
        dialog.SetPath(c.typed);
        ModalDriver driver;
        // Only a refusal opens a message box; without a queued answer, accept() would wait on it.
        if (!c.accepted)
            driver.Box(kIdOk);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.Edit()->text(), c.shown);
        if (c.accepted)
            EXPECT_EQ(dialog.Path(), c.shown);
        else
            EXPECT_EQ(driver.boxTexts, QStringList{c.message});
    }
}

TEST_F(JumpToPathTest, CommandReturnsTheChosenFolder)
{
    const QString folder = MakeDir(QStringLiteral("target"));
    // The path is passed in and out: it starts as the temporary folder, and only OK replaces it.
    QString path = PathOf(QString());
    ModalDriver driver;
    driver.Dialog(QStringLiteral("132"), [folder](QDialog* d) {
        auto* edit = d->findChild<CSelectEditCtrl*>(QStringLiteral("2022"));
        EXPECT_EQ(edit->m_recentId, 2022u);
        edit->setText(folder);
        GrabPicture(*d, QStringLiteral("jump_to_path"));
        ClickButton(d, QStringLiteral("1"));
    });
    ASSERT_TRUE(RunJumpToPathDialog(nullptr, path));
    EXPECT_EQ(path, folder);
    // The second run starts from the chosen folder, and Cancel must leave that value alone.
    driver.Dialog(QStringLiteral("132"), [](QDialog* d) { ClickButton(d, QStringLiteral("2")); });
    EXPECT_FALSE(RunJumpToPathDialog(nullptr, path));
    EXPECT_EQ(path, folder);
}
