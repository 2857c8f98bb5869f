/*
 * Pins down the conversions between Unix seconds, FILETIME ticks and OLE dates, the building of
 * date texts, and the finding and rewriting of dates in names. Tests that depend on local time or
 * on the user's locale run on the TimeUtilitiesTest fixture and expect Berlin time and German date
 * layouts; the DateFormatTest ones work on text alone. Utc and FileTimeOf build the inputs and
 * expected values from calendar fields. Functions that change their argument in place are also
 * checked for leaving it as it was when they fail.
 */
#include "toolkit/timeutilities.h"

#include "timezonetest.h"

#include <QDateTime>

#include <limits>

namespace
{

using TU = CTimeUtilities;

// Treats the fields as UTC, so the result does not depend on the local time zone. Tests that mean
// a local time convert by hand: 14:00 in a Berlin summer is written as 12:00.
std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

// A FILETIME whose UTC fields are the given ones (how the time-stamp change stores wall-clock fields).
std::uint64_t FileTimeOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return TU::UnixTimeToFileTime(Utc(y, mo, d, h, mi, s));
}

// Turns the char16_t literals of the tables into QStrings; the text is read up to its terminating
// zero.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Local results are expected in Berlin time, which is UTC+1 in winter and UTC+2 in summer.
class TimeUtilitiesTest : public TimeZoneTest
{};

} // namespace

TEST_F(TimeUtilitiesTest, FileTimesAndSeconds)
{
    // A FILETIME counts steps of 100 nanoseconds from 1601-01-01. The constant is the
    // 11,644,473,600 seconds from there to 1970, times ten million.
    EXPECT_EQ(TU::UnixTimeToFileTime(0), 116444736000000000ULL);
    EXPECT_EQ(TU::FileTimeToUnixTime(116444736000000000ULL), 0);
    // The 9,999,999 extra steps are just short of a second and are dropped, not rounded up.
    EXPECT_EQ(TU::FileTimeToUnixTime(116444736000000000ULL + 15 * 10000000ULL + 9999999), 15);
    EXPECT_EQ(TU::FileTimeToUnixTime(1000), 0); // 1601: clamped, never negative
    // The largest value is 1,844,674,407,370 whole seconds after 1601; less the 11,644,473,600 up
    // to 1970 this gives the expected number.
    EXPECT_EQ(TU::FileTimeToUnixTime(std::numeric_limits<std::uint64_t>::max()), 1833029933770);
    // Lies before 1601, which an unsigned FILETIME cannot express, so it becomes 0.
    EXPECT_EQ(TU::UnixTimeToFileTime(-20000000000LL), 0u);
    EXPECT_EQ(TU::FileTimeToUnixTime(TU::UnixTimeToFileTime(Utc(2024, 3, 5, 14, 7, 9))), Utc(2024, 3, 5, 14, 7, 9));
    const std::int64_t now = TU::GetCurrentUnixTime();
    // Only a lower bound, as the clock's value is not known beforehand.
    EXPECT_GT(now, Utc(2024, 1, 1));
}

