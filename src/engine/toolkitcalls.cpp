/*
 * Forwards calls made through the Tk namespace to the toolkit's global functions and to the static
 * functions of CTimeUtilities. Where a wrapper shares its name with the function it calls, the
 * leading :: is essential: without it the name would find the wrapper itself and recurse. Some
 * wrappers also adapt types, argument order or a fixed argument, and ParseLocaleDate does real
 * work by trying several date layouts in turn. The functions here keep no state of their own.
 */
#include "engine/toolkitcalls.h"

#include <QDateTime>
#include <QLocale>

#include <utility>

#include "app/textconstants.h"
#include "toolkit/casemodes.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/numbering.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/textpositions.h"
#include "toolkit/textremove.h"
#include "toolkit/timeutilities.h"
#include "toolkit/wildcardmask.h"

namespace Tk
{
void ParseNumberList(const QString& text, const QString& separator, std::vector<quint32>& numbers)
{
    // The parser fills a vector of std::uint32_t, and a vector of quint32 can be passed for it
    // only where both names mean the same type, so the values go through a local vector.
    std::vector<std::uint32_t> parsed;
    ::ParseNumberList(text, separator, parsed);
    // Replaces whatever the caller's vector held, so results of earlier calls do not pile up.
    numbers.assign(parsed.begin(), parsed.end());
}
int SplitToArray(const QString& text, QStringList& parts, const QString& separator)
{
    return ::SplitToArray(text, parts, separator);
}
void SplitList(const QString& text, const QString& separators, QStringList& parts)
{
    ::SplitList(text, separators, parts);
}
bool IsQuoted(const QString& text)
{
    return ::IsQuoted(text);
}
QString TextBefore(const QString& text, const QString& separator)
{
    return ::TextBefore(text, separator);
}
QString TextAfter(const QString& text, const QString& separator)
{
    return ::TextAfter(text, separator);
}
int ResolvePosition(const QString& positionText, const QString& name, bool& ok, bool endWanted, int searchStart)
{
    return ::ResolvePosition(positionText, name, ok, endWanted, searchStart);
}
int PositionOccurrence(const QString& positionText)
{
    return ParsePositionSpec(positionText).occurrence;
}
int PositionTextLength(const QString& positionText)
{
    // Counts UTF-16 units of the text part of the parsed position, not of the whole position text.
    return static_cast<int>(ParsePositionSpec(positionText).text.size());
}
QString ToLowerFull(QString text)
{
    // The text is taken by value and moved on, so a caller that hands over a temporary pays for no
    // copy; the other case functions do the same.
    return ::ToLowerFull(std::move(text));
}
QString ToUpperFull(QString text)
{
    return ::ToUpperFull(std::move(text));
}
QSet<QString> DefaultTitleCaseSmallWords()
{
    return ::DefaultTitleCaseSmallWords();
}
QString TitleCase(QString text)
{
    return ::TitleCase(std::move(text));
}
QString SentenceCase(QString text)
{
    return ::SentenceCase(std::move(text));
}
QString TitleCaseEnhanced(QString text, const QSet<QString>& upperWords, const QSet<QString>& lowerWords,
                          bool ignoreCase)
{
    // The toolkit takes the lower-case words before the upper-case ones, the reverse of this
    // function's order. Both sets have one type, so the compiler would not notice if they were
    // exchanged.
    return ::TitleCaseEnhanced(std::move(text), lowerWords, upperWords, ignoreCase);
}
QString CaseRomanNumerals(QString text, int mode)
{
    return ::CaseRomanNumerals(std::move(text), mode);
}
QString ReplaceAll(QString text, const QString& search, const QString& replacement, bool matchCase)
{
    return ::ReplaceAll(std::move(text), search, replacement, matchCase ? 1 : 0);
}
QString RemoveFirstChars(const QString& text, int n)
{
    return ::RemoveFirstChars(text, n);
}
QString RemoveLastChars(const QString& text, int n)
{
    return ::RemoveLastChars(text, n);
}
QString RemoveRange(const QString& text, int from, int to, QString& removed)
{
    return ::RemoveRange(text, from, to, removed);
}
QString RemoveListedChars(const QString& text, const QString& characters)
{
    return ::RemoveListedChars(text, characters);
}
QString CropText(const QString& text, const QString& cropText, int mode, QString& removed)
{
    return ::CropText(text, cropText, mode, removed);
}
QString RemoveDigits(const QString& text)
{
    return ::RemoveDigits(text);
}
QString RemoveHighChars(const QString& text)
{
    return ::RemoveHighChars(text);
}
QString RemoveLetters(const QString& text)
{
    return ::RemoveLetters(text);
}
QString RemoveAccents(const QString& text)
{
    return ::RemoveAccents(text);
}
QString RemoveSymbols(const QString& text)
{
    // The set of symbols is fixed here; callers cannot choose their own.
    return ::RemoveSymbols(text, SYMBOL_CHARACTERS);
}
QString RemoveLeadingText(const QString& text, const QString& leading)
{
    return ::RemoveLeadingText(text, leading);
}
bool NormalizeRange(int& from, int& to, int length)
{
    // Both bounds are passed by reference, so what the toolkit changes in them reaches the caller
    // along with the result.
    return ::NormalizeRange(from, to, length);
}
QString InsertWordSpaces(const QString& text)
{
    return ::InsertWordSpaces(text);
}
QString NumberToText(qint64 value, int type, int digits, int letterCase)
{
    return ::NumberToText(value, type, digits, letterCase);
}
bool FindDigitRun(const QString& text, int& start, int& end)
{
    return ::FindDigitRun(text, start, end);
}
QString PadLeft(const QString& text, int width, const QString& fill)
{
    return ::PadLeft(text, width, fill);
}
QString StripExtension(const QString& name)
{
    return ::StripExtension(name);
}
QString GetExtension(const QString& name)
{
    return ::GetExtension(name);
}
QString GetFolderNames(const QString& folderPath, const QString& separator, int levels)
{
    return ::GetFolderNames(folderPath, separator, levels);
}
quint32 ApplyAttributeChanges(quint32 attributes, quint32 changeFlags)
{
    return ::ApplyAttributeChanges(attributes, changeFlags);
}

QString MasksToRegex(const QString& masks)
{
    return ::MasksToRegex(masks);
}
bool WildcardReplacementToRegex(QString& text)
{
    return ::WildcardReplacementToRegex(text);
}

qint64 GetCurrentUnixTime()
{
    return CTimeUtilities::GetCurrentUnixTime();
}
qint64 UnixTimeToLocalTime(qint64 seconds)
{
    return CTimeUtilities::UnixTimeToLocalTime(seconds);
}
QString BuildAutoDateText(qint64 seconds, int format, const QString& pieceSeparator, bool fourDigitYear,
                          int offsetHours, const QString& customFormat)
{
    // A negative format would turn into a large unsigned value here: -1 becomes 4294967295.
    return CTimeUtilities::BuildAutoDateText(seconds, static_cast<unsigned>(format), pieceSeparator, fourDigitYear,
                                             offsetHours, customFormat);
}
QString BuildAutoDateTextFromSystemTime(double oleDate, int invalid, int format, const QString& pieceSeparator,
                                        bool fourDigitYear, int offsetHours, const QString& customFormat)
{
    return CTimeUtilities::BuildAutoDateTextFromSystemTime(oleDate, invalid != 0, static_cast<unsigned>(format),
                                                           pieceSeparator, fourDigitYear, offsetHours, customFormat);
}
bool ConvertDateInName(QString& name, const QString& inputFormat, const QString& outputFormat)
{
    return CTimeUtilities::ConvertDateInName(name, inputFormat, outputFormat);
}
// Tries the fixed layouts first and the locale's after them; oleDate is written only on success,
// so on false the caller's value is unchanged.
bool ParseLocaleDate(const QString& text, double& oleDate)
{
    // Property values arrive as "2021/03/04 10:11:12" (EXIF dates after their colons became
    // slashes) or in the user's locale; both are read, with or without a time of day.
    const QString trimmed = text.trimmed();
    const QLocale locale;
    QDateTime dateTime;
    // The first layout that fits the whole text wins. "2021/03/04 10:11" fails the first for want
    // of seconds and is read by the second as 10:11:00. "2021-3-4 10:11" fits none of the five and
    // is left to the locale.
    for (const char* format : {"yyyy/M/d H:m:s", "yyyy/M/d H:m", "yyyy/M/d", "yyyy-M-d H:m:s", "yyyy-M-d"}) {
        dateTime = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (dateTime.isValid())
            break;
    }
    // Does nothing once a fixed layout has matched. Otherwise the short format comes before the
    // long one, each with a time of day first and then as a date alone.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (!dateTime.isValid())
            dateTime = locale.toDateTime(trimmed, type);
        // A date alone counts as midnight. When the text is no date either, the invalid date makes
        // the result invalid too, which the check after the loop catches.
        if (!dateTime.isValid())
            dateTime = QDateTime(locale.toDate(trimmed, type), QTime(0, 0));
    }
    if (!dateTime.isValid())
        return false;
    // The fields are handed over as read, with no time zone conversion, and anything below a
    // second is dropped.
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const std::optional<double> ole = CTimeUtilities::FieldsToOleDate(date.year(), date.month(), date.day(),
                                                                      time.hour(), time.minute(), time.second());
    // The conversion can still refuse fields that form a valid date and time, so its empty result
    // is also reported as a failure.
    if (!ole)
        return false;
    oleDate = *ole;
    return true;
}
} // namespace Tk
