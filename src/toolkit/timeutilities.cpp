#include "toolkit/timeutilities.h"

#include "app/encoding.h"
#include "app/localefuncs.h"
#include "app/textconstants.h"
#include "toolkit/datetextparser.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <boost/regex.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace
{

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;
// FILETIME values above this are not times (FileTimeToSystemTime refuses them: year 30828).
constexpr std::uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;
constexpr std::int64_t kMinFileTimeSeconds = -kSecondsFrom1601To1970;
constexpr std::int64_t kMaxFileTimeSeconds =
    static_cast<std::int64_t>(kMaxFileTime / kTicksPerSecond) - kSecondsFrom1601To1970;

// Automation dates: day 0 is 1899-12-30; the valid range is 0100-01-01 to 9999-12-31.
constexpr double kMinOleDate = -657434.0;
constexpr double kMaxOleDate = 2958465.0;
constexpr double kHalfSecond = 1.0 / 172800.0;

constexpr int kAutoDateBuffer = 128; // characters the Auto Date text of a file time may have
constexpr int kOleDateBuffer = 256;  // characters the text of an automation date may have

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual era arithmetic).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// UTC calendar fields of seconds since 1970 (no time zone), with day of week and day of year.
std::tm UtcFields(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    std::tm tm{};
    tm.tm_year = static_cast<int>(y - 1900);
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = static_cast<int>(rest / 3600);
    tm.tm_min = static_cast<int>(rest / 60 % 60);
    tm.tm_sec = static_cast<int>(rest % 60);
    tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    tm.tm_yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
    return tm;
}

std::int64_t SecondsOfUtcFields(const std::tm& tm)
{
    return DaysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600LL +
           tm.tm_min * 60LL + tm.tm_sec;
}

