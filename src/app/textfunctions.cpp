/*
 * Trims, quotes, searches, replaces, splits, joins and recases texts, mostly in place on the
 * caller's string. Searches that ignore case compare upper-case copies, and the positions found
 * there are used on the original, which works because MapEachCodePoint never changes a text's
 * length. ReplaceWord rests on FindWord, the number splitters on SplitQuotedList, and the joins
 * without a separator on the system's list separator. Numbers are read with saturation, so input
 * that is too large gives the nearest limit. Failed searches return -1, and failed cuts leave the
 * text as it was.
 */
#include "app/textfunctions.h"

#include "app/localefuncs.h"

#include <QDateTime>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace
{

// The characters that may stand next to a whole word; the order is the historical one.
const QString kWordDelimiters = QStringLiteral("()-\\/{}[]:;,. ?\"'\n\r\t");

bool IsWordDelimiter(const QString& text, qsizetype index)
{
    // Outside the text counts as a blank, which is a delimiter.
    if (index < 0 || index >= text.size())
        return true;
    return kWordDelimiters.contains(text.at(index));
}

template <typename MapChar>
QString& MapEachCodePoint(QString& text, MapChar map)
{
    // Maps code point by code point and keeps a mapping only when it keeps the UTF-16 length,
    // so that positions in a mapped copy stay valid in the original.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            const char32_t mapped = map(cp);
            // A mapping that would leave the surrogate range needs one unit in place of two, so it
            // is dropped and the pair stays.
            if (mapped != cp && QChar::requiresSurrogates(mapped)) {
                text[i] = QChar(QChar::highSurrogate(mapped));
                text[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            // Steps over the low half, which was handled together with the high one.
            ++i;
            continue;
        }
        const char32_t mapped = map(char32_t(c.unicode()));
        if (!QChar::requiresSurrogates(mapped))
            text[i] = QChar(char16_t(mapped));
    }
    return text;
}

// A format text read with one argument: "%%" gives "%", every conversion ("%", flags, width,
// precision, length letters, a conversion letter) gives the argument. The
// argument is substituted as text, so no format letter can make it read memory it does not own.
QString FormatWithArgument(const QString& format, const QString& argument)
{
    QString result;
    result.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        if (format.at(i + 1) == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        // Flags, width, precision and length letters are skipped and have no effect: "img%03d.png"
        // with "7" gives "img7.png" and not "img007.png".
        qsizetype j = i + 1;
        while (j < format.size() && QStringView(u"-+ #0").contains(format.at(j)))
            ++j;
        while (j < format.size() && (format.at(j).isDigit() || format.at(j) == u'.'))
            ++j;
        while (j < format.size() && QStringView(u"hlLwIjzt").contains(format.at(j)))
            ++j;
        if (j < format.size() && format.at(j).unicode() < 128 && format.at(j).isLetter()) {
            result += argument;
            i = j;
        } else {
            // No conversion letter follows, so the '%' is copied as it is and reading goes on with
            // the character right after it.
            result += c;
        }
    }
    return result;
}

// The piece's leading unsigned decimal integer, read the way the C run-time's unsigned
// conversion reads it: a negative value wraps, a value beyond 32 bits gives the largest one.
quint32 LeadingDecimal(const QString& text)
{
    // "-1" has magnitude 1 and wraps to 4294967295, while "-5000000000" has a magnitude beyond 32
    // bits and gives the largest value whatever its sign. The negation is done unsigned, so even
    // the most negative qint64 cannot overflow.
    const qint64 value = ReadLeadingInteger(text);
    const quint64 magnitude = value < 0 ? 0ull - quint64(value) : quint64(value);
    if (magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return value < 0 ? quint32(0u - quint32(magnitude)) : quint32(magnitude);
}

void Shuffle(QString& text, std::minstd_rand& generator)
{
    // Walks down from the end and swaps each place with one chosen at or below it, so a place
    // already passed is not touched again. Texts of zero or one character skip the loop.
    for (qsizetype i = text.size() - 1; i >= 1; --i) {
        const qsizetype j = qsizetype(generator() % quint64(i + 1));
        std::swap(text[i], text[j]);
    }
}

// The seed changes once a second, so generators made within the same second yield the same
// sequence.
std::minstd_rand SecondSeededGenerator()
{
    return std::minstd_rand(std::minstd_rand::result_type(QDateTime::currentSecsSinceEpoch()));
}

} // namespace

qint64 ReadLeadingInteger(QStringView text, bool* readAny)
{
    const auto isBlank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulated as a negative number so that the most negative value is reachable.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    bool any = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        any = true;
        const int digit = text.at(i).unicode() - u'0';
        // The test runs before the multiplication, so nothing overflows. With value
        // -922337203685477580 the digit 8 still fits and gives exactly the minimum, while the
        // digit 9 exceeds the limit and is set to the minimum. From there every further digit
        // keeps it at the minimum.
        value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
    }
    if (readAny)
        *readAny = any;
    if (negative)
        return value;
    // The minimum has no positive counterpart, so a positive number that reached it becomes the
    // largest qint64.
    return value == kMin ? std::numeric_limits<qint64>::max() : -value;
}

