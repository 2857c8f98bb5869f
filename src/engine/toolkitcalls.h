#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The text, path and date toolkit functions that the renaming engine calls, in the argument forms
// the engine uses. Every function forwards to the toolkit's own implementation; this file holds no
// text rule of its own, so a change of a rule is made once, in the toolkit.
namespace Tk
{
// Lists, positions and splitting.
void ParseNumberList(const QString& text, const QString& separator, std::vector<quint32>& numbers);
int SplitToArray(const QString& text, QStringList& parts, const QString& separator);
void SplitList(const QString& text, const QString& separators, QStringList& parts);
bool IsQuoted(const QString& text);
QString TextBefore(const QString& text, const QString& separator);
QString TextAfter(const QString& text, const QString& separator);
/// Position of a position text in name (0 when the text is empty); ok is cleared when a text
/// position is not found. Returns also the occurrence number of the text (-1 when it has none) and
/// the length of the position text without its occurrence suffix.
int ResolvePosition(const QString& positionText, const QString& name, bool& ok, bool endWanted, int searchStart);
/// Occurrence number N (1 to 99) of a position text written as "text,N"; -1 for none or a number.
int PositionOccurrence(const QString& positionText);
/// Length of the position text without its ",N" occurrence suffix.
int PositionTextLength(const QString& positionText);

// Case. The text is taken by value: a caller that moves its working name in lets the conversion
// work in that name's buffer instead of copying it first.
QString ToLowerFull(QString text);
QString ToUpperFull(QString text);
QSet<QString> DefaultTitleCaseSmallWords();
QString TitleCase(QString text);
QString SentenceCase(QString text);
QString TitleCaseEnhanced(QString text, const QSet<QString>& upperWords, const QSet<QString>& lowerWords,
                          bool ignoreCase);
QString CaseRomanNumerals(QString text, int mode);
QString ReplaceAll(QString text, const QString& search, const QString& replacement, bool matchCase);

// Removing, cropping and inserting.
QString RemoveFirstChars(const QString& text, int n);
QString RemoveLastChars(const QString& text, int n);
QString RemoveRange(const QString& text, int from, int to, QString& removed);
QString RemoveListedChars(const QString& text, const QString& characters);
QString CropText(const QString& text, const QString& cropText, int mode, QString& removed);
QString RemoveDigits(const QString& text);
QString RemoveHighChars(const QString& text);
QString RemoveLetters(const QString& text);
QString RemoveAccents(const QString& text);
QString RemoveSymbols(const QString& text);
QString RemoveLeadingText(const QString& text, const QString& leading);
bool NormalizeRange(int& from, int& to, int length);
QString InsertWordSpaces(const QString& text);

// Numbering.
QString NumberToText(qint64 value, int type, int digits, int letterCase);
bool FindDigitRun(const QString& text, int& start, int& end);
QString PadLeft(const QString& text, int width, const QString& fill);

// Paths and attributes.
QString StripExtension(const QString& name);
QString GetExtension(const QString& name);
QString GetFolderNames(const QString& folderPath, const QString& separator, int levels);
quint32 ApplyAttributeChanges(quint32 attributes, quint32 changeFlags);

// Masks.
QString MasksToRegex(const QString& masks);
bool WildcardReplacementToRegex(QString& text);

// Times and dates.
qint64 GetCurrentUnixTime();
qint64 UnixTimeToLocalTime(qint64 seconds);
QString BuildAutoDateText(qint64 seconds, int format, const QString& pieceSeparator, bool fourDigitYear,
                          int offsetHours, const QString& customFormat);
QString BuildAutoDateTextFromSystemTime(double oleDate, int invalid, int format, const QString& pieceSeparator,
                                        bool fourDigitYear, int offsetHours, const QString& customFormat);
bool ConvertDateInName(QString& name, const QString& inputFormat, const QString& outputFormat);
/// Parses a date text in the user's locale into an OLE automation date; false when it is no date.
bool ParseLocaleDate(const QString& text, double& oleDate);
} // namespace Tk