// mktime with a way to tell a failure from the valid result -1.
std::optional<std::int64_t> MakeLocalTime(std::tm tm)
{
    tm.tm_wday = -1;
    const std::time_t t = std::mktime(&tm);
    if (tm.tm_wday == -1)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

// Local calendar fields in a year the C library's time value covered (1900 to 3000) -> seconds.
std::optional<std::int64_t> LocalFieldsToSeconds(const std::tm& fields)
{
    const int year = fields.tm_year + 1900;
    if (year < 1900 || year > 3000)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = fields.tm_year;
    tm.tm_mon = fields.tm_mon;
    tm.tm_mday = fields.tm_mday;
    tm.tm_hour = fields.tm_hour;
    tm.tm_min = fields.tm_min;
    tm.tm_sec = fields.tm_sec;
    tm.tm_isdst = -1; // the C library decides whether daylight saving applies
    return MakeLocalTime(tm);
}

// a + b, or nullopt when the sum leaves the 64-bit range.
std::optional<std::int64_t> CheckedAdd(std::int64_t a, std::int64_t b)
{
    if ((b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) ||
        (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b))
        return std::nullopt;
    return a + b;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Standard-time zone fields for calendar fields that carry no zone (automation dates).
void SetStandardZone(std::tm& tm)
{
    tzset();
    tm.tm_isdst = 0;
    tm.tm_gmtoff = -timezone;
    tm.tm_zone = tzname[0];
}

QString DatePattern(QChar letter)
{
    switch (letter.unicode()) {
    case u'Y':
        return QStringLiteral("\\d\\d\\d\\d");
    case u'y':
        return QStringLiteral("\\d\\d");
    case u'd':
    case u'm':
    case u'H':
    case u'M':
    case u'S':
        return QStringLiteral("\\d{1,2}");
    case u'a':
    case u'A':
    case u'b':
    case u'B':
        return QStringLiteral("[A-Za-z]+");
    case u'p':
        return QStringLiteral("[A-Za-z]{2}");
    case u'F':
        return QStringLiteral("\\d\\d\\d\\d-\\d\\d-\\d\\d");
    case u'x':
        return QStringLiteral(".{6,}");
    default:
        return QStringLiteral("%") + letter;
    }
}

bool StartsOrEndsWithCode(const QString& format, bool atEnd, const char* letters)
{
    if (format.size() < 2)
        return false;
    const qsizetype at = atEnd ? format.size() - 2 : 0;
    return format[at] == u'%' && QLatin1String(letters).contains(format[at + 1]);
}

// A found date counts only when it is a real calendar date an automation date can hold.
std::optional<double> CalendarDate(const std::tm& parsed)
{
    const int year = parsed.tm_year + 1900;
    const auto date = CTimeUtilities::FieldsToOleDate(year, parsed.tm_mon + 1, parsed.tm_mday, 0, 0, 0);
    if (!date)
        return std::nullopt;
    const auto back = CTimeUtilities::OleDateToFields(*date);
    if (!back || back->tm_year + 1900 != year || back->tm_mon != parsed.tm_mon || back->tm_mday != parsed.tm_mday ||
        back->tm_hour != 0 || back->tm_min != 0 || back->tm_sec != 0)
        return std::nullopt;
    return date;
}

} // namespace

// ---- Time conversions

std::int64_t CTimeUtilities::FileTimeToUnixTime(std::uint64_t fileTime)
{
    if (fileTime <= kFileTimeOf1970)
        return 0;
    return static_cast<std::int64_t>((fileTime - kFileTimeOf1970) / kTicksPerSecond);
}

std::uint64_t CTimeUtilities::UnixTimeToFileTime(std::int64_t seconds)
{
    if (seconds <= kMinFileTimeSeconds)
        return 0;
    if (seconds >= kMaxFileTimeSeconds)
        return kMaxFileTime / kTicksPerSecond * kTicksPerSecond;
    return static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
}

std::int64_t CTimeUtilities::GetCurrentUnixTime()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::optional<std::tm> CTimeUtilities::LocalFields(std::int64_t seconds)
{
    if (seconds < kMinFileTimeSeconds || seconds > kMaxFileTimeSeconds)
        return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return tm;
}

QString CTimeUtilities::FormatFileTime(std::int64_t seconds)
{
    const std::optional<std::tm> tm = LocalFields(seconds);
    if (!tm)
        return QStringLiteral(" ");
    const QDate date(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday);
    const QTime time(tm->tm_hour, tm->tm_min, tm->tm_sec);
    // The list formats three times per row, often on the listing thread: keep the formats of the
    // locale last used on this thread.
    struct Formats
    {
        QLocale locale;
        QString date;
        QString time;
    };
    thread_local std::optional<Formats> formats;
    const QLocale locale;
    if (!formats || !(formats->locale == locale))
        formats = Formats{locale, locale.dateFormat(QLocale::ShortFormat), ReadTimeFormat(locale)};
    return locale.toString(date, formats->date) + u' ' + locale.toString(time, formats->time);
}

std::int64_t CTimeUtilities::UnixTimeToLocalTime(std::int64_t seconds)
{
    const std::optional<std::tm> tm = LocalFields(seconds);
    if (!tm || tm->tm_year + 1900 < 1900)
        return 0;
    // Local fields name one instant only, the one they came from, unless the UTC offset changes
    // near it (no two offsets lie two days apart): with the same offset two days either side the
    // instant is its own answer, without mktime, which looks at the time-zone file again on every
    // call when TZ is not set (a file-system call per row of a recompute).
    constexpr std::int64_t kTwoDays = 2 * 86400;
    if (tm->tm_year + 1900 <= 3000) {
        const std::optional<std::tm> before = LocalFields(seconds - kTwoDays);
        const std::optional<std::tm> after = LocalFields(seconds + kTwoDays);
        if (before && after && before->tm_gmtoff == tm->tm_gmtoff && after->tm_gmtoff == tm->tm_gmtoff)
            return seconds;
    }
    if (const auto local = LocalFieldsToSeconds(*tm))
        return *local;
    std::tm last{};
    last.tm_year = 2999 - 1900;
    last.tm_mon = 11;
    last.tm_mday = 1;
    last.tm_hour = 23;
    last.tm_min = 59;
    last.tm_sec = 59;
    last.tm_isdst = 0;
    return MakeLocalTime(last).value_or(0);
}

std::int64_t CTimeUtilities::LocalUnixTimeToUnixTime(std::int64_t localSeconds)
{
    if (localSeconds < kMinFileTimeSeconds || localSeconds > kMaxFileTimeSeconds)
        return 0;
    std::tm tm = UtcFields(localSeconds);
    tm.tm_isdst = -1;
    const std::optional<std::int64_t> utc = MakeLocalTime(tm);
    return utc && *utc > 0 ? *utc : 0;
}

void CTimeUtilities::OffsetFileTime(std::int64_t offset, std::uint64_t& fileTime, bool backwards)
{
    if (fileTime > kMaxFileTime)
        return;
    const std::int64_t seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kSecondsFrom1601To1970;
    const std::int64_t milliseconds = static_cast<std::int64_t>(fileTime / 10000 % 1000);
    std::tm fields = UtcFields(seconds);
    std::int64_t fieldMilliseconds = milliseconds;

    std::int64_t base = 0;
    if (fields.tm_year + 1900 >= 1900) {
        // The fields are read as local calendar fields, as the time-stamp dialog shows them.
        const std::optional<std::int64_t> local = LocalFieldsToSeconds(fields);
        if (!local)
            return; // after the year 3000: left as it is
        base = *local;
    }
    if (backwards && offset == std::numeric_limits<std::int64_t>::min())
        return;
    const std::optional<std::int64_t> moved = CheckedAdd(base, backwards ? -offset : offset);
    if (!moved)
        return;
    const std::int64_t sum = *moved;
    if (sum >= 0) {
        const std::optional<std::tm> local = LocalFields(sum);
        if (local && local->tm_year + 1900 <= 3000) {
            fields = *local;
            fieldMilliseconds = 0;
        }
    }
    const std::int64_t newSeconds = SecondsOfUtcFields(fields);
    if (newSeconds < kMinFileTimeSeconds || newSeconds > kMaxFileTimeSeconds)
        return;
    fileTime = static_cast<std::uint64_t>(newSeconds + kSecondsFrom1601To1970) * kTicksPerSecond +
               static_cast<std::uint64_t>(fieldMilliseconds) * 10000;
}

// ---- Formatting

QString CTimeUtilities::FormatTime(const QString& format, const std::tm& tm, int maxLength)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar code = format[++i];
        const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
        const int wday = ((tm.tm_wday % 7) + 7) % 7;
        const int mon = ((tm.tm_mon % 12) + 12) % 12;
        switch (code.unicode()) {
        case u'a':
            out += QLatin1String(kDayNames[wday], 3);
            break;
        case u'A':
            out += QLatin1String(kDayNames[wday]);
            break;
        case u'b':
            out += QLatin1String(kMonthNames[mon], 3);
            break;
        case u'B':
            out += QLatin1String(kMonthNames[mon]);
            break;
        case u'c':
            out += FormatTime(QStringLiteral("%m/%d/%y %H:%M:%S"), tm, std::numeric_limits<int>::max());
            break;
        case u'd':
            out += TwoDigits(tm.tm_mday);
            break;
        case u'F':
            out += FormatTime(QStringLiteral("%Y-%m-%d"), tm, std::numeric_limits<int>::max());
            break;
        case u'H':
            out += TwoDigits(tm.tm_hour);
            break;
        case u'I':
            out += TwoDigits(hour12);
            break;
        case u'j':
            out += QStringLiteral("%1").arg(tm.tm_yday + 1, 3, 10, QLatin1Char('0'));
            break;
        case u'm':
            out += TwoDigits(tm.tm_mon + 1);
            break;
        case u'M':
            out += TwoDigits(tm.tm_min);
            break;
        case u'p':
            out += tm.tm_hour < 12 ? QLatin1String("AM") : QLatin1String("PM");
            break;
        case u'S':
            out += TwoDigits(tm.tm_sec);
            break;
        case u'U':
            out += TwoDigits((tm.tm_yday + 7 - wday) / 7);
            break;
        case u'w':
            out += QString::number(wday);
            break;
        case u'W':
            out += TwoDigits((tm.tm_yday + 7 - (wday + 6) % 7) / 7);
            break;
        case u'x':
            out += FormatTime(QStringLiteral("%m/%d/%y"), tm, std::numeric_limits<int>::max());
            break;
        case u'X':
            out += FormatTime(QStringLiteral("%H:%M:%S"), tm, std::numeric_limits<int>::max());
            break;
        case u'y':
            out += TwoDigits(((tm.tm_year + 1900) % 100 + 100) % 100);
            break;
        case u'Y':
            out += QString::number(tm.tm_year + 1900);
            break;
        case u'z': {
            const long offset = tm.tm_gmtoff;
            const long minutes = (offset < 0 ? -offset : offset) / 60;
            out += (offset < 0 ? u'-' : u'+') + TwoDigits(static_cast<int>(minutes / 60)) +
                   TwoDigits(static_cast<int>(minutes % 60));
            break;
        }
        case u'Z':
            if (tm.tm_zone)
                out += QString::fromLocal8Bit(tm.tm_zone);
            break;
        case u'%':
            out += u'%';
            break;
        default:
            // Not a conversion (only a segment text can bring one here): the characters stand.
            out += c;
            out += code;
        }
    }
    if (out.size() >= maxLength)
        return {};
    return out;
}