QString& TrimBlanks(QString& text)
{
    text = text.trimmed();
    return text;
}

QString& TrimChar(QString& text, QChar c)
{
    // The null character stands for "nothing to trim", so the text is returned unchanged.
    if (c.isNull())
        return text;
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == c)
        ++first;
    qsizetype last = text.size();
    while (last > first && text.at(last - 1) == c)
        --last;
    text = text.mid(first, last - first);
    return text;
}

QString& TrimToDigits(QString& text)
{
    // Drops what lies outside the first and last digit and keeps everything between them:
    // "ab12c34x" becomes "12c34".
    qsizetype first = 0;
    while (first < text.size() && !text.at(first).isDigit())
        ++first;
    if (first == text.size()) {
        text.clear();
        return text;
    }
    qsizetype last = text.size() - 1;
    // Needs no lower bound, because the digit found at `first` stops it at the latest.
    while (!text.at(last).isDigit())
        --last;
    text = text.mid(first, last - first + 1);
    return text;
}

qsizetype KeepOnlyChars(QString& text, const QString& allowed)
{
    // Runs from the end, so a removal shifts only characters that were already checked. With an
    // empty `allowed` the text ends up empty.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!allowed.contains(text.at(i)))
            text.remove(i, 1);
    }
    return text.size();
}

bool DeleteCharAt(QString& text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return false;
    text.remove(index, 1);
    return true;
}

QChar FirstChar(const QString& text)
{
    return text.isEmpty() ? QChar() : text.front();
}

QChar LastChar(const QString& text)
{
    return text.isEmpty() ? QChar() : text.back();
}

QChar FirstCharOf(const char16_t* text)
{
    return text ? QChar(text[0]) : QChar();
}

QChar LastCharOf(const char16_t* text)
{
    if (!text || !text[0])
        return QChar();
    // The first character is known not to be the terminator here, so reading one place ahead stays
    // within the text.
    const char16_t* end = text;
    while (end[1])
        ++end;
    return QChar(*end);
}

QChar TakeFirstChar(QString& text)
{
    if (text.isEmpty())
        return QChar();
    const QChar c = text.front();
    text.remove(0, 1);
    return c;
}

QChar TakeLastChar(QString& text)
{
    if (text.isEmpty())
        return QChar();
    const QChar c = text.back();
    text.chop(1);
    return c;
}

bool IsEmptyText(const char16_t* text)
{
    return !text || !text[0];
}

bool IsEmptyTextA(const char* text)
{
    return !text || !text[0];
}

bool RemovePrefix(QString& text, const QString& prefix)
{
    if (prefix.isEmpty())
        return false;
    // White space before the prefix is removed together with it, but white space after it stays: "
    // foo bar" without "foo" becomes " bar". A prefix that itself starts with white space never
    // matches, because that part of the text was skipped.
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (!QStringView(text).mid(start).startsWith(prefix, Qt::CaseSensitive))
        return false;
    text = text.mid(start + prefix.size());
    return true;
}

