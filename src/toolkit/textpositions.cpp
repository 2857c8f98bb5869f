/*
 * Turns position texts into character positions and splits, joins and quotes small structured
 * texts. ResolvePosition lets ParsePositionSpec decide between a number and a text to look for,
 * then reads the one or searches for the other. The splitters differ in how they treat empty
 * pieces and escapes, so they cannot stand in for one another; SplitAtString is a loop over
 * NextSplitPiece, whose position argument carries the progress. Results go to return values or to
 * the caller's output arguments, and nothing is remembered between calls.
 */
#include "toolkit/textpositions.h"

#include "app/textfunctions.h"

#include <boost/tokenizer.hpp>

#include <algorithm>
#include <climits>
#include <string>

namespace
{

// Reads a leading decimal integer as the C run-time does: blanks skipped, an optional sign,
// digits up to the first other character; 0 when there are none. Values beyond int saturate
// instead of wrapping.
int ReadDecimal(QStringView text, bool* readAny = nullptr)
{
    return int(std::clamp<qint64>(ReadLeadingInteger(text, readAny), INT_MIN, INT_MAX));
}

using Tokenizer =
    boost::tokenizer<boost::escaped_list_separator<char16_t>, std::u16string::const_iterator, std::u16string>;

std::u16string ToU16(const QString& text)
{
    // The size is passed explicitly, so a NUL inside the text does not end the copy.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

QString FromU16(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace

bool IsIntegerText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // A "-" alone is refused below, and so is a leading "+". The number of digits is not limited;
    // ReadDecimal saturates a value that is too large.
    const qsizetype first = text.at(0) == u'-' ? 1 : 0;
    if (first == text.size())
        return false;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    return true;
}

PositionSpec ParsePositionSpec(const QString& positionText)
{
    PositionSpec spec;
    spec.text = positionText;
    if (positionText.isEmpty())
        return spec;
    if (IsIntegerText(positionText)) {
        spec.isNumber = true;
        return spec;
    }
    const QString after = TextAfterLastComma(positionText);
    const QString before = TextBeforeLastComma(positionText);
    // "a,b,3" looks for the third "a,b"; "a,100" and ",2" are looked for as they stand. "5,1"
    // looks for the character 5, since "5" alone would have been taken as a number.
    if (positionText.contains(u',') && IsIntegerText(after) && !before.isEmpty()) {
        const int occurrence = ReadDecimal(after);
        if (occurrence >= 1 && occurrence <= 99) {
            spec.text = before;
            spec.occurrence = occurrence;
        }
    }
    return spec;
}

int ResolvePosition(const QString& positionText, const QString& text, bool& found, bool atEnd, int startIndex)
{
    found = true;
    if (positionText.isEmpty())
        return 0;
    const PositionSpec spec = ParsePositionSpec(positionText);
    // A number is returned without looking at the text, so it may lie beyond the text's end, and
    // startIndex and atEnd have no effect on it.
    if (spec.isNumber)
        return ReadDecimal(spec.text);

    const int occurrence = spec.occurrence < 1 ? 1 : spec.occurrence;
    qsizetype at = text.indexOf(spec.text, std::max(startIndex, 0), Qt::CaseSensitive);
    // Searching on from at + 1 lets matches overlap: the second "aa" in "aaaa" is at index 1. The
    // test of at must stop the loop, because -1 + 1 would start the search again at the beginning.
    for (int i = 2; i <= occurrence && at >= 0; ++i)
        at = text.indexOf(spec.text, at + 1, Qt::CaseSensitive);
    if (at < 0) {
        found = false;
        return 0;
    }
    // Both results are 1-based: "bc" in "abcd" is found at index 1 and gives 2, or 3 with atEnd.
    return int(atEnd ? at + spec.text.size() : at + 1);
}

void SplitList(const QString& text, const QString& separators, QStringList& pieces)
{
    pieces.clear();
    if (text.isEmpty())
        return;
    if (separators.isEmpty()) {
        pieces.append(text);
        return;
    }
    qsizetype start = -1;
    // The loop runs one step past the last character so that the end closes an open piece like a
    // separator does; i == n is tested first, so at(n) is not read. A start of -1 means that no
    // piece is open, which is how runs of separators vanish.
    for (qsizetype i = 0, n = text.size(); i <= n; ++i) {
        const bool atSeparator = i == n || separators.contains(text.at(i));
        if (atSeparator) {
            if (start >= 0)
                pieces.append(text.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
}

QString NextSplitPiece(const QString& text, const QString& separator, int& position)
{
    const qsizetype from = std::max(position, 0);
    // An empty separator counts as not found. It would otherwise match at the current place and a
    // caller's loop would not advance.
    const qsizetype found = separator.isEmpty() ? -1 : text.indexOf(separator, from, Qt::CaseSensitive);
    if (found < 0) {
        position = -1;
        return text.mid(from);
    }
    position = int(found + separator.size());
    return text.mid(from, found - from);
}

void SplitAtString(const QString& text, const QString& separator, QStringList& pieces)
{
    pieces.clear();
    if (text.isEmpty() || separator.isEmpty())
        return;
    int position = 0;
    while (position >= 0) {
        const QString piece = NextSplitPiece(text, separator, position);
        // After a final separator the position equals the text size, so one more call returns an
        // empty rest and -1. That piece is dropped here: "a,,b," gives "a", "" and "b".
        if (position < 0 && piece.isEmpty())
            break;
        pieces.append(piece);
    }
}

int SplitToArray(const QString& text, QStringList& pieces, const QString& separator)
{
    pieces.clear();
    if (separator.isEmpty())
        return 0;
    qsizetype from = 0;
    bool first = true;
    while (true) {
        const qsizetype found = text.indexOf(separator, from, Qt::CaseSensitive);
        const QString piece = text.mid(from, found < 0 ? -1 : found - from);
        // The split is made first and undone when the piece before it ends in a backslash. With
        // "," the text a\,b\,c becomes the single piece a,b,c, because the joined piece is tested
        // again in the next round.
        if (!first && pieces.last().endsWith(u'\\')) {
            QString& previous = pieces.last();
            previous.chop(1);
            previous += separator;
            previous += piece;
        } else {
            pieces.append(piece);
        }
        first = false;
        if (found < 0)
            break;
        from = found + separator.size();
    }
    return int(pieces.size());
}

void SplitEscapedList(const QString& text, const QString& /*separator*/, const QString& /*quote*/, QStringList& pieces)
{
    pieces.clear();
    if (text.isEmpty())
        return;
    // A quote opens or closes a quoted run anywhere in a piece; inside a run two quotes in a row
    // stand for one quote character, so a value that holds a quote can be written.
    QString piece;
    // Quotes switch this state and are not copied: a "b c" "d""e" gives a, b c and d"e. When a
    // quote is not closed, the rest of the text, blanks included, belongs to the last piece.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' && !quoted) {
            pieces.append(piece);
            piece.clear();
        } else if (c == u'"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                piece += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else {
            piece += c;
        }
    }
    pieces.append(piece);
}

QString QuoteListValue(const QString& value, const QString& separator, const QString& quote)
{
    // Both empty tests are needed because contains() is true for an empty text. Without them an
    // empty separator would cause every value to be quoted.
    if (quote.isEmpty() || (!value.contains(quote) && (separator.isEmpty() || !value.contains(separator))))
        return value;
    QString doubled = value;
    // Inner quotes are doubled before the outer ones are added, so the outer ones stay single: a"b
    // becomes "a""b".
    doubled.replace(quote, quote + quote);
    return quote + doubled + quote;
}

void ParseNumberList(const QString& text, const QString& separators, std::vector<std::uint32_t>& numbers)
{
    numbers.clear();
    if (text.isEmpty())
        return;
    // The tokenizer keeps iterators into this string, so it must be a named variable that outlives
    // the loop.
    const std::u16string source = ToU16(text);
    // The empty first and last arguments switch off escape and quote characters; each character of
    // separators splits by itself. Empty pieces are kept and read as 0, so "1,,3" gives 1, 0, 3.
    const boost::escaped_list_separator<char16_t> separator(u"", ToU16(separators), u"");
    for (const std::u16string& piece : Tokenizer(source, separator))
        numbers.push_back(std::uint32_t(ReadDecimal(FromU16(piece))));
}

void JoinNumberList(const std::vector<std::uint32_t>& numbers, const QString& separator, QString& text)
{
    text.clear();
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += separator;
        text += QString::number(numbers[i]);
    }
}

QString TextBefore(const QString& text, const QString& separator)
{
    const qsizetype found = text.indexOf(separator, 0, Qt::CaseSensitive);
    return found < 0 ? text : text.left(found);
}

QString TextAfter(const QString& text, const QString& separator)
{
    const qsizetype found = text.indexOf(separator, 0, Qt::CaseSensitive);
    return found < 0 ? QString() : text.mid(found + 1);
}

QString TextBeforeLastComma(const QString& text)
{
    const qsizetype found = text.lastIndexOf(u',');
    return found < 0 ? text : text.left(found);
}

QString TextAfterLastComma(const QString& text)
{
    const qsizetype found = text.lastIndexOf(u',');
    return found < 0 ? QString() : text.mid(found + 1);
}

QString ParseCharacterList(const QString& list, bool& ok)
{
    ok = true;
    QString result;
    // The length of an item decides how it is read: "5" is the character 5, "41" is hexadecimal
    // and "065" decimal, both giving "A". Empty items are skipped, so a comma itself has to be
    // written as a code, such as "2c".
    for (const QStringView item : QStringView(list).split(u',', Qt::SkipEmptyParts)) {
        if (item.size() > 3) {
            ok = false;
            return QString();
        }
        if (item.size() == 1) {
            result += item.at(0);
            continue;
        }
        int code = 0;
        bool read = false;
        if (item.size() == 2) {
            // Hexadecimal as "0x" followed by the item: the digits up to the first other one.
            for (const QChar c : item) {
                const int digit = HexDigitValue(c);
                if (digit < 0)
                    break;
                code = code * 16 + digit;
                read = true;
            }
        } else {
            code = ReadDecimal(item, &read);
        }
        // An item without a leading digit of its kind, such as "zz", is skipped and does not make
        // the list invalid.
        if (!read)
            continue;
        // Code 0 would put a NUL into a name, which ends a path on this system; negative codes
        // are no characters at all.
        if (code < 1 || code > 255) {
            ok = false;
            return QString();
        }
        result += QChar(char16_t(code));
    }
    return result;
}

bool IsQuoted(const QString& text)
{
    // Three characters are the least that leave something between the quotes, so an empty pair
    // does not count as quoted.
    return text.size() >= 3 && text.front() == u'"' && text.back() == u'"';
}
