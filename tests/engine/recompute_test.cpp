// The list-wide recompute: numbering across rows, restarts, the automatic digit width, linked files,
// Escape, Auto Refresh, the status bar and the per-row values besides the name.
#include "engine/filelistcolumns.h"
#include "engine/renameguard.h"

#include "support/enginefakes.h"

#include <gtest/gtest.h>

namespace
{
// Switches numbering on as a suffix and leaves the other criteria as the base fixture set them.
// Start and increment go in as text because the criteria keep the content of the edit boxes; the
// engine turns it into numbers, so a test can also feed it text that is not a usable number.
struct NumberingFixture : EngineFixture
{
    NumberingFixture(const char* start, const char* increment)
    {
        KorvaneCriteria& c = criteria;
        c.numberingEnabled = 1;
        c.numberingMode = NumberingMode::Suffix;
        c.numberingStart = QString::fromLatin1(start);
        c.numberingIncrement = QString::fromLatin1(increment);
    }
};
} // namespace

TEST(RecomputeTest, NumberingCountsSelectedRowsOnly)
{
    NumberingFixture f("1", "2");
    f.rows = FakeRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // The deselected row carries a marker name. If the run wrote to it or merely cleared it, the
    // marker would be gone, so the comparison below also proves that such a row is left alone.
    f.rows.rows[1].selected = false;
    f.rows.rows[1].newName = QStringLiteral("untouched");
    f.Recompute();
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("a1"), QStringLiteral("untouched"), QStringLiteral("c3"),
                                              QStringLiteral("d5")}));
    EXPECT_EQ(f.outcome.status, RecomputeStatus::Computed);
    // The number the next row would get: three rows were numbered from 1 in steps of 2 (1, 3, 5),
    // so 7 follows. Had the deselected row used up a number, d would be d7 and this would be 9.
    EXPECT_EQ(f.outcome.nextNumber, 7);
    EXPECT_TRUE(f.outcome.anyItemChanged);
    EXPECT_EQ(f.outcome.changedItemCount, 3);
}