bool RemoveSuffix(QString& text, const QString& suffix, bool trim)
{
    if (suffix.isEmpty())
        return false;
    // White space after the suffix goes with it, and `trim` decides about white space before it:
    // taking ".txt" from "name .txt  " leaves "name " without `trim` and "name" with it.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (!QStringView(text).left(end).endsWith(suffix, Qt::CaseSensitive))
        return false;
    text.truncate(end - suffix.size());
    if (trim) {
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
    }
    return true;
}

bool IsQuotedText(const QString& text)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

void QuoteText(QString& text)
{
    // A text already in quotes is left alone, so quoting twice adds nothing.
    if (IsQuotedText(text))
        return;
    // Inner quotes are escaped before the outer pair is added; in the other order the outer quotes
    // would be escaped too.
    text.replace(u'"', QStringLiteral("\\\""));
    text = u'"' + text + u'"';
}

void UnquoteText(QString& text)
{
    if (!IsQuotedText(text))
        return;
    text = text.mid(1, text.size() - 2);
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

QString QuotedCopy(QString text)
{
    QuoteText(text);
    return text;
}

qsizetype FindAnyChar(const QString& set, const QString& text, bool matchCase)
{
    QString chars = set;
    QString haystack = text;
    if (!matchCase) {
        ToUpperText(chars);
        ToUpperText(haystack);
    }
    // An index in the upper-case copy is valid in the caller's text, since the mapping keeps the
    // length.
    for (qsizetype i = 0; i < haystack.size(); ++i) {
        if (chars.contains(haystack.at(i)))
            return i;
    }
    return -1;
}

qsizetype FindCharAnyCase(QChar c, const QString& text, bool matchCase, qsizetype start)
{
    if (start < 0 || start >= text.size())
        return -1;
    // The character is sought exactly as given first, and its other case only when that finds
    // nothing. 'A' in "aA" therefore gives 1 and not 0.
    qsizetype found = text.indexOf(c, start, Qt::CaseSensitive);
    if (found < 0 && !matchCase) {
        if (c.isLower())
            found = text.indexOf(c.toUpper(), start, Qt::CaseSensitive);
        else if (c.isUpper())
            found = text.indexOf(c.toLower(), start, Qt::CaseSensitive);
    }
    return found;
}

qsizetype FindWord(const QString& needle, const QString& text, bool matchCase, bool wholeWord, qsizetype start)
{
    if (text.size() < needle.size())
        return -1;
    QString what = wholeWord ? needle.trimmed() : needle;
    QString where = text;
    if (!matchCase) {
        ToUpperText(what);
        ToUpperText(where);
    }
    if (start < 0 || start >= where.size())
        return -1;
    qsizetype from = start;
    for (;;) {
        const qsizetype found = where.indexOf(what, from, Qt::CaseSensitive);
        if (found < 0)
            return -1;
        if (!wholeWord)
            return found;
        // Both neighbours must be delimiters or lie outside the text. Looking for "cat" in "concat
        // cat", the hit at 3 fails because of the 'n' before it, the search goes on from 6, and
        // the hit at 7 is returned.
        if (IsWordDelimiter(where, found - 1) && IsWordDelimiter(where, found + what.size()))
            return found;
        // An empty trimmed needle would not move on; it cannot stand between delimiters
        // anywhere else either, so the search ends.
        if (what.isEmpty())
            return -1;
        from = found + what.size();
        if (from >= where.size())
            return -1;
    }
}

int ReplaceWord(const QString& needle, const QString& replacement, QString& text, bool matchCase, bool wholeWord)
{
    // With whole words the needle is sought trimmed, so exactly that many characters were found:
    // cutting the untrimmed length would also delete the delimiter after the word. A needle of
    // blanks alone matches nothing as a word (and would otherwise never move on).
    const qsizetype foundLength = wholeWord ? needle.trimmed().size() : needle.size();
    if (foundLength == 0 || text.isEmpty())
        return 0;
    int count = 0;
    qsizetype position = 0;
    for (;;) {
        position = FindWord(needle, text, matchCase, wholeWord, position);
        if (position < 0)
            return count;
        text = text.left(position) + replacement + text.mid(position + foundLength);
        ++count;
        // Moves past the inserted text, so a replacement that contains the needle is not searched
        // again: "a" to "aa" in "a,a" gives "aa,aa" and a count of 2.
        position += replacement.size();
    }
}

int ReplaceWordInArray(const QString& needle, const QString& replacement, QStringList& array, bool matchCase,
                       bool wholeWord)
{
    int total = 0;
    for (qsizetype i = array.size() - 1; i >= 0; --i)
        total += ReplaceWord(needle, replacement, array[i], matchCase, wholeWord);
    return total;
}

bool SplitAtFirstChar(QString& text, QString& tail, QChar separator)
{
    return SplitAtFirstText(text, tail, QString(separator));
}

bool SplitAtFirstText(QString& text, QString& tail, const QString& separator)
{
    // An empty separator would split before the first character and hand the whole text to the
    // tail; it is refused like a missing one.
    if (text.isEmpty() || separator.isEmpty())
        return false;
    const qsizetype found = text.indexOf(separator, 0, Qt::CaseSensitive);
    if (found < 0)
        return false;
    // The tail is taken before `text` is cut, as the cut would lose it. Only the first separator
    // counts: "a = b = c" splits into "a" and "b = c".
    tail = text.mid(found + separator.size()).trimmed();
    text = text.left(found).trimmed();
    return true;
}

int SplitQuotedList(const QString& text, QStringList& array, const QString& separator, bool keepEmpty)
{
    array.clear();
    if (text.isEmpty())
        return 0;
    const QString listSeparator = GetListSeparator();
    const QString& separatorText = separator.isEmpty() ? listSeparator : separator;
    // The loop below reads the separator's first character, which an empty text does not have.
    if (separatorText.isEmpty())
        return 0;
    QString piece;
    bool inQuotes = false;
    const auto endPiece = [&] {
        piece = piece.trimmed();
        if (keepEmpty || !piece.isEmpty())
            array.append(piece);
        piece.clear();
    };
    // Separators inside quotes belong to the piece, and the quotes themselves are dropped:
    // a,"b,c",d with a comma gives the three pieces a and b,c and d. An unclosed quote runs to the
    // end of the text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The cheap test of the first character comes first, and the whole separator is compared
        // only when it is longer than that.
        if (c == separatorText.front() &&
            (separatorText.size() == 1 || QStringView(text).mid(i).startsWith(separatorText, Qt::CaseSensitive))) {
            if (inQuotes)
                piece += separatorText;
            else
                endPiece();
            // The loop's own step covers the last character of the separator, so one less is added
            // here.
            i += separatorText.size() - 1;
        } else if (c == u'"') {
            const bool closing = inQuotes;
            inQuotes = !inQuotes;
            // A quoted empty piece becomes one blank, so that it survives as a piece; the
            // trim when the piece ends turns it back into an empty element.
            if (closing && keepEmpty && piece.isEmpty())
                piece = QStringLiteral(" ");
        } else {
            piece += c;
            if (i == text.size() - 1)
                endPiece();
        }
    }
    // Collects a last piece that ended with a closing quote or a separator inside quotes, as the
    // loop ends a piece at the end of the text only on an ordinary character. After a closing
    // separator an empty element follows when empty ones are kept: "a,b," gives three elements.
    if (!piece.isEmpty())
        array.append(piece.trimmed());
    else if (keepEmpty && text.endsWith(separatorText))
        array.append(QString());
    return int(array.size());
}

