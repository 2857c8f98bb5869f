#include "engine/toolkitcalls.h"

#include "toolkit/wildcardmask.h"

// Toolkit functions that are not in the toolkit yet answer as if they changed nothing. Each is
// replaced by a forward to the toolkit as soon as the toolkit has it.
namespace Tk
{
void ParseNumberList(const QString&, const QString&, std::vector<quint32>& numbers)
{
    numbers.clear();
}
int SplitToArray(const QString& text, QStringList& parts, const QString&)
{
    parts = QStringList{text};
    return 1;
}
void SplitList(const QString& text, const QString&, QStringList& parts)
{
    parts.clear();
    if (!text.isEmpty())
        parts.append(text);
}
bool IsQuoted(const QString&)
{
    return false;
}
QString TextBefore(const QString& text, const QString&)
{
    return text;
}
QString TextAfter(const QString&, const QString&)
{
    return {};
}
int ResolvePosition(const QString&, const QString&, bool& ok, bool, int)
{
    ok = true;
    return 0;
}
int PositionOccurrence(const QString&)
{
    return -1;
}
int PositionTextLength(const QString& positionText)
{
    return static_cast<int>(positionText.size());
}
QString TitleCase(const QString& text)
{
    return text;
}
QString SentenceCase(const QString& text)
{
    return text;
}
QString TitleCaseEnhanced(const QString& text, const QSet<QString>&, const QSet<QString>&, bool)
{
    return text;
}
QString CaseRomanNumerals(const QString& text, int)
{
    return text;
}
QString ReplaceAll(const QString& text, const QString&, const QString&, bool)
{
    return text;
}
QString RemoveFirstChars(const QString& text, int)
{
    return text;
}
QString RemoveLastChars(const QString& text, int)
{
    return text;
}
QString RemoveRange(const QString& text, int, int, QString&)
{
    return text;
}
QString RemoveListedChars(const QString& text, const QString&)
{
    return text;
}
QString CropText(const QString& text, const QString&, int, QString&)
{
    return text;
}
QString RemoveDigits(const QString& text)
{
    return text;
}
QString RemoveHighChars(const QString& text)
{
    return text;
}
QString RemoveLetters(const QString& text)
{
    return text;
}
QString RemoveAccents(const QString& text)
{
    return text;
}
QString RemoveSymbols(const QString& text)
{
    return text;
}
QString RemoveLeadingText(const QString& text, const QString&)
{
    return text;
}
bool NormalizeRange(int&, int&, int)
{
    return false;
}
QString InsertWordSpaces(const QString& text)
{
    return text;
}
QString NumberToText(qint64 value, int, int, int)
{
    return QString::number(value);
}
bool FindDigitRun(const QString&, int& start, int& end)
{
    start = end = -1;
    return false;
}
QString PadLeft(const QString& text, int, const QString&)
{
    return text;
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