TEST_F(TimeUtilitiesTest, LocalTimeRoundTripsAndLimits)
{
    const std::int64_t summer = Utc(2024, 7, 1, 12);
    const std::int64_t winter = Utc(2024, 1, 1, 12);
    // The result is no shifted time: the instant is taken apart into local fields and put together
    // again, so within the limits it comes back as itself.
    EXPECT_EQ(TU::UnixTimeToLocalTime(summer), summer);
    EXPECT_EQ(TU::UnixTimeToLocalTime(winter), winter);
    // Years before 1900 give 0 as a substitute.
    EXPECT_EQ(TU::UnixTimeToLocalTime(Utc(1850, 6, 1)), 0);
    // From 1900 on, times before 1970 are rebuilt as they are, never replaced by a substitute.
    EXPECT_EQ(TU::UnixTimeToLocalTime(Utc(1950, 6, 1, 12)), Utc(1950, 6, 1, 12));
    EXPECT_EQ(TU::UnixTimeToLocalTime(std::numeric_limits<std::int64_t>::min()), 0);
    // After 3000: the last representable value, 2999-12-01 23:59:59 local (CET = UTC+1).
    EXPECT_EQ(TU::UnixTimeToLocalTime(Utc(3500, 1, 1)), Utc(2999, 12, 1, 22, 59, 59));
    // Unlike the year 3500, a value this large cannot be taken apart into fields at all, and gives
    // 0 instead of the last representable time.
    EXPECT_EQ(TU::UnixTimeToLocalTime(std::numeric_limits<std::int64_t>::max()), 0);

    // 02:30 on 2024-10-27 happens twice; rebuilt from its fields it is one of the two.
    for (const std::int64_t t : {Utc(2024, 10, 27, 0, 30), Utc(2024, 10, 27, 1, 30)}) {
        const std::int64_t rebuilt = TU::UnixTimeToLocalTime(t);
        EXPECT_TRUE(rebuilt == Utc(2024, 10, 27, 0, 30) || rebuilt == Utc(2024, 10, 27, 1, 30)) << t;
    }
    // Around both changes of 2024 (at 01:00 UTC) every instant outside the repeated hour comes back as itself.
    for (const std::int64_t change : {Utc(2024, 3, 31, 1), Utc(2024, 10, 27, 1)}) {
        // The offsets 0 and -3600 are left out on purpose: in October they fall in the repeated
        // hour, where either answer is allowed.
        for (const std::int64_t delta : {-3 * 86400, -86400, 3600, 86400, 3 * 86400})
            EXPECT_EQ(TU::UnixTimeToLocalTime(change + delta), change + delta) << change << " " << delta;
    }
    // The input holds local clock fields stored as if they were UTC. The summer value loses two
    // hours and the winter one a single hour, so the offset has to come from the date itself.
    EXPECT_EQ(TU::LocalUnixTimeToUnixTime(Utc(2024, 7, 1, 14)), Utc(2024, 7, 1, 12));
    EXPECT_EQ(TU::LocalUnixTimeToUnixTime(Utc(2024, 1, 1, 13)), Utc(2024, 1, 1, 12));
}

TEST_F(TimeUtilitiesTest, FormatFileTimeInTheUserLocale)
{
    EXPECT_EQ(TU::FormatFileTime(0), QStringLiteral("01.01.70 01:00:00"));
    EXPECT_EQ(TU::FormatFileTime(Utc(2024, 7, 1, 12, 5, 9)), QStringLiteral("01.07.24 14:05:09"));
    // June 1950 had no summer time in Berlin, so the offset is one hour here but two in June
    // today.
    EXPECT_EQ(TU::FormatFileTime(Utc(1950, 6, 1, 12)), QStringLiteral("01.06.50 13:00:00"));
    // A time that cannot be shown gives one blank, not an empty text.
    EXPECT_EQ(TU::FormatFileTime(std::numeric_limits<std::int64_t>::max()), QStringLiteral(" "));
}

