/*
 * Exercises three option dialogs, for linked extensions, the duplicate name format and the custom
 * column, both directly and through the commands that open them. Direct tests fill the fields and
 * call accept(), while command tests queue steps on a ModalDriver and then check the return value
 * and the options passed by reference. Steps are consumed in the order queued, and each must be in
 * place before the call that opens its window. Several tests reuse one options object across
 * commands, so later expectations depend on earlier results.
 */
#include "controls/fileeditctrl.h"
#include "controls/programmessagebox.h"
#include "dialogs/customcolumncontentdlg.h"
#include "dialogs/dialoglinkextensions.h"
#include "dialogs/prevduplformatdlg.h"
#include "engine/criteria.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

namespace
{

// Finds a line edit by its object name. The result is null when there is none, and callers use it
// unchecked, so the id must exist in the dialog.
QLineEdit* Edit(QWidget* dialog, const char* id)
{
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(id));
}

} // namespace

TEST(LinkedExtensionsTest, PairCheckNamesTheMissingSide)
{
    struct Case
    {
        const char* pair;
        bool ok;
        const char* message;
    };
    // The main side is checked first, so the empty text reports the main extension although both
    // sides are missing. Text without ">" counts as the main side alone, and a side made only of
    // blanks counts as missing.
    const Case cases[] = {
        {"jpg>xmp", true, ""},
        {"jpg>xmp,txt", true, ""},
        {" jpg > xmp ", true, ""},
        {"jpg", false, "请输入链接文件扩展名。"},
        {"jpg> ", false, "请输入链接文件扩展名。"},
        {">xmp", false, "请输入主文件扩展名。"},
        {"  >xmp", false, "请输入主文件扩展名。"},
        {"", false, "请输入主文件扩展名。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        // Starts empty and must still be empty after a valid pair.
        QString message;
        EXPECT_EQ(ParseLinkedExtensionPair(QString::fromUtf8(c.pair), &message), c.ok);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

TEST(LinkedExtensionsTest, DialogSplitsTrimsAndRefusesHalfAPair)
{
    CDialogLinkExtensions dialog;
    // Without a ">" the whole text goes to the first field and the second stays empty.
    dialog.SetPair(QStringLiteral("jpg"));
    EXPECT_EQ(Edit(&dialog, "1377")->text(), QStringLiteral("jpg"));
    EXPECT_EQ(Edit(&dialog, "1351")->text(), QString());
    {
        ModalDriver driver;
        driver.Box(kIdOk);
        dialog.accept();
        EXPECT_EQ(driver.boxTexts, QStringList{QStringLiteral("请输入链接文件扩展名。")});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // Blanks around each side are dropped before the two are joined with ">", so "  jpg " and "
    // xmp,thm " become "jpg>xmp,thm".
    Edit(&dialog, "1377")->setText(QStringLiteral("  jpg "));
    Edit(&dialog, "1351")->setText(QStringLiteral(" xmp,thm "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Pair(), QStringLiteral("jpg>xmp,thm"));

    // Both sides cleared: the pair stays what it came in as.
    CDialogLinkExtensions cleared;
    cleared.SetPair(QStringLiteral("raw>xmp"));
    Edit(&cleared, "1377")->clear();
    Edit(&cleared, "1351")->setText(QStringLiteral("  "));
    // Unlike half a pair, two empty sides are accepted without a message.
    cleared.accept();
    EXPECT_EQ(cleared.result(), QDialog::Accepted);
    EXPECT_EQ(cleared.Pair(), QStringLiteral("raw>xmp"));
    cleared.show();
    GrabPicture(cleared, QStringLiteral("linked_extensions"));
}

TEST(LinkedExtensionsTest, CommandFlipsTheOptionAndStoresOnlyUsablePairs)
{
    EngineOptions options;
    // The link option itself is left at its default, which has to be off for the first command to
    // open the dialog.
    options.linkedExtensions = QStringLiteral("jpg>xmp");
    ModalDriver driver;
    QString shownMain;
    driver.Dialog(QStringLiteral("238"), [&shownMain](QDialog* d) {
        shownMain = Edit(d, "1377")->text();
        Edit(d, "1351")->setText(QStringLiteral("xmp,thm"));
        ClickButton(d, QStringLiteral("1"));
    });
    RunLinkedExtensionsCommand(nullptr, options);
    EXPECT_EQ(shownMain, QStringLiteral("jpg"));
    EXPECT_EQ(options.linkFilesByExtension, 1);
    EXPECT_EQ(options.linkedExtensions, QStringLiteral("jpg>xmp,thm"));

    // On: the command only turns it off, no dialog.
    RunLinkedExtensionsCommand(nullptr, options);
    // No step is queued for this call, so a dialog opening here would have nobody to close it.
    EXPECT_EQ(options.linkFilesByExtension, 0);
    EXPECT_EQ(options.linkedExtensions, QStringLiteral("jpg>xmp,thm"));

    // Cancel turns it off and keeps the pair; OK with both sides empty and no stored pair empties it.
    driver.Dialog(QStringLiteral("238"), [](QDialog* d) { ClickButton(d, QStringLiteral("2")); });
    RunLinkedExtensionsCommand(nullptr, options);
    EXPECT_EQ(options.linkFilesByExtension, 0);
    EXPECT_EQ(options.linkedExtensions, QStringLiteral("jpg>xmp,thm"));
    // With no stored pair to fall back on, OK on two empty fields has nothing to link by, and the
    // option stays off.
    options.linkedExtensions.clear();
    driver.Dialog(QStringLiteral("238"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    RunLinkedExtensionsCommand(nullptr, options);
    EXPECT_EQ(options.linkFilesByExtension, 0);
    // The option would be 0 even if no dialog had opened, so this confirms that every queued step
    // was used.
    EXPECT_TRUE(driver.Done());
}

TEST(PrevDuplFormatTest, FormatIsTrimmedCheckedAndTheSwitchesFollowEachOther)
{
    struct Case
    {
        const char* typed;
        bool accepted;
        const char* stored;
        const char* message;
    };
    // A blank format is accepted and stored as empty. Otherwise both a name tag and a count tag
    // are needed, and "%countA%" passes as a count tag, so a suffix inside the tag is allowed.
    const Case cases[] = {
        {"  %count%_%name%  ", true, "%count%_%name%", ""},
        {"   ", true, "", ""},
        {"%name% (%countA%)", true, "%name% (%countA%)", ""},
        {"%name%", false, "", "格式无效。Missing count tag"},
        {"%count%", false, "", "格式无效。Missing name tag: %name%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CPrevDuplFormatDlg dialog;
        // Starts from a valid format, so a refusal can only come from the text typed next.
        dialog.SetValues(QStringLiteral("%name%-%count%"), 1, 0);
        Edit(&dialog, "1348")->setText(QString::fromUtf8(c.typed));
        ModalDriver driver;
        if (!c.accepted)
            driver.Box(kIdOk);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted)
            EXPECT_EQ(dialog.Format(), QString::fromUtf8(c.stored));
        else
            EXPECT_EQ(driver.boxTexts, QStringList{QString::fromUtf8(c.message)});
    }

    CPrevDuplFormatDlg dialog;
    dialog.SetValues(QString(), 0, 0);
    auto* start = dialog.findChild<QCheckBox*>(QStringLiteral("1354"));
    auto* across = dialog.findChild<QCheckBox*>(QStringLiteral("1355"));
    // The second switch needs the first: turning "1355" on also checks "1354", and turning "1354"
    // off then clears "1355". Both start unchecked, so each click has a known direction.
    across->click();
    EXPECT_TRUE(start->isChecked());
    start->click();
    EXPECT_FALSE(across->isChecked());
    dialog.show();
    GrabPicture(dialog, QStringLiteral("prevent_duplicates_format"));
}

TEST(PrevDuplFormatTest, CommandStoresOnlyWhatChanged)
{
    DuplicatePreventionOptions options;
    // Set to a nonzero value to show that the command leaves this field alone.
    options.prevent = 1;
    ModalDriver driver;
    // OK with nothing edited counts as no change, so the command returns false.
    driver.Dialog(QStringLiteral("217"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    EXPECT_FALSE(RunPrevDuplFormatDialog(nullptr, options));
    driver.Dialog(QStringLiteral("217"), [](QDialog* d) {
        // This one click accounts for both switches stored as 1 below, since checking it checks
        // the other as well.
        d->findChild<QCheckBox*>(QStringLiteral("1355"))->click();
        Edit(d, "1348")->setText(QStringLiteral(" %name%~%count00% "));
        ClickButton(d, QStringLiteral("1"));
    });
    EXPECT_TRUE(RunPrevDuplFormatDialog(nullptr, options));
    EXPECT_EQ(options.format, QStringLiteral("%name%~%count00%"));
    EXPECT_EQ(options.acrossFolders, 1);
    EXPECT_EQ(options.startFromOne, 1);
    EXPECT_EQ(options.prevent, 1);
    QString reopened;
    // The step reads the field before cancelling, which shows that the dialog opens with the
    // stored, trimmed format.
    driver.Dialog(QStringLiteral("217"), [&reopened](QDialog* d) {
        reopened = Edit(d, "1348")->text();
        ClickButton(d, QStringLiteral("2"));
    });
    EXPECT_FALSE(RunPrevDuplFormatDialog(nullptr, options));
    EXPECT_EQ(reopened, QStringLiteral("%name%~%count00%"));
}

TEST(CustomColumnTest, CommandWaitsForAListingAndStoresATrimmedChangedExpression)
{
    EngineOptions options;
    QString expression = QStringLiteral("<exif:Model>");
    ModalDriver driver;
    driver.Box(kIdOk);
    // With the last argument true the command only shows the message and returns false; no step
    // for the dialog is queued at this point.
    EXPECT_FALSE(RunCustomColumnCommand(nullptr, expression, options, true));
    EXPECT_EQ(driver.boxTexts, QStringList{QStringLiteral("请等待扫描完成。")});

    driver.Dialog(QStringLiteral("216"), [](QDialog* d) {
        auto* edit = d->findChild<CSelectEditCtrl*>(QStringLiteral("1379"));
        EXPECT_EQ(edit->m_recentId, 1379u);
        edit->setText(QStringLiteral("  <exif:Model>  "));
        GrabPicture(*d, QStringLiteral("custom_column"));
        ClickButton(d, QStringLiteral("1"));
    });
    // The trimmed text equals the current expression, yet the result is true: this run leaves both
    // extraction options on. The same OK afterwards, with the options already on, returns false.
    EXPECT_TRUE(RunCustomColumnCommand(nullptr, expression, options, false));
    EXPECT_EQ(expression, QStringLiteral("<exif:Model>"));
    EXPECT_EQ(options.extractExifData, 1);
    EXPECT_EQ(options.extractWindowsProperties, 1);

    driver.Dialog(QStringLiteral("216"), [](QDialog* d) { ClickButton(d, QStringLiteral("1")); });
    EXPECT_FALSE(RunCustomColumnCommand(nullptr, expression, options, false));
}