std::optional<std::tm> CTimeUtilities::OleDateToFields(double date)
{
    if (!(date >= kMinOleDate && date <= kMaxOleDate))
        return std::nullopt; // NaN too
    const double rounded = date + (date > 0 ? kHalfSecond : -kHalfSecond);
    const auto day = static_cast<std::int64_t>(rounded); // toward zero: the day the time belongs to
    const double absolute = std::fabs(rounded);
    auto secondsInDay = static_cast<int>((absolute - std::floor(absolute)) * 86400.0);
    if (secondsInDay > 86399)
        secondsInDay = 86399;
    std::tm tm = UtcFields((day + DaysFromCivil(1899, 12, 30)) * 86400 + secondsInDay);
    return tm;
}

std::optional<double> CTimeUtilities::FieldsToOleDate(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const auto days = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return days >= 0 ? days + time : days - time;
}

double CTimeUtilities::AddDaysToOleDate(double date, double days)
{
    // Negative automation dates count their time of day forward from the start of the day; move
    // along the time line and encode again.
    const auto toLinear = [](double d) {
        if (d >= 0)
            return d;
        const double whole = std::trunc(d);
        return whole + std::fabs(d - whole);
    };
    const double linear = toLinear(date) + days;
    if (linear >= 0)
        return linear;
    const double whole = std::floor(linear);
    const double fraction = linear - whole;
    return fraction == 0 ? whole : whole - fraction;
}