TEST_F(TimeUtilitiesTest, OffsetFileTimeMovesWallClockFields)
{
    // The file time holds wall-clock fields. They are read as local time, the seconds are added on
    // the time line, and the new local fields are stored. That is why 12:00 plus 86400 seconds
    // over the start of summer time ends at 13:00. If the sum is out of range or before 1970, the
    // value is left alone, as in the "1850 backward" and "after 3000" rows.
    const struct
    {
        const char* label;
        std::uint64_t fileTime;
        std::int64_t offset;
        bool backwards;
        std::uint64_t expected;
    } cases[] = {
        {"forward", FileTimeOf(2024, 1, 10, 10), 3600, false, FileTimeOf(2024, 1, 10, 11)},
        {"backward", FileTimeOf(2024, 1, 10, 10), 3600, true, FileTimeOf(2024, 1, 10, 9)},
        {"a day", FileTimeOf(2024, 2, 28, 23, 59, 59), 86400, false, FileTimeOf(2024, 2, 29, 23, 59, 59)},
        // 02:00-03:00 does not exist on 2024-03-31: one hour later than 01:30 CET is 03:30 CEST.
        {"into summer time", FileTimeOf(2024, 3, 31, 1, 30), 3600, false, FileTimeOf(2024, 3, 31, 3, 30)},
        {"a day over the change", FileTimeOf(2024, 3, 30, 12), 86400, false, FileTimeOf(2024, 3, 31, 13)},
        // Before 1900 the base is 1970-01-01 00:00 UTC, stored as Berlin's wall clock.
        {"1850 forward", FileTimeOf(1850, 5, 5, 5), 60, false, FileTimeOf(1970, 1, 1, 1, 1)},
        {"1850 backward", FileTimeOf(1850, 5, 5, 5), 60, true, FileTimeOf(1850, 5, 5, 5)},
        {"after 3000", FileTimeOf(3100, 1, 1), 60, false, FileTimeOf(3100, 1, 1)},
        {"huge offset", FileTimeOf(2024, 1, 1), std::numeric_limits<std::int64_t>::max(), false,
         FileTimeOf(2024, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::uint64_t fileTime = c.fileTime;
        TU::OffsetFileTime(c.offset, fileTime, c.backwards);
        EXPECT_EQ(fileTime, c.expected);
    }
    // The extra 1234567 steps are about 0.12 seconds.
    std::uint64_t withMilliseconds = FileTimeOf(2024, 1, 10, 10) + 1234567;
    TU::OffsetFileTime(60, withMilliseconds, false);
    EXPECT_EQ(withMilliseconds, FileTimeOf(2024, 1, 10, 10, 1)); // the new time has whole seconds
    std::uint64_t notATime = std::numeric_limits<std::uint64_t>::max();
    TU::OffsetFileTime(60, notATime, false);
    EXPECT_EQ(notATime, std::numeric_limits<std::uint64_t>::max());
}

TEST_F(TimeUtilitiesTest, AutoDateTexts)
{
    const std::int64_t date = Utc(2024, 3, 5, 13, 7, 9); // 14:07:09 in Berlin
    // The format number picks the order of the fields and whether a time follows, the segment is
    // put between the fields, and century chooses between 2024 and 24. The offset is in hours: 10
    // hours after 14:07:09 is 00:07:09 on the next day. The custom text is used by format 10 only.
    // Numbers outside the known formats and custom texts that are not valid give an empty text.
    const struct
    {
        unsigned format;
        const char16_t* segment;
        bool century;
        int offset;
        const char16_t* custom;
        const char16_t* text;
    } cases[] = {
        {7, u"_", false, 0, u"", u"24_03_05"},
        {2, u".", true, 0, u"", u"05.03.2024.14.07"},
        {9, u"", true, 0, u"", u"20240305140709"},
        {1, u"-", true, 0, u"", u"05-03-2024"},
        {6, u" ", false, 0, u"", u"03 05 24 14 07 09"},
        {7, u"_", false, -24, u"", u"24_03_04"},
        {3, u"-", true, 10, u"", u"06-03-2024-00-07-09"},
        {10, u"", true, 0, u"%A %d %B %Y %I%p %j", u"Tuesday 05 March 2024 02PM 065"},
        {10, u"", true, 0, u"%q", u""},
        {10, u"", true, 0, u"", u""},
        {10, u"", true, 0, u"100%", u""},
        {0, u"-", true, 0, u"", u""},
        {11, u"-", true, 0, u"", u""},
        {7, u"%", true, 0, u"", u"2024%03%05"},    // a lone '%' in the segment is a plain character
        {7, u"%%", true, 0, u"", u"2024%03%05"},   // "%%" is the conversion that writes one
        {7, u"%H", true, 0, u"", u"202414031405"}, // a conversion of the segment stays one
        {7, u"/", true, 0, u"", u"2024/03/05"},    // '/' is produced; the engine must refuse the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " [" << QString::fromUtf16(c.segment).toStdString() << "] "
                                        << QString::fromUtf16(c.custom).toStdString());
        EXPECT_EQ(TU::BuildAutoDateText(date, c.format, S(c.segment), c.century, c.offset, S(c.custom)), S(c.text));
    }
    // Times the text cannot be made from give an empty text, never a crash.
    EXPECT_EQ(TU::BuildAutoDateText(-5, 7, S(u"-"), true, 0, {}), QString());
    EXPECT_EQ(TU::BuildAutoDateText(std::numeric_limits<std::int64_t>::max(), 7, S(u"-"), true, 1, {}), QString());
    EXPECT_EQ(TU::BuildAutoDateText(Utc(3001, 1, 1), 7, S(u"-"), true, 0, {}), QString());
    // A custom text too long for the formatter's buffer gives an empty text.
    EXPECT_EQ(TU::BuildAutoDateText(date, 10, {}, true, 0, QString(40, u'x') + S(u"%A").repeated(20)), QString());
}

TEST_F(TimeUtilitiesTest, AutomationDates)
{
    // An OLE date counts days from 1899-12-30 with the time of day as the fraction. For negative
    // values the fraction still runs forward within its day: -1.25 is the day before, 29 December,
    // at a quarter past midnight's start of the day, 06:00. The fractions used are exact in
    // binary, so plain equality works.
    const struct
    {
        int y, mo, d, h, mi, s;
        double ole;
    } dates[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},    {1900, 1, 1, 0, 0, 0, 2.0},      {1899, 12, 29, 6, 0, 0, -1.25},
        {2024, 3, 5, 12, 0, 0, 45356.5}, {100, 1, 1, 0, 0, 0, -657434.0}, {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.ole);
        // The fallback lies far outside the valid range, so a missing result shows up as a wrong
        // number and does not throw.
        EXPECT_EQ(TU::FieldsToOleDate(c.y, c.mo, c.d, c.h, c.mi, c.s).value_or(-1e9), c.ole);
        const auto fields = TU::OleDateToFields(c.ole);
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(fields->tm_year + 1900, c.y);
        EXPECT_EQ(fields->tm_mon + 1, c.mo);
        EXPECT_EQ(fields->tm_mday, c.d);
        EXPECT_EQ(fields->tm_hour, c.h);
    }
    // Impossible fields are refused and not carried over into the next month or day. The last two
    // checks are the day after 9999-12-31 and a value that is not a number.
    EXPECT_FALSE(TU::FieldsToOleDate(2024, 2, 30, 0, 0, 0));
    EXPECT_FALSE(TU::FieldsToOleDate(2023, 2, 29, 0, 0, 0));
    EXPECT_FALSE(TU::FieldsToOleDate(99, 12, 31, 0, 0, 0));
    EXPECT_FALSE(TU::FieldsToOleDate(2024, 1, 1, 24, 0, 0));
    EXPECT_FALSE(TU::OleDateToFields(2958466.0));
    EXPECT_FALSE(TU::OleDateToFields(std::numeric_limits<double>::quiet_NaN()));

    // 1899-12-29 06:00 plus one day is 1899-12-30 06:00 along the time line.
    EXPECT_DOUBLE_EQ(TU::AddDaysToOleDate(-1.25, 1.0), 0.25);
    EXPECT_DOUBLE_EQ(TU::AddDaysToOleDate(0.25, -1.0), -1.25);
    EXPECT_DOUBLE_EQ(TU::AddDaysToOleDate(-1.25, -1.0), -2.25);

    const double date = TU::FieldsToOleDate(2024, 3, 5, 14, 7, 9).value();
    // The second argument marks the date as invalid. Such a date, or one out of range, gives the
    // words "Invalid DateTime", whereas a bad format number or custom text gives an empty text.
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(date, false, 3, S(u"-"), true, 0, {}), S(u"05-03-2024-14-07-09"));
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(date, false, 7, S(u""), false, -24, {}), S(u"240304"));
    // 06:00 on 29 December plus 24 hours is 06:00 on the 30th, which again needs the step along
    // the time line.
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(-1.25, false, 9, S(u""), true, 24, {}), S(u"18991230060000"));
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(date, true, 7, S(u"-"), true, 0, {}), S(u"Invalid DateTime"));
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(1e9, false, 7, S(u"-"), true, 0, {}), S(u"Invalid DateTime"));
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(date, false, 11, S(u"-"), true, 0, {}), QString());
    EXPECT_EQ(TU::BuildAutoDateTextFromSystemTime(date, false, 10, {}, true, 0, S(u"%e")), QString());
}

