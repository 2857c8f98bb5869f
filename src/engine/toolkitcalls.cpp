#include "engine/toolkitcalls.h"

#include "app/textconstants.h"
#include "toolkit/casemodes.h"
#include "toolkit/numbering.h"
#include "toolkit/textpositions.h"
#include "toolkit/textremove.h"
#include "toolkit/wildcardmask.h"

// Toolkit functions that are not in the toolkit yet answer as if they changed nothing. Each is
// replaced by a forward to the toolkit as soon as the toolkit has it.
namespace Tk
{
void ParseNumberList(const QString& text, const QString& separator, std::vector<quint32>& numbers)
{
    std::vector<std::uint32_t> parsed;
    ::ParseNumberList(text, separator, parsed);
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
    return static_cast<int>(ParsePositionSpec(positionText).text.size());
}
QString ToLowerFull(const QString& text)
{
    return ::ToLowerFull(text);
}
QString ToUpperFull(const QString& text)
{
    return ::ToUpperFull(text);
}
QSet<QString> DefaultTitleCaseSmallWords()
{
    return ::DefaultTitleCaseSmallWords();
}
QString TitleCase(const QString& text)
{
    return ::TitleCase(text);
}
QString SentenceCase(const QString& text)
{
    return ::SentenceCase(text);
}
QString TitleCaseEnhanced(const QString& text, const QSet<QString>& upperWords, const QSet<QString>& lowerWords,
                          bool ignoreCase)
{
    return ::TitleCaseEnhanced(text, lowerWords, upperWords, ignoreCase);
}
QString CaseRomanNumerals(const QString& text, int mode)
{
    return ::CaseRomanNumerals(text, mode);
}
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement, bool matchCase)
{
    return ::ReplaceAll(text, search, replacement, matchCase ? 1 : 0);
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
    return ::RemoveSymbols(text, SYMBOL_CHARACTERS);
}
QString RemoveLeadingText(const QString& text, const QString& leading)
{
    return ::RemoveLeadingText(text, leading);
}
bool NormalizeRange(int& from, int& to, int length)
{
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
    return name;
}
QString GetExtension(const QString&)
{
    return {};
}
QString GetFolderNames(const QString&, const QString&, int)
{
    return {};
}
quint32 ApplyAttributeChanges(quint32 attributes, quint32)
{
    return attributes;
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
    return 0;
}
qint64 UnixTimeToLocalTime(qint64 seconds)
{
    return seconds;
}
QString BuildAutoDateText(qint64, int, const QString&, bool, int, const QString&)
{
    return {};
}
QString BuildAutoDateTextFromSystemTime(double, int, int, const QString&, bool, int, const QString&)
{
    return {};
}
bool ConvertDateInName(QString&, const QString&, const QString&)
{
    return false;
}
bool ParseLocaleDate(const QString&, double&)
{
    return false;
}
} // namespace Tk
