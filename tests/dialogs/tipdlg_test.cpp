/*
 * Opens the tip dialog on tips files, mostly written into a temporary folder, and checks which tip
 * it shows and what it leaves in the ini file. The ini path is the link between the dialogs of one
 * test: each starts from what the one before stored there, so a dialog that must be finished first
 * stands in a block of its own. The last test reads the program's own tips file instead.
 */
#include "app/inifile.h"
#include "dialogs/tipdlg.h"

#include "modaldriver.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSet>

class TipDlgTest : public TempDirTest
{
protected:
    QString Ini() const { return PathOf(QStringLiteral("Korvane.ini")); }
    // Reads the file afresh each time; getting the fallback back, such as 7 or -1, shows that the
    // key was not written.
    int ReadInt(const QString& key, int fallback) const
    {
        CINIFile ini;
        ini.SetPath(Ini());
        return ini.ReadInt(QStringLiteral("Tip"), key, fallback);
    }
    // Empty lines and lines starting with a semicolon, a space or a tab are no tips, which leaves
    // four.
    QString Tips() const
    {
        return WriteFile(QStringLiteral("Tips.txt"), "; comment\n\nFirst tip\n second is a comment too\nSecond tip\n"
                                                     "\tindented\nThird tip\nFourth tip\n");
    }
};

TEST_F(TipDlgTest, ContinuesWhereTheLastOpeningStoppedAndWrapsAround)
{
    const QString tips = Tips();
    {
        // Ends by its destructor alone, without accept or reject, and the next dialog still goes
        // on at the fourth tip.
        CTipDlg dialog(nullptr, tips, Ini());
        EXPECT_EQ(dialog.TipText(), QStringLiteral("First tip\n"));
        dialog.OnNextTip();
        dialog.OnNextTip();
        EXPECT_EQ(dialog.TipText(), QStringLiteral("Third tip\n"));
        dialog.show();
        GrabPicture(dialog, QStringLiteral("tip_of_the_day"));
    }
    {
        CTipDlg dialog(nullptr, tips, Ini());
        EXPECT_EQ(dialog.TipText(), QStringLiteral("Fourth tip\n"));
        dialog.OnNextTip();
        EXPECT_EQ(dialog.TipText(), QStringLiteral("First tip\n"));
    }
    // A changed tips file starts from its first tip again.
    WriteFile(QStringLiteral("Tips.txt"), "New first\nNew second\n");
    QFile file(tips);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A day ahead, so the file's time differs from the one seen before even if both writes fall in
    // the same clock tick.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    file.close();
    CTipDlg dialog(nullptr, tips, Ini());
    EXPECT_EQ(dialog.TipText(), QStringLiteral("New first\n"));
}

TEST_F(TipDlgTest, CloseStoresTheCheckBoxEscapeDoesNot)
{
    const QString tips = Tips();
    {
        CTipDlg dialog(nullptr, tips, Ini());
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("1106"));
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        dialog.reject();
    }
    EXPECT_EQ(ReadInt(QStringLiteral("StartUp"), 7), 7);
    {
        CTipDlg dialog(nullptr, tips, Ini());
        dialog.findChild<QCheckBox*>(QStringLiteral("1106"))->setChecked(false);
        dialog.accept();
    }
    EXPECT_EQ(ReadInt(QStringLiteral("StartUp"), 7), 0);
    CTipDlg dialog(nullptr, tips, Ini());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("1106"))->isChecked());
}

TEST_F(TipDlgTest, MissingOrTiplessFileGivesATextAndNoLoop)
{
    {
        CTipDlg dialog(nullptr, PathOf(QStringLiteral("none.txt")), Ini());
        EXPECT_EQ(dialog.TipText(), QStringLiteral("每日提示文件不在程序目录中"));
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("1077"))->isEnabled());
        dialog.accept();
    }
    // Without a tips file no position is stored, while accept still stores the ticked box.
    EXPECT_EQ(ReadInt(QStringLiteral("FilePos"), -1), -1);
    EXPECT_EQ(ReadInt(QStringLiteral("StartUp"), -1), 1);
    const QString empty = WriteFile(QStringLiteral("Empty.txt"), "; only a comment\n\n");
    CTipDlg dialog(nullptr, empty, Ini());
    EXPECT_EQ(dialog.TipText(), QStringLiteral("提示文件中没有提示。"));
    // Must come back although there is no tip to stop at.
    dialog.OnNextTip();
    EXPECT_EQ(dialog.TipText(), QStringLiteral("提示文件中没有提示。"));
}

TEST_F(TipDlgTest, TheTipsFileShippedWithTheProgramGivesEveryTipInTurn)
{
    const QString tips = QStringLiteral(KORVANE_TEST_DATA_DIR "/../../res/Tips.txt");
    ASSERT_TRUE(QFile::exists(tips));
    CTipDlg dialog(nullptr, tips, Ini());
    const QString first = dialog.TipText();
    ASSERT_FALSE(first.trimmed().isEmpty());
    QStringList seen;
    // Ends when the first tip comes round again; 100 is the way out if it never does.
    do {
        // UTF-8 read back as written: no replacement characters, no comment lines.
        EXPECT_FALSE(dialog.TipText().contains(QChar::ReplacementCharacter)) << dialog.TipText().toStdString();
        EXPECT_FALSE(dialog.TipText().startsWith(u';'));
        seen << dialog.TipText();
        dialog.OnNextTip();
    } while (dialog.TipText() != first && seen.size() < 100);
    EXPECT_GE(seen.size(), 20);
    EXPECT_EQ(seen.size(), QSet<QString>(seen.cbegin(), seen.cend()).size());
}
