#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <optional>

/// Time conversions, the Auto Date text and the recognition and re-formatting of dates in names.
///
/// File times travel as signed 64-bit counts of seconds since 1970-01-01 00:00:00 UTC; 0 also means
/// "no time". A FILETIME is an unsigned count of 100-ns intervals since 1601-01-01 UTC. Local time
/// follows the TZ database of the C library (the TZ variable, else /etc/localtime). Every operation
/// is static, keeps no state (the list of known date formats is built once) and may run on any thread.
///
/// Date formats are texts in which '%' and one letter of DATE_FORMAT_LETTERS is a conversion of the C
/// library's time formatting (names in English, as the C locale writes them); every other character
/// stands for itself. A format may produce '/', which is a path separator here: the caller that puts
/// the text into a name must treat such a name as invalid.
class CTimeUtilities
{
public:
    virtual ~CTimeUtilities() = default;
    CTimeUtilities() = delete;

    /// 100-ns intervals between 1601-01-01 and 1970-01-01.
    static constexpr std::uint64_t kFileTimeOf1970 = 116444736000000000ULL;

    // ---- Time conversions

    /// The local short date, one space and the local time with seconds, in the user's locale. A time
    /// outside the FILETIME range gives " ".
    static QString FormatFileTime(std::int64_t seconds);
    /// The current time in seconds.
    static std::int64_t GetCurrentUnixTime();
    /// Seconds of a FILETIME; times before 1970 give 0, never a negative number.
    static std::int64_t FileTimeToUnixTime(std::uint64_t fileTime);
    /// FILETIME of seconds; values outside the FILETIME range are clamped to its ends.
    static std::uint64_t UnixTimeToFileTime(std::int64_t seconds);
    /// The same instant rebuilt from its local calendar fields (the C library deciding on daylight
    /// saving): a local year before 1900 gives 0, one after 3000 the time of 2999-12-01 23:59:59 local.
    static std::int64_t UnixTimeToLocalTime(std::int64_t seconds);
    /// Seconds whose UTC fields are read as a local wall-clock time -> the UTC seconds of that time.
    static std::int64_t LocalUnixTimeToUnixTime(std::int64_t localSeconds);
    /// Moves a FILETIME by `offset` seconds (backwards when `backwards`) through local calendar
    /// arithmetic: the wall-clock fields move by the offset, and also by a daylight-saving change
    /// crossed on the way. A time before 1900 starts from 1970-01-01 00:00 UTC; a result before 1970,
    /// or a time after the year 3000, leaves the FILETIME unchanged (to the millisecond).
    static void OffsetFileTime(std::int64_t offset, std::uint64_t& fileTime, bool backwards);

    /// Local calendar fields of `seconds` (with zone name and offset); nullopt outside 1601..30827.
    static std::optional<std::tm> LocalFields(std::int64_t seconds);

    // ---- Formatting

    /// `fields` formatted by `format` (the C library's conversions of DATE_FORMAT_LETTERS; "%z" is
    /// the offset "+0100", "%Z" the zone's abbreviation). A '%' before any other character, or at the
    /// end, stands for itself. A result of `maxLength` characters or more gives an empty text, as a
    /// too-small buffer did.
    static QString FormatTime(const QString& format, const std::tm& fields, int maxLength);

    // ---- Automation dates: days since 1899-12-30 as a double; before that day the time of day
    // counts forward from the start of the (negative) day. Valid from 0100-01-01 to 9999-12-31.

    /// The calendar fields of an automation date rounded to the second; nullopt outside the range.
    static std::optional<std::tm> OleDateToFields(double date);
    /// The automation date of calendar fields; nullopt for a field out of range (day 31 of April...).
    static std::optional<double> FieldsToOleDate(int year, int month, int day, int hour, int minute, int second);
    /// Adds `days` (with fraction) to an automation date along the time line.
    static double AddDaysToOleDate(double date, double days);
    /// An automation date formatted as FormatTime does (256 characters at most), daylight saving off.
    /// An invalid date, or one out of range, gives "Invalid DateTime".
    static QString FormatOleDate(double date, bool invalid, const QString& format);

    // ---- Auto Date text

    /// The Auto Date text of `date` (seconds): formats 1-9 join day, month, year (and hour, minute,
    /// second) pieces with `segment` in the order day-month-year, month-day-year or year-month-day;
    /// format 10 is `custom`, when IsValidDateFormat accepts it. `century` picks "%Y" over "%y";
    /// `offsetHours` moves the date first. Anything that cannot be formatted gives an empty text.
    /// A '%' in `segment` followed by a conversion letter of the segment is a conversion ("%H"); any
    /// other '%' in it is a plain character.
    static QString BuildAutoDateText(std::int64_t date, unsigned formatNumber, const QString& segment, bool century,
                                     int offsetHours, const QString& custom);
    /// The same for an automation date (with its invalid flag), formatted as FormatOleDate does.
    static QString BuildAutoDateTextFromSystemTime(double date, bool invalid, unsigned formatNumber,
                                                   const QString& segment, bool century, int offsetHours,
                                                   const QString& custom);
    /// The format text that BuildAutoDateText hands to the formatter for formats 1-9; empty otherwise.
    static QString AutoDateFormat(unsigned formatNumber, const QString& segment, bool century);

    // ---- Dates in names

    /// True when every '%' is followed by a letter of DATE_FORMAT_LETTERS ("%%" is one conversion,
    /// so "%%%" is not valid). The empty format is valid.
    static bool IsValidDateFormat(const QString& format);
    /// The 35 formats tried, in this order, when a name's date format is not given.
    static const QStringList& BuildKnownDateFormats();
    /// Puts a backslash before each of - [ ] / { } ( ) * + ? . \ ^ $ |.
    static void EscapeDateFormat(QString& format);
    /// The search pattern of an escaped format: group 1 the text before the date, group 2 the date.
    static QString DateFormatToRegex(const QString& escapedFormat);
    static bool StartsWithNameCode(const QString& format);
    static bool EndsWithNameCode(const QString& format);
    static bool EndsWithMonthCode(const QString& format);
    /// Finds the first real calendar date written in `source` in `name` and rewrites it in `target`
    /// (empty: "%Y-%m-%d"). True when the name was changed; false leaves it as it was.
    static bool ReformatDate(QString& name, const QString& source, const QString& target);
    /// ReformatDate with each known format in turn; true for the first that worked.
    static bool DetectDateFormat(QString& name, const QString& target);
    /// ReformatDate, or, when `source` is empty, DetectDateFormat.
    static bool ConvertDateInName(QString& name, const QString& source, const QString& target);
    /// Reads `text` as a date of the user's locale and rewrites it with `format`; false leaves it.
    static bool ReformatLocaleDate(QString& text, const QString& format);
    /// The automation date of a property value: "2021/03/04 10:11:12" (an EXIF date whose colons
    /// became slashes), "2021-03-04", or a date of the user's locale, each with or without a time
    /// of day. nullopt when the text is no date.
    static std::optional<double> ParseLocaleDate(const QString& text);
};