QString CTimeUtilities::FormatOleDate(double date, bool invalid, const QString& format)
{
    static const QString kInvalid = QStringLiteral("Invalid DateTime");
    if (invalid)
        return kInvalid;
    std::optional<std::tm> tm = OleDateToFields(date);
    if (!tm)
        return kInvalid;
    SetStandardZone(*tm);
    return FormatTime(format, *tm, kOleDateBuffer);
}

// ---- Auto Date text

QString CTimeUtilities::AutoDateFormat(unsigned formatNumber, const QString& segment, bool century)
{
    if (formatNumber < 1 || formatNumber > 9)
        return {};
    const QString year = century ? QStringLiteral("%Y") : QStringLiteral("%y");
    const QString day = QStringLiteral("%d");
    const QString month = QStringLiteral("%m");
    QStringList pieces;
    switch ((formatNumber - 1) / 3) {
    case 0:
        pieces = {day, month, year};
        break;
    case 1:
        pieces = {month, day, year};
        break;
    default:
        pieces = {year, month, day};
    }
    const unsigned withTime = (formatNumber - 1) % 3;
    if (withTime >= 1)
        pieces << QStringLiteral("%H") << QStringLiteral("%M");
    if (withTime == 2)
        pieces << QStringLiteral("%S");
    // A '%' of the segment text starts a conversion only together with a conversion letter of the
    // segment itself; any other '%' is a plain character (doubled), so that it cannot pair with the
    // '%' of the next piece.
    QString separator;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment[i] != u'%') {
            separator += segment[i];
        } else if (i + 1 < segment.size() && DATE_FORMAT_LETTERS.contains(segment[i + 1])) {
            separator += segment.mid(i, 2);
            ++i;
        } else {
            separator += QStringLiteral("%%");
        }
    }
    return pieces.join(separator);
}

QString CTimeUtilities::BuildAutoDateText(std::int64_t date, unsigned formatNumber, const QString& segment,
                                          bool century, int offsetHours, const QString& custom)
{
    const QString format = formatNumber == 10 ? custom : AutoDateFormat(formatNumber, segment, century);
    if (formatNumber < 1 || formatNumber > 10 || (formatNumber == 10 && !IsValidDateFormat(custom)))
        return {};
    const std::optional<std::int64_t> moved = CheckedAdd(date, static_cast<std::int64_t>(offsetHours) * 3600);
    if (!moved)
        return {};
    const std::int64_t t = *moved;
    // The time value the text was made from covered 1970 to 3000 only.
    const std::optional<std::tm> tm = t >= 0 ? LocalFields(t) : std::nullopt;
    if (!tm || tm->tm_year + 1900 > 3000)
        return {};
    return FormatTime(format, *tm, kAutoDateBuffer);
}

