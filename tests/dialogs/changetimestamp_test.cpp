/*
 * Drives the timestamp dialog through its child widgets, which are found by numeric object names,
 * and compares what Settings() gives after accept() with what SetSettings() put in. The direct
 * tests build CChangeTimestamp and call accept() themselves; the last one goes through
 * RunChangeTimestampDialog, which keeps the result in a KorvaneCriteria. A ModalDriver must be
 * told its answer before the call that opens a box or modal dialog, because that call does not
 * return until it is answered. A refused accept() shows as a result() other than Accepted.
 */
#include "controls/programmessagebox.h"
#include "dialogs/changetimestamp.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

namespace
{

// The lookup matches both object name and widget type. The check is not fatal, so a wrong id is
// printed before the caller uses the null pointer.
template <typename T>
T* Child(QWidget* dialog, const char* id)
{
    T* child = dialog->findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
}

// The texts come back in the order of the ids, so callers list days, hours, minutes and seconds in
// that order.
QStringList OffsetTexts(QWidget* dialog, std::initializer_list<const char*> ids)
{
    QStringList texts;
    for (const char* id : ids)
        texts << Child<QLineEdit>(dialog, id)->text();
    return texts;
}

} // namespace

TEST(ChangeTimestampTest, OffsetsSplitIntoUnitsAndComeBackAsSecondsEvenBeyondTheSpinRanges)
{
    TimestampChangeSettings settings;
    // 86400 + 3600 + 60 + 1: one day, one hour, one minute and one second, so each of the four
    // fields reads "1".
    settings.modified.offset = 90061;
    settings.accessed.offset = 3 * 86400 + 59;
    // The sign is kept apart from the amount and shown by its own check box; the offset itself
    // stays positive.
    settings.accessed.negative = 1;
    CChangeTimestamp dialog;
    dialog.SetSettings(settings);
    EXPECT_EQ(OffsetTexts(&dialog, {"1234", "1245", "1247", "1249"}),
              QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "1232")->isChecked());
    // Typed past the spin control's range: 30 hours stay 30 hours.
    Child<QLineEdit>(&dialog, "1235")->setText(QStringLiteral("0"));
    // 30 * 3600 gives the 108000 expected below. The hours are not carried over into days or cut
    // to 23.
    Child<QLineEdit>(&dialog, "1251")->setText(QStringLiteral("30"));
    // An emptied field counts as zero. If the 59 seconds loaded before survived, the sum would be
    // 108059.
    Child<QLineEdit>(&dialog, "1255")->setText(QString());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Nothing was typed in the modified group, so its four fields must add up to the loaded value
    // again.
    EXPECT_EQ(dialog.Settings().modified.offset, 90061);
    EXPECT_EQ(dialog.Settings().accessed.offset, 108000);
    EXPECT_EQ(dialog.Settings().accessed.negative, 1);
}

TEST(ChangeTimestampTest, FixedTimeRoundTripsInWholeSecondsAndAPickerChangeSelectsFixedInItsGroupOnly)
{
    TimestampChangeSettings settings;
    settings.modified.mode = TimestampMode::Now;
    settings.modified.fixedTime = 1600000000;
    settings.accessed.mode = TimestampMode::Now;
    // Both groups start from the same moment and mode, so a difference at the end can come only
    // from the picker change. The time is loaded into the pickers although the mode is Now.
    settings.accessed.fixedTime = 1600000000;
    settings.dateTakenChangeTo = DateTakenChange::NewModified;
    CChangeTimestamp dialog;
    dialog.SetSettings(settings);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "1178")->isChecked());
    EXPECT_EQ(Child<QComboBox>(&dialog, "1414")->currentIndex(), 2);

    auto* time = Child<QTimeEdit>(&dialog, "1224");
    // 1600000000 is 12:26:40 UTC, so one more minute does not wrap past midnight in zones a
    // multiple of a quarter hour from UTC. The 789 milliseconds are there to be dropped.
    time->setTime(time->time().addSecs(60).addMSecs(789));
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "1203")->isChecked());
    // The radio buttons of the two groups are independent: selecting Fixed for the accessed time
    // leaves Now checked for the modified time.
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "1178")->isChecked());
    dialog.accept();
    const TimestampChangeSettings out = dialog.Settings();
    EXPECT_EQ(out.modified.mode, TimestampMode::Now);
    EXPECT_EQ(out.modified.fixedTime, 1600000000);
    EXPECT_EQ(out.accessed.mode, TimestampMode::Fixed);
    // 1600000000 + 60; the milliseconds of the picker do not round the value up.
    EXPECT_EQ(out.accessed.fixedTime, 1600000060);
    EXPECT_EQ(out.dateTakenChangeTo, DateTakenChange::NewModified);
}

TEST(ChangeTimestampTest, CreationTimeIsShownAsNotSettable)
{
    TimestampChangeSettings settings;
    settings.created.mode = TimestampMode::Fixed;
    CChangeTimestamp dialog;
    dialog.SetSettings(settings);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "1165")->isEnabled());
    // The loaded mode is still shown as checked, although the user cannot choose it.
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "1167")->isChecked());
    for (const char* id : {"1166", "1181", "1183", "1167", "1169"})
        EXPECT_FALSE(Child<QRadioButton>(&dialog, id)->isEnabled()) << id;
    EXPECT_FALSE(Child<QDateEdit>(&dialog, "1219")->isEnabled());
    // The created group's lock must not spread: these include the modified time's Now (1178) and
    // Now with offset (1182).
    for (const char* id : {"1177", "1178", "1180", "1184", "1179", "1182"})
        EXPECT_TRUE(Child<QRadioButton>(&dialog, id)->isEnabled()) << id;
    dialog.show();
    GrabPicture(dialog, QStringLiteral("change_timestamp"));
}