TEST(RecomputeTest, NumberingRestarts)
{
    // Break 3 compares the first three characters of consecutive new names.
    NumberingFixture breaks("1", "1");
    breaks.criteria.numberingBreak = QStringLiteral("3");
    breaks.criteria.numberingMode = NumberingMode::Prefix;
    breaks.criteria.nameEnabled = 1;
    breaks.criteria.nameMode = NameMode::Fixed;
    breaks.criteria.nameFixed = QStringLiteral("x");
    // The number is part of what the break compares: in front of the name it makes every row differ
    // from the one before, so every row restarts.
    breaks.criteria.numberingSeparator = QStringLiteral("ab");
    // Traced: the first row is 1abx. The second would be 2abx, and 2ab differs from 1ab, so its
    // number goes back to the start and it becomes 1abx. The third is tried as 2abx again and
    // restarts the same way.
    EXPECT_EQ(breaks.Run({QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r")}),
              (QStringList{QStringLiteral("1abx"), QStringLiteral("1abx"), QStringLiteral("1abx")}));

    NumberingFixture names("1", "1");
    names.criteria.numberingBreak = QStringLiteral("3");
    names.criteria.numberingMode = NumberingMode::Suffix;
    // With the number behind the name the break sees only the name: abc and abc agree, so the
    // count runs on to 2; abd differs in its third character and starts again at 1.
    EXPECT_EQ(names.Run({QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("abd")}),
              (QStringList{QStringLiteral("abc1"), QStringLiteral("abc2"), QStringLiteral("abd1")}));
    // The count continues from the last restart, not from the number of rows: abd took 1, so 2 is
    // next although three rows were numbered.
    EXPECT_EQ(names.outcome.nextNumber, 2);

    NumberingFixture folders("1", "1");
    folders.criteria.numberingBreakFolder = 1;
    folders.rows = FakeRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    folders.rows.rows[0].subFolder = QStringLiteral("x");
    // x and X count as the same folder, so b continues with 2. The count restarts at the third
    // row, where the folder changes to y.
    folders.rows.rows[1].subFolder = QStringLiteral("X");
    folders.rows.rows[2].subFolder = QStringLiteral("y");
    folders.rows.rows[3].subFolder = QStringLiteral("y");
    folders.Recompute();
    EXPECT_EQ(folders.rows.NewNames(),
              (QStringList{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c1"), QStringLiteral("d2")}));
}

TEST(RecomputeTest, NumberingTypesAndLetterWidths)
{
    struct Case
    {
        // The type also changes what the digit count does: it pads decimal numbers with zeros, but
        // for letters it moves the first label to one of that many letters.
        NumberingType type;
        const char* digits;
        const char* start;
        QStringList expected;
    };
    // Decimal 9 with three digits is 009. Base 16 shows 15 as F and then carries to 10. Two
    // capital letters turn number 1 into AA, the 27th label, because the 26 single letters are
    // passed over. One small letter at 26 is z, and the following label grows to aa. Roman 4 and 5
    // are IV and V.
    const Case cases[] = {
        {NumberingType::Decimal, "3", "9", {QStringLiteral("a009"), QStringLiteral("b010")}},
        {NumberingBase(16), "0", "15", {QStringLiteral("aF"), QStringLiteral("b10")}},
        {NumberingType::CapitalLetters, "2", "1", {QStringLiteral("aAA"), QStringLiteral("bAB")}},
        {NumberingType::SmallLetters, "1", "26", {QStringLiteral("az"), QStringLiteral("baa")}},
        {NumberingType::Roman, "0", "4", {QStringLiteral("aIV"), QStringLiteral("bV")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        NumberingFixture f(c.start, "1");
        f.criteria.numberingType = c.type;
        f.criteria.numberingPad = QString::fromLatin1(c.digits);
        EXPECT_EQ(f.Run({QStringLiteral("a"), QStringLiteral("b")}), c.expected);
    }
    // Letters with 20 digits: the first label's number no longer fits in 64 bits; it saturates instead
    // of wrapping to a negative number.
    NumberingFixture wide("1", "1");
    wide.criteria.numberingType = NumberingType::CapitalLetters;
    // The labels shorter than 20 letters number more than 26 to the power of 19, about 7.7e26,
    // while a signed 64-bit number ends near 9.2e18.
    wide.criteria.numberingPad = QStringLiteral("20");
    const QString name = wide.RunOne(QStringLiteral("a"));
    EXPECT_FALSE(name.contains(u'-'));
    // The step to the next number has to hold at the limit as well: adding the increment to the
    // largest value would otherwise turn this negative.
    EXPECT_GT(wide.outcome.nextNumber, 0);
}

TEST(RecomputeTest, AutomaticDigitWidthFromTheSelectedNames)
{
    EngineFixture f;
    f.criteria.nameEnabled = 1;
    f.criteria.nameMode = NameMode::PadDigits;
    // An empty width asks for the automatic one: the longest run of digits among the selected
    // names. Here 7, 123 and 45 have one, three and two digits, so the names are padded to three.
    f.criteria.nameFixed = QString();
    EXPECT_EQ(f.Run({QStringLiteral("a7.txt"), QStringLiteral("b123.jpg"), QStringLiteral("c45")}),
              (QStringList{QStringLiteral("a007.txt"), QStringLiteral("b123.jpg"), QStringLiteral("c045")}));
    EXPECT_EQ(f.outcome.autoDigitWidth, 3);

    // The extension's digits do not count; a given width switches the scan off.
    EXPECT_EQ(f.Run({QStringLiteral("a7.mp3"), QStringLiteral("b12.mp4")}),
              (QStringList{QStringLiteral("a07.mp3"), QStringLiteral("b12.mp4")}));
    f.criteria.nameFixed = QStringLiteral("4");
    f.Run({QStringLiteral("a7"), QStringLiteral("b123")});
    // Zero reports that no scan took place. The names would have given 3, so a scan that still ran
    // would show here.
    EXPECT_EQ(f.outcome.autoDigitWidth, 0);

    // Only the first 251 selected rows are looked at.
    f.criteria.nameFixed.clear();
    // The long number stands in row 252, one past the limit, so only the single digits count and
    // the width is 1.
    QStringList names;
    for (int i = 0; i < 251; ++i)
        names.append(QStringLiteral("n1"));
    names.append(QStringLiteral("n12345"));
    f.Run(names);
    EXPECT_EQ(f.outcome.autoDigitWidth, 1);
    // The same long number in the first row is inside the limit and decides the width. This shows
    // that the position, not the name, kept it out before.
    names.insert(0, QStringLiteral("n12345"));
    f.Run(names);
    EXPECT_EQ(f.outcome.autoDigitWidth, 5);
}

TEST(RecomputeTest, AutomaticDigitWidthFromTheFileNewDefaults)
{
    // Every panel as File New leaves it: the name segment box ticked with "0" and "0", which select no
    // segment, so the names are scanned whole.
    CNameEngine engine;
    FakeRows rows({QStringLiteral("a7.txt"), QStringLiteral("b123.txt")});
    FakeHooks hooks;
    engine.SetRows(&rows);
    engine.SetHooks(&hooks);
    // Only the mode is changed. Setting the segment fields here as well would hide the very
    // defaults this test is about.
    EditCriteria(engine, [](KorvaneCriteria& c) { c.nameMode = NameMode::PadDigits; });
    EXPECT_EQ(engine.ComputeAllNewNames().autoDigitWidth, 3);
    EXPECT_EQ(rows.NewNames(), (QStringList{QStringLiteral("a007.txt"), QStringLiteral("b123.txt")}));

    // A segment that does select something still narrows the scan to it.
    EditCriteria(engine, [](KorvaneCriteria& c) {
        // The first two characters are a7 and b1, with one digit each. Scanned whole, b123 would
        // give 3 again.
        c.segmentFrom = QStringLiteral("1");
        c.segmentTo = QStringLiteral("2");
    });
    EXPECT_EQ(engine.ComputeAllNewNames().autoDigitWidth, 1);
}

TEST(RecomputeTest, LinkedFilesFollowTheirMainFile)
{
    EngineFixture f;
    f.options.linkFilesByExtension = 1;
    // The part before the arrow is the main extension, the list after it the linked ones. Blanks
    // around the entries and a leading dot are accepted.
    f.options.linkedExtensions = QStringLiteral("jpg > xmp, .thm");
    f.criteria.addEnabled = 1;
    f.criteria.addPrefix = QStringLiteral("new_");
    f.rows = FakeRows({QStringLiteral("photo.JPG"), QStringLiteral("photo.xmp"), QStringLiteral("photo.thm"),
                       QStringLiteral("alone.xmp"), QStringLiteral("other.png")});
    f.Recompute();
    // Both linked files take the prefix through photo.JPG. alone.xmp has no main file in the list
    // and so gets no prefix at all, while other.png, whose extension the option does not mention,
    // is computed like any ordinary row.
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("new_photo.JPG"), QStringLiteral("new_photo.xmp"),
                                              QStringLiteral("new_photo.thm"), QStringLiteral("alone.xmp"),
                                              QStringLiteral("new_other.png")}));

    // Without linked extensions the option does nothing.
    f.options.linkedExtensions = QStringLiteral("jpg");
    // The text now names no linked extension, so every row goes through the criteria itself, even
    // alone.xmp, which kept its name before.
    f.Recompute();
    EXPECT_EQ(f.rows.rows[1].newName, QStringLiteral("new_photo.xmp"));
    EXPECT_EQ(f.rows.rows[3].newName, QStringLiteral("new_alone.xmp"));
}

// The option text and the files' extensions match whatever their letter case. A linked file takes
// its main file's new base name (and so no number of its own) and keeps its own extension; one
// without its main file keeps its name.
TEST(RecomputeTest, LinkedExtensionsMatchWithoutLetterCase)
{
    const QStringList files = {QStringLiteral("a.jpg"), QStringLiteral("a.XMP"), QStringLiteral("a.thm"),
                               QStringLiteral("b.JPG"), QStringLiteral("b.xmp"), QStringLiteral("b.Thm"),
                               QStringLiteral("c.xmp")};
    // b.JPG gets 2 although it is the fourth row: the two files linked to a.jpg use up no numbers.
    // If they did, it would be b4. The spelling of each extension, such as XMP or Thm, comes from
    // the file and not from the option text.
    const QStringList linked = {QStringLiteral("a1.jpg"), QStringLiteral("a1.XMP"), QStringLiteral("a1.thm"),
                                QStringLiteral("b2.JPG"), QStringLiteral("b2.xmp"), QStringLiteral("b2.Thm"),
                                QStringLiteral("c.xmp")};
    // These spellings differ only in letter case, dots and blanks, so each must lead to exactly
    // the same list of names.
    const char* const texts[] = {"jpg>xmp,thm", "jpg>xmp,THM", "JPG>xmp,thm", ".Jpg > .XMP, Thm", "JPG>XMP,THM"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        NumberingFixture f("1", "1");
        f.options.linkFilesByExtension = 1;
        f.options.linkedExtensions = QString::fromLatin1(text);
        f.rows = FakeRows(files);
        f.Recompute();
        EXPECT_EQ(f.rows.NewNames(), linked);
    }
}

TEST(RecomputeTest, EscapeStopsTheRunAndAsksForTheDeselection)
{
    NumberingFixture f("1", "1");
    FakeCancel cancel;
    // Escape is reported as down only after two polls, so the run is stopped in the middle: some
    // rows are finished and at least one is not.
    cancel.downAfterPolls = 2;
    f.engine.SetCancelSource(&cancel);
    f.Run({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Rows finished before the stop keep their new names; nothing is rolled back. The last row
    // stays empty, not even filled with its old name.
    EXPECT_EQ(f.rows.NewNames(),
              (QStringList{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3"), QString()}));
    EXPECT_TRUE(f.outcome.cancelled);
    // Numbers are counted for the finished rows only: a to c took 1 to 3, so 4 is the number d
    // would have had.
    EXPECT_EQ(f.outcome.nextNumber, 4);
    EXPECT_EQ(f.outcome.changedItemCount, 3) << "the rows it did";
    // The watch waits for the release when it starts and when it ends.
    EXPECT_EQ(cancel.waits, 2);
}

TEST(RecomputeTest, AutoRefreshOffWarnsOnceAndComputesNothing)
{
    EngineFixture f;
    f.rows = FakeRows({QStringLiteral("a")});
    f.request.autoRefresh = false;
    // The warning needs both conditions: Auto Refresh is off and the criteria have changed since.
    // The steps below take one condition away at a time.
    f.request.criteriaChanged = true;
    f.Recompute();
    EXPECT_EQ(f.outcome.status, RecomputeStatus::AutoRefreshOff);
    EXPECT_EQ(f.outcome.autoRefreshWarning, QStringLiteral("警告：自动刷新已关闭"));
    // A run that computes nothing leaves the outcome without columns and the row without a name,
    // so a caller has to look at the status before it uses either.
    EXPECT_TRUE(f.outcome.columns.empty());
    EXPECT_TRUE(f.rows.rows[0].newName.isEmpty());
    // Given once: the caller counts it as given until Auto Refresh computes again.
    f.request.autoRefreshWarned = true;
    f.Recompute();
    EXPECT_TRUE(f.outcome.autoRefreshWarning.isEmpty());
    // Nothing changed since: no warning either.
    f.request.criteriaChanged = false;
    f.request.autoRefreshWarned = false;
    f.Recompute();
    EXPECT_TRUE(f.outcome.autoRefreshWarning.isEmpty());

    // criteriaChanged is still false here, so with Auto Refresh on the names are computed whether
    // or not anything changed. No panel alters the name, which is why the new name equals the old
    // one.
    f.request.autoRefresh = true;
    f.Recompute();
    EXPECT_EQ(f.outcome.status, RecomputeStatus::Computed);
    EXPECT_EQ(f.rows.rows[0].newName, QStringLiteral("a"));
}

TEST(RecomputeTest, SkipsWhileListingOrWhileAnotherListOperationRuns)
{
    EngineFixture f;
    f.rows = FakeRows({QStringLiteral("a")});
    f.request.listingRunning = true;
    EXPECT_EQ(f.Recompute().status, RecomputeStatus::Refused);
    // The fake counts the writes. An empty name alone would not tell a row that was never touched
    // from one that was written with empty text.
    EXPECT_EQ(f.rows.rows[0].newNameWrites, 0);
    f.request.listingRunning = false;
    {
        // Stands for another list operation in progress. The guard is held for this block only;
        // its destructor lets go of the busy state, and the run after the block goes through
        // again.
        RenameBusyGuard other;
        // Without this check the refusal below could be caused by a guard that was already taken
        // elsewhere, and the test would prove nothing about this one.
        ASSERT_TRUE(other.Entered());
        EXPECT_EQ(f.Recompute().status, RecomputeStatus::Refused);
        EXPECT_EQ(f.rows.rows[0].newNameWrites, 0);
    }
    EXPECT_EQ(f.Recompute().status, RecomputeStatus::Computed);
    EXPECT_EQ(f.rows.rows[0].newNameWrites, 1);

    // No row selected: the columns the criteria need, no name and no counts.
    f.rows.rows[0].selected = false;
    f.criteria.changeAttributes = 1;
    EXPECT_EQ(f.Recompute().status, RecomputeStatus::NothingSelected);
    EXPECT_FALSE(f.outcome.columns.empty());
    EXPECT_EQ(f.outcome.changedItemCount, 0);
    EXPECT_EQ(f.rows.rows[0].newNameWrites, 1);
}

TEST(RecomputeTest, TheOutcomeNamesTheColumnsTheCriteriaNeed)
{
    struct Case
    {
        const char* label;
        std::function<void(KorvaneCriteria&)> set;
        // Compared as a whole and in order, so a missing, extra or moved column fails the case.
        // The flag tells whether the column is to be shown.
        std::vector<ColumnVisibility> columns;
    };
    // The sub-folder column is named in each case, also to hide it, so a column left over from
    // earlier criteria goes away. The other columns appear only when something needs them, and the
    // new location comes after the sub-folder.
    const Case cases[] = {
        {"nothing", [](KorvaneCriteria&) {}, {{kColumnSubFolder, false}}},
        {"sub-folders listed", [](KorvaneCriteria& c) { c.filterSubfolders = 1; }, {{kColumnSubFolder, true}}},
        {"attributes",
         [](KorvaneCriteria& c) { c.changeAttributes = 1; },
         {{kColumnAttributes, true}, {kColumnSubFolder, false}}},
        {"times",
         [](KorvaneCriteria& c) { c.changeTimestamps = 1; },
         {{kColumnCreated, true},
          {kColumnModified, true},
          {kColumnAccessed, true},
          {kColumnTimeTaken, true},
          {kColumnItemDate, true},
          {kColumnSubFolder, false}}},
        {"new location",
         [](KorvaneCriteria& c) { c.newLocationPath = QStringLiteral("/target"); },
         {{kColumnSubFolder, false}, {kColumnLocation, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineFixture f;
        c.set(f.criteria);
        f.Run({QStringLiteral("a")});
        EXPECT_EQ(f.outcome.columns, c.columns);
    }
}

TEST(RecomputeTest, StatusBarForLongRuns)
{
    EngineFixture f;
    QStringList names;
    // 2500 rows pass two full thousands, which gives the opening text and two progress texts. The
    // last 500 rows add none.
    for (int i = 0; i < 2500; ++i)
        names.append(QStringLiteral("n%1").arg(i));
    f.Run(names);
    EXPECT_EQ(f.hooks.busyOn, 1);
    EXPECT_EQ(f.hooks.busyOff, 1);
    EXPECT_EQ(f.hooks.statusTexts,
              (QStringList{QStringLiteral("Computing new name(s)... press ESC to cancel."),
                           QStringLiteral("Computing new name(s)... 1000 ... press ESC to cancel."),
                           QStringLiteral("Computing new name(s)... 2000 ... press ESC to cancel.")}));
    EXPECT_EQ(f.outcome.statusText, QString()) << "the progress goes when the run is over";

    // A short run shows neither the busy state nor a progress text, so the status bar does not
    // flicker on small lists.
    EngineFixture few;
    few.Run({QStringLiteral("a")});
    EXPECT_EQ(few.hooks.busyOn, 0);
    EXPECT_TRUE(few.hooks.statusTexts.isEmpty());
    EXPECT_EQ(few.outcome.statusText, QString());

    EngineFixture invalid;
    // The pattern is a single character, so position 2 in the expected message lies just behind
    // it, where the pattern ends without the closing parenthesis.
    invalid.criteria.regexMatch = QStringLiteral("(");
    invalid.Run({QStringLiteral("a")});
    // What is wrong and where, in the library's words.
    EXPECT_EQ(invalid.outcome.statusText, QStringLiteral("正则表达式 RegEx(1) 无效：Unmatched marking parenthesis ( or "
                                                         "\\(（在第 2 个字符处）"));
}

TEST(RecomputeTest, TimesAttributesAndLocationOfTheRows)
{
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.changeTimestamps = 1;
    // The created time takes the row's modified time as it was before the run: 5000, not the 4940
    // that the modified time becomes in the same run.
    c.timestamps.created.mode = TimestampMode::CopyOther;
    // The offset is applied to the row's own modified time and not to the clock: 5000 less 60
    // seconds gives 4940. The sign is kept apart from the amount, in negative.
    c.timestamps.modified.mode = TimestampMode::NowWithOffset;
    c.timestamps.modified.offset = 60;
    c.timestamps.modified.negative = 1;
    c.timestamps.accessed.mode = TimestampMode::Fixed;
    c.timestamps.accessed.fixedTime = 1000;
    c.timestamps.dateTakenChangeTo = DateTakenChange::NewCreated;
    c.changeAttributes = 1;
    // The bits are orders, not the resulting value: 0x20 here takes 0x20 away from the row's
    // attributes, and 0x1 adds 0x1. From 0x20 the row therefore ends at 0x1.
    c.attributeChangeFlags = 0x1 | 0x20; // set read-only, clear archive
    c.newLocationPath = QStringLiteral("/target");
    f.options.extractExifData = 1;
    f.rows = FakeRows({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    f.rows.rows[0].created = 100;
    f.rows.rows[0].modified = 5000;
    f.rows.rows[0].attributes = 0x20;
    // Only this row has a date taken. The second row is the counterpart: without such a date its
    // source stays 0, although the same criteria apply.
    f.rows.rows[0].timeTaken = 42;
    f.Recompute();
    const FakeRow& row = f.rows.rows[0];
    EXPECT_EQ(row.newCreated, 5000);
    EXPECT_EQ(row.newModified, 4940);
    EXPECT_EQ(row.newAccessed, 1000);
    EXPECT_EQ(row.newAttributes, 0x1u);
    EXPECT_EQ(row.timeTakenSource, 1);
    EXPECT_EQ(f.rows.rows[1].timeTakenSource, 0);
    EXPECT_EQ(row.newLocation, QStringLiteral("/target"));

    // The boxes off: no time or attribute change reaches the rows.
    c.changeTimestamps = 0;
    c.changeAttributes = 0;
    f.Recompute();
    // The second run has to replace what the first one left in the rows. A new time of 0 means
    // that there is none, and the attributes fall back to the row's present 0x20 instead of
    // keeping 0x1.
    EXPECT_EQ(f.rows.rows[0].newCreated, 0);
    EXPECT_EQ(f.rows.rows[0].newAttributes, 0x20u);
    EXPECT_EQ(f.rows.rows[0].timeTakenSource, 0);
}

TEST(RecomputeTest, AutoDateTakesTheChosenTimeOfEachRow)
{
    // The expected dates hold for one time zone only. tzset makes the C library read the changed
    // variable; without a fixed zone a time close to midnight could fall on another day, depending
    // on the machine.
    qputenv("TZ", "UTC");
    tzset();
    EngineFixture f;
    KorvaneCriteria& c = f.criteria;
    c.autoDateEnabled = 1;
    c.autoDateMode = AffixMode::Prefix;
    c.autoDateFormat = AutoDateFormat::YearMonthDay;
    c.autoDateCentury = 1;
    c.autoDateSeparator = QStringLiteral(" ");
    c.autoDateType = AutoDateType::TakenOriginal;
    f.rows = FakeRows({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    // In UTC this is 10:11:12 on that day. The second row has no such time and so gets no date and
    // no separator either.
    f.rows.rows[0].exifOriginal = 1614852672; // 2021-03-04
    f.rows.rows[0].created = 0;
    f.Recompute();
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("20210304 a.jpg"), QStringLiteral("b.jpg")}));

    c.autoDateType = AutoDateType::ItemDate;
    // A count of days in which 25569 is 1 January 1970: 44259 less 25569 is 18690 days after it,
    // and the half is noon. Unlike the other times it is not in seconds.
    f.rows.rows[1].itemDate = 44259.5; // 2021-03-04 12:00
    f.Recompute();
    // The first row still has its original date but no item date, so it loses the prefix: another
    // kind of time is not used as a substitute.
    EXPECT_EQ(f.rows.NewNames(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("20210304 b.jpg")}));
    // The variable belongs to the whole process, so later tests would see it too. The checks above
    // are EXPECT and do not leave the test, so this is reached even when a name is wrong.
    qunsetenv("TZ");
    tzset();
}

TEST(RecomputeTest, OnlyActivePanelsChangeTheName)
{
    // A panel whose box is cleared keeps its settings but changes nothing; one whose box is ticked
    // and whose contents have an effect applies, on every row.
    EngineFixture f;
    f.criteria.caseEnabled = 0;
    f.criteria.caseMode = CaseMode::Upper;
    f.criteria.extensionEnabled = 1;
    f.criteria.extensionMode = ExtensionMode::Remove;
    // These confirm the starting point: if the engine judged the panels differently, the names
    // below could be right or wrong for another reason.
    ASSERT_FALSE(IsPanelActive(f.criteria, PanelId::Case));
    ASSERT_TRUE(IsPanelActive(f.criteria, PanelId::Extension));
    EXPECT_EQ(f.RunOne(QStringLiteral("a.txt")), QStringLiteral("a"));
    // Three equal rows show that the panel works on the later rows of a run just as on the first.
    EXPECT_EQ(f.Run(QStringList(3, QStringLiteral("b.txt"))), QStringList(3, QStringLiteral("b")));

    // The mode was set while the box was cleared. Ticking the box is enough to bring it into
    // effect, together with the extension panel: a.txt loses its extension and becomes A.
    f.criteria.caseEnabled = 1;
    EXPECT_EQ(f.RunOne(QStringLiteral("a.txt")), QStringLiteral("A"));
}

TEST(RecomputeTest, ExtremeNumbersInTheEditBoxesNeverCrash)
{
    // The limits of a 32-bit number, values beyond 64 bits in both directions, and -1 as a small
    // negative. Each is tried with the name segment off and on, because the segment bounds take
    // the same text.
    for (const char* number : {"2147483647", "-2147483648", "99999999999999999999", "-99999999999999999999", "-1"})
        for (const int segment : {0, 1}) {
            SCOPED_TRACE(number);
            EngineFixture f;
            KorvaneCriteria& c = f.criteria;
            const QString text = QString::fromLatin1(number);
            // All these panels run together, so a position or count that one of them gets wrong
            // also reaches the panels that work on its result.
            c.nameEnabled = c.removeEnabled = c.moveCopyEnabled = c.addEnabled = c.autoDateEnabled = 1;
            c.folderNameEnabled = c.numberingEnabled = 1;
            c.nameSegmentEnabled = segment;
            c.nameMode = NameMode::PadDigits;
            c.nameFixed = text + QStringLiteral(">0");
            c.removeFirstN = c.removeLastN = c.removeFrom = c.removeTo = text;
            c.moveCopySource = MoveCopySource::MoveRange;
            c.moveCopyTarget = MoveCopyTarget::ToPosition;
            c.moveCopyNumber = c.moveCopyRange = c.moveCopyTargetPos = text;
            c.addInsert = QStringLiteral("x");
            c.addInsertPos = text;
            c.autoDateMode = AffixMode::Prefix;
            c.autoDateOffset = text;
            c.folderNameMode = AffixMode::Prefix;
            c.folderNameLevels = text;
            c.numberingMode = NumberingMode::Insert;
            c.numberingStart = c.numberingIncrement = c.numberingPad = c.numberingBreak = c.numberingInsert = text;
            c.segmentFrom = c.segmentTo = text;
            f.rows = FakeRows({QStringLiteral("a1.txt"), QStringLiteral("b22.txt")});
            // Gives the first row a time, so the huge day offset is applied to an actual date.
            f.rows.rows[0].created = 1614852672;
            f.Recompute();
            // What the names look like does not matter here. A single write to the second row
            // shows that the run got past the first row and reached the end.
            EXPECT_EQ(f.rows.rows[1].newNameWrites, 1);
        }
}

// "Retain Autonumber" stores the start that continues the numbering. Letter numbering adds an
// offset to its start; the stored start must not hold it, or the next run jumps ("bbb" after "aaa").
TEST(RecomputeTest, TheRetainedStartContinuesTheNumberingAlsoWithLetters)
{
    struct Case
    {
        NumberingType type;
        const char* pad;
        QStringList first;
        QString next;
        // The start to store for the next run, counted as the user typed it, without the letter
        // offset.
        qint64 start;
    };
    // In the first case aaa is label 703 (26 + 676 + 1), yet the stored start is 2 and not 704.
    // The next run adds the offset again and arrives at aab. Without a width, or with decimal
    // numbers, there is no offset and the start simply moves on.
    const Case cases[] = {
        {NumberingType::SmallLetters, "3", {"paaa"}, "paab", 2},
        {NumberingType::CapitalLetters, "2", {"pAA", "pAB"}, "pAC", 3},
        {NumberingType::SmallLetters, "0", {"pa"}, "pb", 2},
        {NumberingType::Decimal, "3", {"p001", "p002"}, "p003", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next.toStdString());
        NumberingFixture f("1", "1");
        f.criteria.numberingType = c.type;
        f.criteria.numberingPad = QString::fromLatin1(c.pad);
        QStringList names;
        // One row for each expected name, all called p, so the names differ by their number alone.
        for (qsizetype i = 0; i < c.first.size(); ++i)
            names.append(QStringLiteral("p"));
        EXPECT_EQ(f.Run(names), c.first);
        EXPECT_EQ(f.outcome.nextNumberingStart, c.start);
        // Feeds the result back as text, the way the criteria hold it. Type and width stay the
        // same, because the start continues the numbering only under the settings it was computed
        // with.
        f.criteria.numberingStart = QString::number(f.outcome.nextNumberingStart);
        EXPECT_EQ(f.Run({QStringLiteral("p")}), QStringList({c.next}));
    }
}

TEST(RecomputeTest, EveryRowOfARunGetsTheNameItGetsAlone)
{
    // The rows after the first of a run may take a shorter way through the criteria; each row's new
    // name is still the one it gets when it is computed alone, folders and extensions included.
    const QStringList names{
        QStringLiteral("IMG_0042.jpg"),      QStringLiteral("notes 7"),   QStringLiteral("backup_3.2021.tar.gz"),
        QStringLiteral("照片 12 海边.png"),  QStringLiteral(".hidden 5"), QStringLiteral("no digits.txt"),
        QStringLiteral("Track 9 - Café.mp3")};
    const struct
    {
        const char* label;
        std::function<void(KorvaneCriteria&, EngineOptions&)> set;
    } settings[] = {
        {"RegEx alone", [](KorvaneCriteria&, EngineOptions&) {}},
        {"RegEx over the extension too", [](KorvaneCriteria& c, EngineOptions&) { c.regexIncludeExtension = 1; }},
        {"file extensions ignored", [](KorvaneCriteria&, EngineOptions& o) { o.ignoreFileExtensions = 1; }},
        {"folder extensions ignored", [](KorvaneCriteria&, EngineOptions& o) { o.ignoreFolderExtensions = 1; }},
        {"RegEx and Case",
         [](KorvaneCriteria& c, EngineOptions&) {
             c.caseEnabled = 1;
             c.caseMode = CaseMode::Upper;
         }},
    };
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.label);
        // Sets the RegEx first and the variation last, so a variation may override it. The pattern
        // moves the first number to the front: IMG_0042 becomes 0042 IMG_. A name without digits
        // does not match, which puts a row that is left as it is among the changed ones.
        const auto prepare = [&setting](EngineFixture& f) {
            f.criteria.regexEnabled = 1;
            f.criteria.regexV2 = 0;
            f.criteria.regexMatch = QStringLiteral("^(\\D*)(\\d+)(.*)$");
            f.criteria.regexReplace = QStringLiteral("\\2 \\1\\3");
            setting.set(f.criteria, f.options);
        };
        QStringList alone;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // A new fixture for every name, so nothing remembered from an earlier row can reach
            // this one. These names are the standard the whole run is measured against.
            EngineFixture one;
            prepare(one);
            one.rows = FakeRows({names[i]});
            // Every second name is a folder. The flag depends on the index in the same way in the
            // long run below, so each name is the same kind of item both times.
            one.rows.rows[0].isFolder = i % 2 == 1;
            one.Recompute();
            alone.append(one.rows.rows[0].newName);
        }
        EngineFixture run;
        prepare(run);
        run.rows = FakeRows(names);
        for (size_t i = 0; i < run.rows.rows.size(); ++i)
            run.rows.rows[i].isFolder = i % 2 == 1;
        run.Recompute();
        EXPECT_EQ(run.rows.NewNames(), alone);
        // A row traced step by step in the middle of the run comes out the same too.
        run.request.debugItemIndex = 3;
        run.Recompute();
        EXPECT_EQ(run.rows.NewNames(), alone);
    }
}