QString CTimeUtilities::BuildAutoDateTextFromSystemTime(double date, bool invalid, unsigned formatNumber,
                                                        const QString& segment, bool century, int offsetHours,
                                                        const QString& custom)
{
    const QString format = formatNumber == 10 ? custom : AutoDateFormat(formatNumber, segment, century);
    if (formatNumber < 1 || formatNumber > 10 || (formatNumber == 10 && !IsValidDateFormat(custom)))
        return {};
    const double moved = offsetHours != 0 ? AddDaysToOleDate(date, offsetHours / 24.0) : date;
    return FormatOleDate(moved, invalid, format);
}

// ---- Dates in names

bool CTimeUtilities::IsValidDateFormat(const QString& format)
{
    qsizetype p = format.indexOf(u'%');
    while (p >= 0) {
        if (p + 1 >= format.size() || !DATE_FORMAT_LETTERS.contains(format[p + 1]))
            return false;
        // The next search starts at the letter, so the second '%' of "%%" starts a conversion too.
        p = format.indexOf(u'%', p + 1);
    }
    return true;
}

const QStringList& CTimeUtilities::BuildKnownDateFormats()
{
    static const QStringList formats = {
        QStringLiteral("%d-%b-%Y"),  QStringLiteral("%d_%b_%Y"), QStringLiteral("%d %b %Y"),
        QStringLiteral("%d.%b.%Y"),  QStringLiteral("%Y-%b-%d"), QStringLiteral("%Y_%b_%d"),
        QStringLiteral("%Y %b %d"),  QStringLiteral("%Y.%b.%d"), QStringLiteral("%Y-%d-%b"),
        QStringLiteral("%Y_%d_%b"),  QStringLiteral("%Y %d %b"), QStringLiteral("%Y.%d.%b"),
        QStringLiteral("%y-%b-%d"),  QStringLiteral("%d-%b-%y"), QStringLiteral("%d-%y-%b"),
        QStringLiteral("%b %d, %Y"), QStringLiteral("%b %d,%Y"), QStringLiteral("%b %d %Y"),
        QStringLiteral("%b %d, %y"), QStringLiteral("%b %d,%y"), QStringLiteral("%b %d %y"),
        QStringLiteral("%Y-%m-%d"),  QStringLiteral("%Y_%m_%d"), QStringLiteral("%Y %m %d"),
        QStringLiteral("%Y.%m.%d"),  QStringLiteral("%d-%m-%Y"), QStringLiteral("%d_%m_%Y"),
        QStringLiteral("%d %m %Y"),  QStringLiteral("%d.%m.%Y"), QStringLiteral("%y-%m-%d"),
        QStringLiteral("%y_%m_%d"),  QStringLiteral("%y %m %d"), QStringLiteral("%y.%m.%d"),
        QStringLiteral("%Y%m%d"),    QStringLiteral("%y%m%d"),
    };
    return formats;
}

void CTimeUtilities::EscapeDateFormat(QString& format)
{
    static const QString kSpecial = QStringLiteral("-[]/{}()*+?.\\^$|");
    QString out;
    out.reserve(format.size() * 2);
    for (const QChar c : format) {
        if (kSpecial.contains(c))
            out += u'\\';
        out += c;
    }
    format = out;
}

QString CTimeUtilities::DateFormatToRegex(const QString& escapedFormat)
{
    const QString& f = escapedFormat;
    QString body;
    if (f == QLatin1String("%Y%m%d")) {
        body = QStringLiteral("\\d\\d\\d\\d\\d\\d\\d\\d");
    } else if (f == QLatin1String("%y%m%d")) {
        body = QStringLiteral("\\d\\d\\d\\d\\d\\d");
    } else {
        body = f;
        for (qsizetype p = f.indexOf(u'%'); p >= 0; p = f.indexOf(u'%', p + 1)) {
            if (p + 1 < f.size() && DATE_FORMAT_LETTERS.contains(f[p + 1]))
                body.replace(f.mid(p, 2), DatePattern(f[p + 1]));
        }
    }
    const QString prefix = StartsWithNameCode(f) ? QStringLiteral("^(.*?)(") : QStringLiteral("^(.*?)\\D{0,1}(");
    const QString suffix = EndsWithNameCode(f) ? QStringLiteral(")\\b(.*)$") : QStringLiteral(")(\\D{0,1}?)(.*?)$");
    return prefix + body + suffix;
}

