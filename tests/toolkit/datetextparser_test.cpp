/*
 * Date texts are fed to two readers: one for the internet and ISO-like forms, and one that follows
 * a format string and can fall back on the first. Results arrive in a std::tm, where months count
 * from 0 and years from 1900, so November 1994 is mon 10, year 94. The refusal tests matter as
 * much as the accepted rows: they fix the reason reported, and that a failed read leaves no
 * partial date behind.
 */
#include "toolkit/datetextparser.h"

#include <gtest/gtest.h>

TEST(DateTextParserTest, InternetDatesAreRead)
{
    // The clock time is kept as written: "+01:00" and "-0530" are read over but do not shift the
    // hour. "24:00" stays hour 24 of the same day instead of rolling into the next. The fraction
    // ".250" is dropped, and a two-digit year 94 means 1994.
    const struct
    {
        const char* text;
        int mday, mon, year, hour, min, sec;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 6, 10, 94, 8, 49, 37},
        {"06-Nov-94", 6, 10, 94, 0, 0, 0},
        {"06/Nov/1994", 6, 10, 94, 0, 0, 0},
        {"1994-11-06T08:49:37+01:00", 6, 10, 94, 8, 49, 37},
        {"19941106 0849", 6, 10, 94, 8, 49, 0},
        {"2000-02-29", 29, 1, 100, 0, 0, 0},
        {"2024-01-01 24:00", 1, 0, 124, 24, 0, 0},
        {"2024-01-01 10:00 CET", 1, 0, 124, 10, 0, 0},
        {"2024-01-01 10:00:30.250 -0530 trailing", 1, 0, 124, 10, 0, 30},
        // A '.' without digits is no fraction: it and what follows are text after the time.
        {"2024-01-01 10:00. +99", 1, 0, 124, 10, 0, 0},
        {"Monday 01 Jan 2024", 1, 0, 124, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<std::tm> r = ParseInternetDate(c.text);
        // Fatal on purpose of order: Value() is looked at only after the result is known to be
        // good.
        ASSERT_TRUE(r.Ok()) << r.Message().toStdString();
        EXPECT_EQ(r.Value().tm_mday, c.mday);
        EXPECT_EQ(r.Value().tm_mon, c.mon);
        EXPECT_EQ(r.Value().tm_year, c.year);
        EXPECT_EQ(r.Value().tm_hour, c.hour);
        EXPECT_EQ(r.Value().tm_min, c.min);
        EXPECT_EQ(r.Value().tm_sec, c.sec);
    }
}