TEST(DateFormatTest, ValidFormatsAndPatterns)
{
    // No format here that ends in '%' is valid, "%%" included, though "%%d" is. Codes outside the
    // supported set, such as "%e", and flags such as "%#d" are refused too; a text without any
    // code is accepted.
    const struct
    {
        const char16_t* format;
        bool valid;
    } formats[] = {{u"", true},    {u"%%d", true},  {u"%Y-%m-%d", true}, {u"abc", true},
                   {u"%", false},  {u"50%", false}, {u"%%%", false},     {u"%%", false},
                   {u"%e", false}, {u"%Y%", false}, {u"%#d", false},     {u"%F %x %X %z %Z %p", true}};
    for (const auto& f : formats)
        EXPECT_EQ(TU::IsValidDateFormat(S(f.format)), f.valid) << QString::fromUtf16(f.format).toStdString();

    // Everything with a meaning in a regular expression gets a backslash, and so do '/' and '-'.
    // The '%' codes stay as they are, so that they can be replaced by patterns afterwards.
    QString escaped = S(u"%d.%m/[x]{1}(a)*+?\\^$|-");
    TU::EscapeDateFormat(escaped);
    EXPECT_EQ(escaped, S(u"%d\\.%m\\/\\[x\\]\\{1\\}\\(a\\)\\*\\+\\?\\\\\\^\\$\\|\\-"));

    // The groups are the text before the date, the date, and what follows it. A format that starts
    // with a name has no optional \D before the date, as that would swallow the first letter:
    // "Tuesday" would be read as "uesday". A format that ends with a month name closes with \b and
    // has one group less. A code without a pattern, like %j, stays in the text as it is.
    const struct
    {
        const char16_t* format;
        const char16_t* pattern;
    } patterns[] = {
        {u"%a %d %b %Y", u"^(.*?)([A-Za-z]+ \\d{1,2} [A-Za-z]+ \\d\\d\\d\\d)(\\D{0,1}?)(.*?)$"},
        {u"%d %b", u"^(.*?)\\D{0,1}(\\d{1,2} [A-Za-z]+)\\b(.*)$"},
        {u"%Y%m%d", u"^(.*?)\\D{0,1}(\\d\\d\\d\\d\\d\\d\\d\\d)(\\D{0,1}?)(.*?)$"},
        {u"%y%m%d", u"^(.*?)\\D{0,1}(\\d\\d\\d\\d\\d\\d)(\\D{0,1}?)(.*?)$"},
        {u"%F_%p", u"^(.*?)\\D{0,1}(\\d\\d\\d\\d-\\d\\d-\\d\\d_[A-Za-z]{2})(\\D{0,1}?)(.*?)$"},
        {u"%j", u"^(.*?)\\D{0,1}(%j)(\\D{0,1}?)(.*?)$"},
    };
    for (const auto& p : patterns)
        EXPECT_EQ(TU::DateFormatToRegex(S(p.format)), S(p.pattern)) << QString::fromUtf16(p.format).toStdString();

    EXPECT_TRUE(TU::StartsWithNameCode(S(u"%B %d")));
    EXPECT_FALSE(TU::StartsWithNameCode(S(u"%d %B")));
    EXPECT_TRUE(TU::EndsWithNameCode(S(u"%d %a")));
    // A weekday is a name but not a month, so these two answers differ for "%d %a".
    EXPECT_FALSE(TU::EndsWithMonthCode(S(u"%d %a")));
    EXPECT_TRUE(TU::EndsWithMonthCode(S(u"%d %b")));
    EXPECT_FALSE(TU::EndsWithNameCode(S(u"b")));
    // The order matters as well as the number: detection stops at the first format that rewrites
    // the name, so a moved entry can change how a name is read.
    EXPECT_EQ(TU::BuildKnownDateFormats().size(), 35);
    EXPECT_EQ(TU::BuildKnownDateFormats().front(), S(u"%d-%b-%Y"));
    EXPECT_EQ(TU::BuildKnownDateFormats().back(), S(u"%y%m%d"));
}