bool CTimeUtilities::StartsWithNameCode(const QString& format)
{
    return StartsOrEndsWithCode(format, false, "aAbB");
}

bool CTimeUtilities::EndsWithNameCode(const QString& format)
{
    return StartsOrEndsWithCode(format, true, "aAbB");
}

bool CTimeUtilities::EndsWithMonthCode(const QString& format)
{
    return StartsOrEndsWithCode(format, true, "bB");
}

namespace
{
// A recompute reformats the date of every row with the same format, and the detection tries the
// same known formats for every row: compiling a pattern costs far more than matching it, so the
// compiled patterns are kept, per thread (a Boost pattern is not to be shared across threads
// without care), and dropped all at once should an unusual number of formats come by.
const boost::regex& CompiledDatePattern(const std::string& pattern)
{
    constexpr size_t kMaxKept = 256;
    thread_local std::unordered_map<std::string, boost::regex> kept;
    auto it = kept.find(pattern);
    if (it == kept.end()) {
        if (kept.size() >= kMaxKept)
            kept.clear();
        it = kept.emplace(pattern,
                          boost::regex(pattern, boost::regex::perl | boost::regex::icase | boost::regex::no_except))
                 .first;
    }
    return it->second;
}
} // namespace

bool CTimeUtilities::ReformatDate(QString& name, const QString& source, const QString& target)
{
    const QString targetFormat = target.isEmpty() ? QStringLiteral("%Y-%m-%d") : target;
    if (!IsValidDateFormat(targetFormat) || source.isEmpty() || !IsValidDateFormat(source))
        return false;
    QString escaped = source;
    EscapeDateFormat(escaped);
    const std::string pattern = ToUtf8(DateFormatToRegex(escaped));

    try {
        const boost::regex& regex = CompiledDatePattern(pattern);
        if (regex.status() != 0)
            return false;
        const std::string subject = ToUtf8(name);
        auto start = subject.cbegin();
        boost::smatch match;
        while (boost::regex_search(start, subject.cend(), match, regex)) {
            if (match.size() < 3)
                return false;
            const QString found = match[2].matched ? FromUtf8(match[2].str()) : QString();
            std::tm parsed{};
            const std::optional<double> date =
                ParseDateText(found, source, parsed) ? CalendarDate(parsed) : std::nullopt;
            if (date) {
                QString candidate = found;
                if (EndsWithMonthCode(source)) {
                    // The month name pattern takes every letter that follows; keep only the name.
                    const QString full = FormatOleDate(*date, false, QStringLiteral("%B"));
                    const QString abbreviation = FormatOleDate(*date, false, QStringLiteral("%b"));
                    qsizetype at = candidate.indexOf(full, 0, Qt::CaseInsensitive);
                    if (at >= 0) {
                        candidate.truncate(at + full.size());
                    } else if ((at = candidate.indexOf(abbreviation, 0, Qt::CaseInsensitive)) >= 0) {
                        candidate.truncate(at + abbreviation.size());
                    } else {
                        candidate.clear();
                    }
                }
                const qsizetype at = candidate.isEmpty() ? -1 : name.indexOf(candidate);
                // A target too long for the formatter gives no text: the date must not just vanish.
                // A date whose text cannot be placed (no month name left to cut after) is passed
                // over like a rejected one, so that true always means the name was rewritten.
                const QString formatted = FormatOleDate(*date, false, targetFormat);
                if (at >= 0 && !formatted.isEmpty()) {
                    name.replace(at, candidate.size(), formatted);
                    return true;
                }
            }
            // Go on after the rejected text; an empty date text must still move the search on.
            auto next = match[2].matched ? match[2].second : match[0].second;
            if (next == start) {
                if (next == subject.cend())
                    return false;
                ++next;
            }
            start = next;
        }
    } catch (const std::exception&) {
        // Boost gives up on patterns it finds too complex: no date is found then.
    }
    return false;
}