TEST(ChangeTimestampTest, AnOffsetTooLargeToKeepIsRefusedWithAMessage)
{
    // 213503982334602 days overflowed the sum and was stored as 61,184 seconds.
    struct Case
    {
        const char* label;
        QStringList texts; // days, hours, minutes, seconds of the modified time
        qint64 stored;     // -1: refused
    };
    // 213503982334602 * 86400 is 2^64 + 61184, which is how a wrapped sum looked like a small
    // valid offset. The limit is on the total, 999999 * 86400 = 86399913600 seconds, and not on a
    // single field: 23999000 hours are 86396400000 seconds and pass, while one second above the
    // limit does not.
    const Case cases[] = {
        {"days past the sum's range", {"213503982334602", "0", "0", "0"}, -1},
        {"more digits than a number holds", {"0", "99999999999999999999", "0", "0"}, -1},
        {"one second past the bound", {"999999", "0", "0", "1"}, -1},
        {"the bound itself", {"999999", "0", "0", "0"}, qint64(999999) * 86400},
        {"large hours within it", {"0", "23999000", "0", "0"}, qint64(23999000) * 3600},
    };
    // Same order as the texts of a case, since the loop pairs them by index.
    const char* ids[] = {"1234", "1245", "1247", "1249"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CChangeTimestamp dialog;
        dialog.SetSettings(TimestampChangeSettings());
        for (int k = 0; k < 4; ++k)
            Child<QLineEdit>(&dialog, ids[k])->setText(c.texts[k]);
        // A new driver for each case, so boxTexts holds the boxes of this case alone.
        ModalDriver driver;
        if (c.stored < 0)
            driver.Box(kIdOk);
        dialog.accept();
        if (c.stored < 0) {
            EXPECT_EQ(driver.boxTexts, QStringList{QStringLiteral(
                                           u"修改时间的偏移量太大，最多为 999999 天。请修改天、小时、分钟和秒的值。")});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // A refused accept() leaves the settings as SetSettings() gave them, here the default
            // offset of 0.
            EXPECT_EQ(dialog.Settings().modified.offset, 0);
        } else {
            EXPECT_TRUE(driver.boxTexts.isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Settings().modified.offset, c.stored);
        }
    }
}

TEST(ChangeTimestampTest, CopyingModifiedIntoCreatedWhileModifiedChangesAsksFirst)
{
    TimestampChangeSettings settings;
    // Created copies from modified while modified is itself about to change, so it is unclear
    // which modified time is meant. That pair of modes raises the question.
    settings.created.mode = TimestampMode::CopyOther;
    settings.modified.mode = TimestampMode::Now;
    CChangeTimestamp dialog;
    dialog.SetSettings(settings);
    {
        ModalDriver driver;
        driver.Box(kIdNo);
        dialog.accept();
        // Fatal on purpose: the next line indexes the list.
        ASSERT_EQ(driver.boxTexts.size(), 1);
        EXPECT_TRUE(driver.boxTexts[0].startsWith(QStringLiteral("警告：您已选择从修改后的时间戳设置创建时间戳")));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Answering No keeps the dialog open with the copy choice still selected, so the user can
        // correct it.
        EXPECT_TRUE(Child<QRadioButton>(&dialog, "1181")->isChecked());
    }
    {
        // The settings are unchanged, so the same question comes again; this time Yes lets the
        // dialog close.
        ModalDriver driver;
        driver.Box(kIdYes);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // With modified left alone there is nothing to ask.
    settings.modified.mode = TimestampMode::NoChange;
    // A fresh dialog is needed, because the first one already holds Accepted.
    CChangeTimestamp quiet;
    quiet.SetSettings(settings);
    quiet.accept();
    EXPECT_EQ(quiet.result(), QDialog::Accepted);
}

TEST(ChangeTimestampTest, CommandStoresOnOkAndReopensWithTheStoredSettings)
{
    KorvaneCriteria criteria;
    ModalDriver driver;
    // Registered before the run, since the command does not return until the dialog has ended.
    driver.Dialog(QStringLiteral("154"), [](QDialog* d) {
        Child<QRadioButton>(d, "1182")->click();
        Child<QLineEdit>(d, "1245")->setText(QStringLiteral("2"));
        Child<QComboBox>(d, "1414")->setCurrentIndex(1);
        ClickButton(d, QStringLiteral("1"));
    });
    ASSERT_TRUE(RunChangeTimestampDialog(nullptr, criteria));
    EXPECT_EQ(criteria.timestamps.modified.mode, TimestampMode::NowWithOffset);
    // "2" in the hours field: 2 * 3600.
    EXPECT_EQ(criteria.timestamps.modified.offset, 7200);
    EXPECT_EQ(criteria.timestamps.dateTakenChangeTo, DateTakenChange::NewCreated);

    // Starts as false, so the test also fails if the second dialog is not reached.
    bool reopened = false;
    driver.Dialog(QStringLiteral("154"), [&reopened](QDialog* d) {
        reopened = Child<QRadioButton>(d, "1182")->isChecked() && Child<QLineEdit>(d, "1245")->text() == u"2";
        // Changes the mode before cancelling; otherwise the check after the run could not tell a
        // discarded change from no change.
        Child<QRadioButton>(d, "1177")->click();
        ClickButton(d, QStringLiteral("2"));
    });
    EXPECT_FALSE(RunChangeTimestampDialog(nullptr, criteria));
    EXPECT_TRUE(reopened);
    EXPECT_EQ(criteria.timestamps.modified.mode, TimestampMode::NowWithOffset);
}