TEST(DateFormatTest, DatesInNamesAreRewritten)
{
    // An empty source means that the known formats are tried, and an empty target stands for
    // %Y-%m-%d. Only the first real date is replaced: an impossible one such as 31.02.2024 is
    // passed over and the search goes on behind it. Text around the date is kept, even letters
    // that touch a month name, as in "Janfoo".
    const struct
    {
        const char16_t* name;
        const char16_t* source;
        const char16_t* target;
        const char16_t* result; // nullptr: not changed
    } cases[] = {
        {u"IMG_20240305_1200", u"", u"", u"IMG_2024-03-05_1200"},
        {u"05-Mar-2024 report", u"", u"%d.%m.%Y", u"05.03.2024 report"},
        {u"report 2024-03-05", u"", u"%d.%m.%y", u"report 05.03.24"},
        {u"31.02.2024", u"%d.%m.%Y", u"", nullptr},
        {u"31.02.2024 01.03.2024", u"%d.%m.%Y", u"%Y%m%d", u"31.02.2024 20240301"},
        {u"01.03.2024 01.03.2024", u"%d.%m.%Y", u"%Y", u"2024 01.03.2024"},
        {u"05.03.2024", u"%d.%m.%Y", u"%q", nullptr},
        {u"05.03.2024", u"%d.%m.%Y", u"%A, %d %B", u"Tuesday, 05 March"},
        {u"2024-05-Janfoo", u"%Y-%d-%b", u"", u"2024-01-05foo"},
        {u"Fotos 中文 05.03.2024", u"%d.%m.%Y", u"%Y-%m-%d", u"Fotos 中文 2024-03-05"},
        {u"no date here", u"", u"", nullptr},
        {u"", u"%d.%m.%Y", u"", nullptr},
        {u"05.03.2024", u"%e.%m", u"", nullptr},      // the source format is not a date format
        {u"x 2024030599", u"%Y%m%d%H", u"", nullptr}, // hour 99: not a date and time
        // Read as a date, but no month name to end the text at: nothing is replaced, so not "changed".
        {u"1994-11-06 08:49 GMT", u"%Y-%m-%d %H:%M %b", u"", nullptr},
        {u"05.03.2024 report", u"%d.%m.%Y", u"%d/%m/%Y", u"05/03/2024 report"}, // '/' left for the engine to refuse
        {u"05.03.2024 report", u"%d.%m.%Y",
         u"%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A",
         nullptr}, // a text too long to format leaves the date in place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " | " + QString::fromUtf16(c.source).toStdString());
        QString name = S(c.name);
        const bool changed = TU::ConvertDateInName(name, S(c.source), S(c.target));
        EXPECT_EQ(changed, c.result != nullptr);
        // Without a change the name must be exactly the one passed in.
        EXPECT_EQ(name, c.result ? S(c.result) : S(c.name));
    }
}