namespace
{
bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// What a name offers a known date format, read once per name.
struct NameShape
{
    explicit NameShape(const QString& text)
        : name(text)
    {
        int run = 0;
        for (const QChar c : text) {
            run = IsAsciiDigit(c) ? run + 1 : 0;
            longestDigitRun = std::max(longestDigitRun, run);
        }
        static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                              "jul", "aug", "sep", "oct", "nov", "dec"};
        for (const char* month : kMonths)
            hasMonthName = hasMonthName || text.contains(QLatin1String(month), Qt::CaseInsensitive);
    }
    /// Whether `c` stands in the name with a digit just before it (when `digitBefore`) and just after
    /// it (when `digitAfter`).
    bool HasSeparator(QChar c, bool digitBefore, bool digitAfter) const
    {
        for (qsizetype i = name.indexOf(c); i >= 0; i = name.indexOf(c, i + 1)) {
            if ((!digitBefore || (i > 0 && IsAsciiDigit(name[i - 1]))) &&
                (!digitAfter || (i + 1 < name.size() && IsAsciiDigit(name[i + 1]))))
                return true;
        }
        return false;
    }
    const QString& name;
    int longestDigitRun = 0;
    bool hasMonthName = false;
};

/// False when `name` cannot hold a date written in `format`, one of the known formats (codes Y, y,
/// m, d, b and separators): its pattern puts each separator between digits where it stands next to a
/// number code, the formats without separators need one long run of digits, and a month code needs an
/// English month name to read. True says only that the pattern has to be tried.
bool MayHoldDate(const NameShape& shape, const QString& format)
{
    if (format == QLatin1String("%Y%m%d"))
        return shape.longestDigitRun >= 8;
    if (format == QLatin1String("%y%m%d"))
        return shape.longestDigitRun >= 6;
    const auto numberCode = [&format](qsizetype at) {
        return at >= 1 && at < format.size() && format[at - 1] == u'%' && QStringView(u"Yymd").contains(format[at]);
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%') {
            if (i + 1 < format.size() && format[i + 1] == u'b' && !shape.hasMonthName)
                return false;
            ++i;
            continue;
        }
        if (!shape.HasSeparator(format[i], numberCode(i - 1), numberCode(i + 2)))
            return false;
    }
    return true;
}
} // namespace

bool CTimeUtilities::DetectDateFormat(QString& name, const QString& target)
{
    // Most names hold no date, and each known format tried costs a pattern search: the formats the
    // name cannot hold at all are passed over.
    const NameShape shape(name);
    for (const QString& format : BuildKnownDateFormats()) {
        if (MayHoldDate(shape, format) && ReformatDate(name, format, target))
            return true;
    }
    return false;
}

bool CTimeUtilities::ConvertDateInName(QString& name, const QString& source, const QString& target)
{
    if (ReformatDate(name, source, target))
        return true;
    if (!source.isEmpty())
        return false;
    return DetectDateFormat(name, target);
}

bool CTimeUtilities::ReformatLocaleDate(QString& text, const QString& format)
{
    const QLocale locale;
    const QString trimmed = text.trimmed();
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QDate date;
    if (!shortFormat.contains(QLatin1String("yyyy"))) {
        date = locale.toDate(trimmed, QString(shortFormat).replace(QLatin1String("yy"), QLatin1String("yyyy")));
        if (!date.isValid()) {
            // Two-digit years: 00-29 are this century, 30-99 the last (the usual date-parsing window).
            date = locale.toDate(trimmed, shortFormat);
            if (date.isValid() && date.year() < 1930)
                date = date.addYears(100);
        }
    }
    if (!date.isValid())
        date = locale.toDate(trimmed, shortFormat);
    if (!date.isValid())
        date = locale.toDate(trimmed, QLocale::LongFormat);
    if (!date.isValid())
        return false;
    const std::optional<double> ole = FieldsToOleDate(date.year(), date.month(), date.day(), 0, 0, 0);
    if (!ole)
        return false;
    text = FormatOleDate(*ole, false, format);
    return true;
}

std::optional<double> CTimeUtilities::ParseLocaleDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QLocale locale;
    QDateTime dateTime;
    for (const char* format : {"yyyy/M/d H:m:s", "yyyy/M/d H:m", "yyyy/M/d", "yyyy-M-d H:m:s", "yyyy-M-d"}) {
        dateTime = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (dateTime.isValid())
            break;
    }
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (!dateTime.isValid())
            dateTime = locale.toDateTime(trimmed, type);
        if (!dateTime.isValid())
            dateTime = QDateTime(locale.toDate(trimmed, type), QTime(0, 0));
    }
    if (!dateTime.isValid())
        return std::nullopt;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return FieldsToOleDate(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}