int SplitQuotedListWithChar(const QString& text, QStringList& array, QChar separator, bool keepEmpty)
{
    return SplitQuotedList(text, array, QString(separator), keepEmpty);
}

int SplitToNumbers(const QString& text, QList<quint32>& numbers, const QString& separator, bool keepEmpty)
{
    QStringList pieces;
    const int count = SplitQuotedList(text, pieces, separator, keepEmpty);
    numbers.resize(count);
    // Numbers and pieces share their indexes, and a piece without leading digits gives 0: "3, x,
    // 5" gives 3, 0, 5.
    for (int i = 0; i < count; ++i)
        numbers[i] = LeadingDecimal(pieces.at(i));
    return count;
}

int SplitToNumbersWithChar(const QString& text, QList<quint32>& numbers, QChar separator, bool keepEmpty)
{
    return SplitToNumbers(text, numbers, QString(separator), keepEmpty);
}

int SplitWords(const QString& text, QStringList& array)
{
    array.clear();
    QString piece;
    bool inQuotes = false;
    const auto endPiece = [&] {
        piece = piece.trimmed();
        if (!piece.isEmpty())
            array.append(piece);
        piece.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ') {
            if (inQuotes)
                piece += c;
            else
                endPiece();
        } else if (c == u'"') {
            // A quote ends the current piece on either side, even without a blank next to it: ab"c
            // d"e gives ab, then c d, then e.
            inQuotes = !inQuotes;
            endPiece();
        } else {
            piece += c;
            if (i == text.size() - 1)
                endPiece();
        }
    }
    return int(array.size());
}