TEST(DateFormatTest, DetectionFindsWhatTryingEveryKnownFormatFinds)
{
    // The detection passes over the formats a name cannot hold; it must rewrite every name exactly as
    // trying each known format in turn does.
    const char16_t* const names[] = {
        u"IMG_000123 Holiday at the sea.JPG",
        u"2024-03-05 party",
        u"party 05.03.2024.jpg",
        u"scan_2024_03_05_a",
        u"x 24.3.5 y",
        u"05-Mar-2024 trip",
        u"trip 2024 MAY 05",
        u"Jan 5, 2024 notes",
        u"jan 5,24",
        u"Mar 05 2024",
        u"20240305_1200.jpg",
        u"240305.jpg",
        u"a1-2-3b",
        u"5-dec-99",
        u"Report 2024-Nov-30 final",
        u"31.12.1999-01.01.2000",
        u"no date here",
        u"",
        u"1 2 3",
        u"2024 03 05",
        u"12_12_12",
        u"May the 4th",
        u"version 1.2.3",
        u"99999999",
        u"2024-02-30 not a day",
        u"中文 05.03.2024 照片",
        u"Dec 31,1999",
        u"1999_dec_31",
        u"31 Dec 1999",
    };
    for (const char16_t* text : names) {
        // The empty target uses the default layout and the other one puts the day first, so that
        // both ways of writing the result are compared.
        for (const char16_t* target : {u"", u"%d.%m.%Y"}) {
            SCOPED_TRACE(S(text).toStdString());
            QString expected = S(text);
            bool expectedChanged = false;
            // The slow reference: each known format is tried in order, and the first that changes
            // the text wins. Going on after that would rewrite the new date once more.
            for (const QString& format : TU::BuildKnownDateFormats()) {
                if (TU::ReformatDate(expected, format, S(target))) {
                    expectedChanged = true;
                    break;
                }
            }
            // A fresh copy, because the reference loop has already changed its own text in place.
            QString detected = S(text);
            EXPECT_EQ(TU::DetectDateFormat(detected, S(target)), expectedChanged);
            EXPECT_EQ(detected, expected);
        }
    }
}