TEST(DateTextParserTest, InternetDatesAreRefusedWithTheirReason)
{
    // Several rows sit right beside an accepted one. 1900 divides by 100 but not by 400, so it has
    // no 29 February, while 2000-02-29 is read above. An offset of "+01:6" is refused and "+0159"
    // is taken.
    const struct
    {
        const char* text;
        // Compared as a whole, so a change of wording in the parser has to be made here too. The
        // row with an empty text is the one that succeeds.
        const char* error;
    } cases[] = {
        {"Sun,06 Nov 1994", "format not supported: weekday sepratator"},
        {"6 Nov 1994", "format not supported: should be digit"},
        {"06 nov 1994", "format not supported: wrong month"},
        {"06", "format not supported: too short"},
        {"", "format not supported: should be digit"},
        {"Sun", "format not supported: weekday sepratator"},
        {"00 Nov 1994", "format not supported: wrong mday"},
        {"06.Nov 1994", "format not supported: delimiter not found"},
        {"06 Nov.1994", "format not supported: delimiter not found"},
        {"06 ", "format not supported"},
        {"06 No", "format not supported: wrong month"},
        {"06 Nov 199", "format not supported: should be digit"},
        {"1899-01-01", "format not supported: wrong year"},
        {"1900-02-29", "format not supported: invalid datetime"},
        {"2023-04-31", "format not supported: invalid datetime"},
        {"2024-13-01", "format not supported: wrong month"},
        {"2024-01-32", "format not supported: wrong mday"},
        {"2024-01-01 25:00", "format not supported: hour is too big"},
        {"2024-01-01 30:00", "format not supported: wrong range"},
        {"2024-01-01 1x", "format not supported: should be digit"},
        {"2024-01-01 10:5x", "format not supported: should be digit"},
        {"2024-01-01 10:00 +01", "format not supported: wrong range"},
        {"2024-01-01 10:00 +25:00", "format not supported"},
        {"2024-01-01 10:00 +01:6", "format not supported: wrong range"},
        {"2024-01-01 10:00 +0159", ""},
        {"2024-01-01 10:00:62", "format not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A successful result has an empty message, so this one comparison covers both outcomes.
        EXPECT_EQ(ParseInternetDate(c.text).Message(), QString::fromLatin1(c.error));
    }
}

TEST(DateTextParserTest, ParseDateTextTriesItsReadersInTurn)
{
    // With "%Y%m%d", "13999999" splits into year 1399 and month 99 and is refused, and "2024" runs
    // out before the month. "%y" reads 24 as 2024, stored as 124.
    const struct
    {
        const char16_t* text;
        const char16_t* format;
        bool ok;
        // Looked at only in rows where ok is true.
        int year, mon, mday;
    } cases[] = {
        {u"05.03.2024", u"%d.%m.%Y", true, 124, 2, 5},
        {u"05.03.2024 and more", u"%d.%m.%Y", true, 124, 2, 5}, // the rest is allowed
        {u"20240305", u"%Y%m%d", true, 124, 2, 5},
        {u"240305", u"%y%m%d", true, 124, 2, 5},
        {u"05-Mar-2024", u"%d-%b-%Y", true, 124, 2, 5},
        {u"Sun, 06 Nov 1994 08:49:37 GMT", u"%d.%m.%Y", true, 94, 10, 6}, // the internet reader
        {u"", u"", false, 0, 0, 0},
        {u"2024", u"%Y%m%d", false, 0, 0, 0},
        {u"13999999", u"%Y%m%d", false, 0, 0, 0},
        {u"garbage", u"%Y", false, 0, 0, 0},
        {u"06-Nov-94", u"%q%Y", true, 94, 10, 6}, // the internet reader reads what the format cannot
        {u"05.03.2024", u"%q%Y", false, 0, 0, 0}, // ... but knows no '.' between day and month
        // Digits that fill a time piece with an impossible hour or minute are no date.
        {u"2024030599", u"%Y%m%d%H", false, 0, 0, 0},
        {u"2024030575", u"%Y%m%d%M", false, 0, 0, 0},
        {u"2024030523", u"%Y%m%d%H", true, 124, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " | " + QString::fromUtf16(c.format).toStdString());
        std::tm tm{};
        // A value that is not zero, so the check for 0 after a failure shows that the call cleared
        // the structure and did not merely leave it untouched.
        tm.tm_year = 77;
        const bool ok = ParseDateText(QString::fromUtf16(c.text), QString::fromUtf16(c.format), tm);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(tm.tm_year, c.year);
            EXPECT_EQ(tm.tm_mon, c.mon);
            EXPECT_EQ(tm.tm_mday, c.mday);
        } else {
            EXPECT_EQ(tm.tm_year, 0); // cleared, nothing half read
        }
    }
}

TEST(DateTextParserTest, MalformedFormatsAndTextsAreRefusedQuietly)
{
    // ParseDateText is public: formats that never passed IsValidDateFormat must not break it.
    const char16_t* formats[] = {u"%", u"%E", u"%O", u"%Ey", u"%%%", u"%q", u"%c%x%X", u"%Y%", u"\\"};
    // Besides ordinary text these hold a lone "%", a day that February never has, a noncharacter
    // followed by a surrogate pair, and twenty digits, more than 64 bits can hold. With nine
    // formats and seven texts the loops make 63 calls.
    const char16_t* texts[] = {u"", u"0", u"2024", u"%", u"31.02.2024", u"\uFFFF\U0001F600", u"99999999999999999999"};
    for (const char16_t* format : formats) {
        for (const char16_t* text : texts) {
            std::tm tm{};
            // The return value is not checked, since some pairs may well be readable; what counts
            // is that each call returns.
            ParseDateText(QString::fromUtf16(text), QString::fromUtf16(format), tm);
            // Days start at 1, so a zero day means that nothing was read. Otherwise the month must
            // lie in the range a std::tm allows.
            if (tm.tm_mday != 0) {
                EXPECT_GE(tm.tm_mon, 0);
                EXPECT_LE(tm.tm_mon, 11);
            }
        }
    }
}