QString JoinStrings(const QStringList& array, const QString& separator, bool includeEmpty)
{
    if (array.isEmpty())
        return QString();
    if (array.size() == 1)
        return array.front();
    QString result;
    bool first = true;
    for (const QString& element : array) {
        if (!includeEmpty && element.isEmpty())
            continue;
        // The flag marks the first element written. Testing whether `result` is empty would lose
        // the separator after a leading empty element, which `includeEmpty` has to keep.
        if (!first)
            result += separator;
        result += element;
        first = false;
    }
    return result;
}

QString JoinStrings(const QStringList& array, bool includeEmpty)
{
    // The blank after the separator is for reading only; SplitQuotedList trims it off again.
    // Elements are not quoted here, so one that contains the separator would come back as several.
    return JoinStrings(array, GetListSeparator() + u' ', includeEmpty);
}

QString JoinStringsWithChar(const QStringList& array, QChar separator, bool includeEmpty)
{
    return JoinStrings(array, QString(separator), includeEmpty);
}

QString JoinNumbers(const QList<quint32>& numbers, const QString& separator)
{
    QString result;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            result += separator;
        result += QString::number(numbers.at(i));
    }
    return result;
}

QString JoinNumbers(const QList<quint32>& numbers)
{
    return JoinNumbers(numbers, GetListSeparator() + u' ');
}

QString JoinNumbersWithChar(const QList<quint32>& numbers, QChar separator)
{
    return JoinNumbers(numbers, QString(separator));
}

QString FormatNumberedLines(const QStringList& array, const QString& infix, int firstNumber, bool includeEmpty)
{
    QString result;
    int number = firstNumber;
    for (const QString& element : array) {
        if (includeEmpty || !element.isEmpty()) {
            result += QString::number(number) + infix + element;
            ++number;
        }
        // A skipped element still gets its line end but uses up no number: "a", "", "b" with infix
        // ". " from 1 gives "1. a", an empty line and "2. b".
        result += u'\n';
    }
    return result;
}

qsizetype SumTextLengths(const QStringList& array)
{
    qsizetype total = 0;
    for (const QString& element : array)
        total += element.size();
    return total;
}