TEST(DateFormatTest, HostileFormatsEndQuietly)
{
    // Formats that make odd or heavy patterns find no date in the name: they report no change and
    // leave the name as it was, never hang or crash.
    const QString original = QString(200, u'1') + S(u" 05.03.2024");
    for (const char16_t* source : {u"%x%x%x%x%x%x", u"((((", u"%%%%", u"\\d+)", u"%Y%Y%Y%Y%Y%Y%Y%Y"}) {
        SCOPED_TRACE(S(source).toStdString());
        QString name = original;
        EXPECT_FALSE(TU::ConvertDateInName(name, S(source), S(u"")));
        EXPECT_EQ(name, original);
    }
}

TEST_F(TimeUtilitiesTest, ReformatLocaleDateUsesTheUserLocale)
{
    // The day comes first, as in the German layout. Two-digit years are put in the right century:
    // 24 becomes 2024 but 95 becomes 1995.
    const struct
    {
        const char16_t* text;
        const char16_t* result;
    } cases[] = {{u"05.03.24", u"2024-03-05"}, {u"05.03.2024", u"2024-03-05"}, {u"05.03.95", u"1995-03-05"}};
    for (const auto& c : cases) {
        QString text = S(c.text);
        EXPECT_TRUE(TU::ReformatLocaleDate(text, S(u"%Y-%m-%d")));
        EXPECT_EQ(text, S(c.result));
    }
    QString bad = S(u"kein Datum");
    EXPECT_FALSE(TU::ReformatLocaleDate(bad, S(u"%Y")));
    // A text that is no date is left untouched, so the caller can go on using it.
    EXPECT_EQ(bad, S(u"kein Datum"));
}

TEST_F(TimeUtilitiesTest, ParseLocaleDateReadsPropertyDates)
{
    // The year comes first, with slashes or dashes. Blanks around the text and single-digit fields
    // are accepted, missing seconds count as 0, and a date without a time means midnight. 30
    // February gives no value and is not moved into March.
    const struct
    {
        const char16_t* text;
        std::optional<double> ole;
    } cases[] = {
        {u"2021/03/04 10:11:12", TU::FieldsToOleDate(2021, 3, 4, 10, 11, 12)},
        {u" 2021/3/4 7:05 ", TU::FieldsToOleDate(2021, 3, 4, 7, 5, 0)},
        {u"2021-03-04", TU::FieldsToOleDate(2021, 3, 4, 0, 0, 0)},
        {u"2021/02/30", std::nullopt},
        {u"kein Datum", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.text).toStdString());
        // Compares the optionals themselves, so a missing value matches only std::nullopt. The
        // expected dates come from FieldsToOleDate, and the two functions must agree to the last
        // bit.
        EXPECT_EQ(TU::ParseLocaleDate(S(c.text)), c.ole);
    }
}
