/*
 * Turns a date text into a std::tm by trying three readers in turn. ParseDateText starts with
 * std::get_time and the caller's format, goes on to ReadCalendarDate for texts of digits alone,
 * and ends with ParseInternetDate, which needs no format. InternetDateReader walks the text once
 * with a cursor and gives up by throwing DateRefusal, which ParseInternetDate turns into a failed
 * Result. The readers share no state, but they fill the same result, so it is cleared between
 * attempts.
 */
#include "toolkit/datetextparser.h"

#include "app/encoding.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{

// The refusals of the internet-date grammar travel as exceptions inside this file only.
class DateRefusal : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// Being noreturn, it can end a function that must give a value, as in MonthName.
[[noreturn]] void Refuse(const char* reason)
{
    throw DateRefusal(reason[0] ? std::string("format not supported: ") + reason : std::string("format not supported"));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month counts from 1 and must already be in 1 to 12, as it indexes the table unchecked.
// February 1900 gives 28 days, February 2000 gives 29.
int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A reader for one text and one call of Read, because the cursor only moves forward. The text is
// viewed, not copied, so it must outlive the reader.
class InternetDateReader
{
public:
    explicit InternetDateReader(std::string_view text)
        : m_text(text)
    {}

    std::tm Read()
    {
        // The weekday and day-of-year fields stay 0, as nothing below computes them.
        std::tm tm{};
        if (AtLetter()) {
            // The weekday is skipped by its letters alone; it is not compared with the date that
            // follows.
            while (AtLetter())
                ++m_pos;
            if (Peek(0) == ',' && Peek(1) == ' ')
                m_pos += 2;
            else if (Peek(0) == ' ')
                ++m_pos;
            else
                Refuse("weekday sepratator");
        }
        if (!IsDigit(Peek(0)) || !IsDigit(Peek(1)))
            Refuse("should be digit");
        // The third character chooses the layout below, so it must exist. Without this test "12"
        // would be taken for a day and refused for its delimiter instead.
        if (m_pos + 2 >= m_text.size())
            Refuse("too short");

        int calendarYear;
        // "06 Nov 1994" has no digit in third place and is read day first; "1994-11-06" has one
        // and is read year first.
        if (!IsDigit(Peek(2))) {
            tm.tm_mday = TwoDigits();
            if (tm.tm_mday < 1 || tm.tm_mday > 31)
                Refuse("wrong mday");
            if (!AtDelimiter())
                Refuse("delimiter not found");
            ++m_pos;
            if (AtEnd())
                Refuse("");
            tm.tm_mon = MonthName();
            if (!AtDelimiter())
                Refuse("delimiter not found");
            ++m_pos;
            const int twoDigits = TwoDigits();
            // A third digit means a four-digit year: for "1994" the first pair gives 19, then 9
            // and 4 complete 19 * 100 + 9 * 10 + 4. Three digits alone are refused.
            if (!IsDigit(Peek(0))) {
                tm.tm_year = twoDigits; // 94 means 1994
            } else {
                ++m_pos;
                if (!IsDigit(Peek(0)))
                    Refuse("should be digit");
                const int year = twoDigits * 100 + (m_text[m_pos - 1] - '0') * 10 + (m_text[m_pos] - '0');
                ++m_pos;
                if (year < 1900)
                    Refuse("wrong year");
                tm.tm_year = year - 1900;
            }
        } else {
            if (!IsDigit(Peek(3)))
                Refuse("should be digit");
            const int year = TwoDigits() * 100 + TwoDigits();
            if (year < 1900)
                Refuse("wrong year");
            tm.tm_year = year - 1900;
            // Delimiters are optional in this layout, so "19941106" and "1994-11-06" read alike.
            SkipDelimiter();
            const int month = TwoDigits();
            if (month < 1 || month > 12)
                Refuse("wrong month");
            tm.tm_mon = month - 1;
            SkipDelimiter();
            tm.tm_mday = TwoDigits();
            if (tm.tm_mday < 1 || tm.tm_mday > 31)
                Refuse("wrong mday");
        }
        // The day can be held against its month only now, because the day-first layout reads it
        // before the month and year. This refuses 31 April, and 29 February outside leap years.
        calendarYear = tm.tm_year + 1900;
        if (tm.tm_mday == 0 || tm.tm_mday > DaysInMonth(calendarYear, tm.tm_mon + 1))
            Refuse("invalid datetime");

        // At most one separator is taken, which admits "1994-11-06T08:49:37" as well as a colon
        // before the hour. A text that ends here means midnight.
        if (Peek(0) == ' ' || Peek(0) == 'T' || Peek(0) == ':')
            ++m_pos;
        if (AtEnd())
            return tm;
        ReadTime(tm);
        ReadZone();
        return tm;
    }

private:
    // Past the end this gives a NUL, which is no digit, letter or delimiter, so callers can look
    // ahead without checking the length.
    char Peek(std::size_t ahead) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool AtLetter() const
    {
        const char c = Peek(0);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    bool AtDelimiter() const
    {
        const char c = Peek(0);
        return c == ' ' || c == '-' || c == '/';
    }
    void SkipDelimiter()
    {
        if (AtDelimiter())
            ++m_pos;
    }
    // Both characters are checked before the cursor moves.
    int TwoDigits()
    {
        if (!IsDigit(Peek(0)) || !IsDigit(Peek(1)))
            Refuse("should be digit");
        const int value = (Peek(0) - '0') * 10 + (Peek(1) - '0');
        m_pos += 2;
        return value;
    }
    // Gives the month counted from 0, as tm_mon needs. The match is case-sensitive and takes three
    // letters, so "November" leaves "ember" behind and fails at the delimiter that must follow.
    int MonthName()
    {
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const std::string_view name = m_text.substr(m_pos, 3);
        for (int i = 0; i < 12; ++i) {
            if (name == kMonths[i]) {
                m_pos += 3;
                return i;
            }
        }
        Refuse("wrong month");
    }
    // Only the hour is required, with two digits. Colons are optional, so "084937" equals
    // "08:49:37", and pieces left out stay 0. Hour 24 and seconds 60 and 61 are stored as written,
    // without carrying into the next unit.
    void ReadTime(std::tm& tm)
    {
        if (Peek(0) < '0' || Peek(0) > '2')
            Refuse("wrong range");
        if (!IsDigit(Peek(1)))
            Refuse("should be digit");
        tm.tm_hour = TwoDigits();
        if (tm.tm_hour > 24)
            Refuse("hour is too big");
        if (Peek(0) == ':')
            ++m_pos;
        if (Peek(0) >= '0' && Peek(0) <= '5') {
            tm.tm_min = TwoDigits();
            if (tm.tm_min > 59)
                Refuse("");
            if (Peek(0) == ':')
                ++m_pos;
        }
        if (Peek(0) >= '0' && Peek(0) <= '6') {
            tm.tm_sec = TwoDigits();
            if (tm.tm_sec > 61)
                Refuse("");
        }
        if ((Peek(0) == ',' || Peek(0) == '.') && IsDigit(Peek(1))) { // a fraction of a second
            ++m_pos;
            while (IsDigit(Peek(0)))
                ++m_pos;
        }
        // Moves up to the sign of an offset such as " +0100", which ReadZone expects at the
        // cursor.
        while (Peek(0) == ' ')
            ++m_pos;
    }
    // An offset is checked for form and range but not applied: the result keeps the clock time as
    // written. "+0130" and "+01:30" are both accepted.
    void ReadZone()
    {
        if (Peek(0) != '+' && Peek(0) != '-')
            return; // a zone name, or anything else, is accepted and ignored
        ++m_pos;
        if (Peek(0) < '0' || Peek(0) > '2')
            Refuse("wrong range");
        if (!IsDigit(Peek(1)))
            Refuse("should be digit");
        if (TwoDigits() > 24)
            Refuse("");
        if (Peek(0) == ':')
            ++m_pos;
        if (Peek(0) < '0' || Peek(0) > '5')
            Refuse("wrong range");
        if (!IsDigit(Peek(1)))
            Refuse("should be digit");
        if (TwoDigits() > 59)
            Refuse("");
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The calendar reader for digit-only texts: the numeric conversions of the standard calendar
// parsing, each reading at most its usual width. Names and anything unknown refuse the text.
std::optional<boost::gregorian::date> ReadCalendarDate(const std::string& text, const std::string& format)
{
    // -1 marks a field the format has not supplied; the range test at the end then refuses the
    // date.
    int year = -1, month = -1, day = -1, yearOfCentury = -1;
    std::size_t pos = 0;
    // The width limit is what splits unseparated digits: with "%Y%m%d", "20241105" gives 2024, 11
    // and 5. Finding no digit at all is a failure.
    const auto number = [&](std::size_t width, int& out) {
        std::size_t n = 0;
        int value = 0;
        while (n < width && pos < text.size() && IsDigit(text[pos])) {
            value = value * 10 + (text[pos++] - '0');
            ++n;
        }
        out = value;
        return n > 0;
    };
    for (std::size_t f = 0; f < format.size(); ++f) {
        const char c = format[f];
        if (c != '%') {
            // A blank in the format matches a run of blanks or none; other literals must match
            // exactly. For "20241105" the format "%Y-%m-%d" therefore fails at its first hyphen.
            if (c == ' ' || c == '\t') {
                while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
                    ++pos;
                continue;
            }
            if (pos >= text.size() || text[pos] != c)
                return std::nullopt;
            ++pos;
            continue;
        }
        if (++f >= format.size())
            return std::nullopt;
        int ignored = 0;
        bool ok = true;
        switch (format[f]) {
        case 'Y':
            ok = number(4, year);
            break;
        case 'y':
            ok = number(2, yearOfCentury);
            break;
        case 'm':
            ok = number(2, month);
            break;
        case 'd':
        case 'e':
            ok = number(2, day);
            break;
        case 'F':
            // The && chain keeps the order: each hyphen is consumed before the next number is
            // read.
            ok = number(4, year) && pos < text.size() && text[pos++] == '-' && number(2, month) && pos < text.size() &&
                 text[pos++] == '-' && number(2, day);
            break;
        // Time pieces add nothing to the date, but a value out of range makes the text no date at all.
        case 'H':
            ok = number(2, ignored) && ignored <= 23;
            break;
        case 'I':
            ok = number(2, ignored) && ignored >= 1 && ignored <= 12;
            break;
        case 'M':
            ok = number(2, ignored) && ignored <= 59;
            break;
        case 'S':
            ok = number(2, ignored) && ignored <= 60; // a leap second
            break;
        case 'j':
            ok = number(3, ignored) && ignored >= 1 && ignored <= 366;
            break;
        case '%':
            ok = pos < text.size() && text[pos++] == '%';
            break;
        default:
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    // A four-digit year wins over a two-digit one. 68 becomes 2068 and 69 becomes 1969.
    if (year < 0 && yearOfCentury >= 0)
        year = yearOfCentury < 69 ? 2000 + yearOfCentury : 1900 + yearOfCentury;
    // Years 1400 to 9999 are the range boost's gregorian date can hold. The month is tested before
    // DaysInMonth uses it as an index.
    if (year < 1400 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    try {
        return boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                      static_cast<unsigned short>(day));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

Result<std::tm> ParseInternetDate(std::string_view utf8Text)
{
    // Only refusals become a failed Result; other exceptions, such as a failed allocation, pass on
    // to the caller.
    try {
        return InternetDateReader(utf8Text).Read();
    } catch (const DateRefusal& refusal) {
        return Result<std::tm>::Fail(QString::fromUtf8(refusal.what()));
    }
}

// Whenever this returns false, result is all zero, so no half-read fields reach the caller.
bool ParseDateText(const QString& text, const QString& format, std::tm& result)
{
    result = std::tm{};
    try {
        std::wistringstream stream(text.toStdWString());
        // Month and weekday names are matched in the stream's locale, which is the global C++
        // locale when the stream is made.
        stream >> std::get_time(&result, format.toStdWString().c_str());
        // libstdc++ stops without failing when the text ends before the format does; a result
        // without a day of the month is such a half-read text, and the next readers may do better.
        if (!stream.fail() && !stream.bad() && result.tm_mday >= 1)
            return true;
    } catch (...) {
        // a failure of this reader only: the others may still read the text
    }

    // An empty text passes this test too, and is then refused by the readers below.
    const bool digitsOnly = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const std::string utf8 = ToUtf8(text);
    if (digitsOnly) {
        // Drops whatever fields std::get_time filled before it gave up.
        result = std::tm{};
        // Ends here instead of falling through, since the internet reader would take eight bare
        // digits as a date without any format.
        if (format.isEmpty())
            return false;
        if (const auto date = ReadCalendarDate(utf8, ToUtf8(format))) {
            // Gives midnight of that day, dropping any time pieces the format named. The -1 leaves
            // it to mktime to find out whether daylight saving applies.
            result = boost::gregorian::to_tm(*date);
            result.tm_isdst = -1;
            return true;
        }
    }
    // Digit-only texts that did not fit the format get this last attempt as well.
    const Result<std::tm> internet = ParseInternetDate(utf8);
    if (!internet) {
        result = std::tm{};
        return false;
    }
    result = internet.Value();
    return true;
}