int MapTextCase(QString& text, unsigned flags)
{
    const unsigned mapping = flags & (kMapLowerCase | kMapUpperCase);
    // Exactly one direction must be given and no unknown flag. The linguistic flag is accepted but
    // changes nothing, because QChar's mapping does not depend on the locale. The result 0 also
    // comes back for an empty text.
    if ((flags & ~(kMapLowerCase | kMapUpperCase | kMapLinguisticCasing)) != 0 || mapping == 0 ||
        mapping == (kMapLowerCase | kMapUpperCase))
        return 0;
    if (mapping == kMapUpperCase)
        MapEachCodePoint(text, [](char32_t cp) { return QChar::toUpper(cp); });
    else
        MapEachCodePoint(text, [](char32_t cp) { return QChar::toLower(cp); });
    return int(text.size());
}

QString& ToUpperText(QString& text)
{
    MapTextCase(text, kMapLinguisticCasing | kMapUpperCase);
    return text;
}

QString& ToLowerText(QString& text)
{
    MapTextCase(text, kMapLinguisticCasing | kMapLowerCase);
    return text;
}

QString UpperCopy(QString text)
{
    ToUpperText(text);
    return text;
}

QString LowerCopy(QString text)
{
    ToLowerText(text);
    return text;
}

QChar SwapCharCase(QChar c)
{
    if (c.isLower())
        return c.toUpper();
    if (c.isUpper())
        return c.toLower();
    return c;
}

QStringList& UpperAllElements(QStringList& array)
{
    for (qsizetype i = array.size() - 1; i >= 0; --i)
        ToUpperText(array[i]);
    return array;
}

QStringList& LowerAllElements(QStringList& array)
{
    for (qsizetype i = array.size() - 1; i >= 0; --i)
        ToLowerText(array[i]);
    return array;
}

void ShuffleChars(QString& text)
{
    std::minstd_rand generator = SecondSeededGenerator();
    Shuffle(text, generator);
}

QString GetShuffledText(QString text)
{
    ShuffleChars(text);
    return text;
}

void ShuffleEachElement(QStringList& array)
{
    // Each element gets a newly seeded generator, so elements of equal length shuffled within the
    // same second are rearranged in the same way.
    for (qsizetype i = array.size() - 1; i >= 0; --i)
        ShuffleChars(array[i]);
}

// Returns a reference to one of the arguments, so the result must not outlive them. On a tie
// `second` is returned, and numeric comparison ignores the sign, so -7 wins over 5.
const QString& LongerText(const QString& first, const QString& second, bool numeric)
{
    if (numeric)
        return std::abs(TextToDouble(first)) > std::abs(TextToDouble(second)) ? first : second;
    return first.size() > second.size() ? first : second;
}

QString PathInFolder(const QString& format, const QString& folder)
{
    QString result = FormatWithArgument(format, QStringLiteral("0"));
    if (!folder.isEmpty()) {
        result = folder + u'/' + result;
        // One pass can leave a double slash behind, as "///" first becomes "//", so it repeats
        // until none is left. Folder "/data/" with "img%03d.png" gives "/data/img0.png". With an
        // empty folder the slashes are not touched.
        while (result.contains(QStringLiteral("//")))
            result.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    return result;
}

QString FormatPathInFolder(const QString& format, const QString& argument, const QString& folder)
{
    return PathInFolder(FormatWithArgument(format, argument), folder);
}

bool ReadIntList(const QString& text, int count, std::vector<int>& values)
{
    values.clear();
    qsizetype at = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            // The comma must follow the number directly; blanks are accepted only before a number,
            // so "1, 2" is read but "1 ,2" fails. Text after the last wanted number is not looked
            // at, and after a failure `values` holds the numbers read so far.
            if (at >= text.size() || text[at] != u',')
                return false;
            ++at;
        }
        while (at < text.size() && text[at].isSpace())
            ++at;
        const qsizetype start = at;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        const qsizetype digits = at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        // A sign without digits is no number.
        if (at == digits)
            return false;
        bool ok = false;
        const int value = text.mid(start, at - start).toInt(&ok);
        // Only digits got this far, so toInt can fail only on range, and the sign picks the limit:
        // "99999999999" gives INT_MAX.
        values.push_back(ok ? value : (text[start] == u'-' ? INT_MIN : INT_MAX));
    }
    return true;
}
