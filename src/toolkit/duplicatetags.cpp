#include "toolkit/duplicatetags.h"

#include "app/textfunctions.h"

#include "toolkit/numbering.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <array>

namespace
{

// Case is ignored by comparing the case-folded characters.
inline char16_t FoldFull(char16_t c)
{
    if (c < 0x80)
        return CharToLower(c);
    const char32_t folded = QChar::toCaseFolded(char32_t(c));
    return folded <= 0xFFFF ? char16_t(folded) : c;
}

int CollateFolded(char16_t first, char16_t second)
{
    // QCollator is not shared between threads: the listing worker sorts too.
    thread_local const QCollator collator(QLocale::system());
    const int result = collator.compare(QStringView(&first, 1), QStringView(&second, 1));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The collation rank of the 128 ASCII characters (folded), computed once with the same
// collator, so that the common case of two ASCII characters needs no collator call and still
// agrees with the order of all other characters.
const std::array<int, 128>& AsciiRanks()
{
    static const std::array<int, 128> ranks = [] {
        std::array<char16_t, 128> order{};
        for (int i = 0; i < 128; ++i)
            order[size_t(i)] = char16_t(i);
        std::stable_sort(order.begin(), order.end(),
                         [](char16_t a, char16_t b) { return CollateFolded(CharToLower(a), CharToLower(b)) < 0; });
        std::array<int, 128> result{};
        int rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && CollateFolded(CharToLower(order[i - 1]), CharToLower(order[i])) != 0)
                ++rank;
            result[order[i]] = rank;
        }
        return result;
    }();
    return ranks;
}

int CompareCharacters(char16_t first, char16_t second)
{
    const char16_t a = FoldFull(first);
    const char16_t b = FoldFull(second);
    if (a == b)
        return 0;
    if (a < 0x80 && b < 0x80) {
        const std::array<int, 128>& ranks = AsciiRanks();
        return ranks[a] < ranks[b] ? -1 : (ranks[a] > ranks[b] ? 1 : 0);
    }
    return CollateFolded(a, b);
}

// Length of the run of digits that starts at `at`, and its numeric value compared as text:
// leading zeros skipped, then the longer significant run is the larger number. Runs of any
// length compare exactly, and digits of other scripts count by their value.
inline bool IsDigitUnit(char16_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return QChar::isDigit(char32_t(c));
}

qsizetype DigitRunEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && IsDigitUnit(text.at(at).unicode()))
        ++at;
    return at;
}

inline int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? u - u'0' : c.digitValue();
}

int CompareDigitRuns(QStringView first, QStringView second)
{
    auto significant = [](QStringView run) {
        qsizetype i = 0;
        while (i < run.size() - 1 && DigitValue(run.at(i)) == 0)
            ++i;
        return run.mid(i);
    };
    const QStringView a = significant(first);
    const QStringView b = significant(second);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int da = DigitValue(a.at(i));
        const int db = DigitValue(b.at(i));
        if (da != db)
            return da < db ? -1 : 1;
    }
    return 0;
}

template <typename Text>
bool MatchWildcard(const Text& text, const Text& pattern)
{
    // Greedy scan that backtracks only to the last "*": linear in practice and never recursive,
    // so a long pattern cannot exhaust the stack.
    size_t t = 0;
    size_t p = 0;
    size_t starAt = Text::npos;
    size_t resumeAt = 0;
    while (t < text.size()) {
        // A "*" in the pattern is a wildcard even where the name itself holds a "*" (names may on
        // Linux): taking it as that literal character would give up on the match too early.
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (starAt != Text::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

QString ApplyDuplicateTags(const QString& name, std::uint32_t counter, const QString& format)
{
    QString text = format;
    const QString number = QString::number(counter);
    text.replace(QStringLiteral("%count%"), number);
    text.replace(QStringLiteral("%count0%"), number);
    text.replace(QStringLiteral("%count00%"), PadLeftZero(number, 2));
    text.replace(QStringLiteral("%count000%"), PadLeftZero(number, 3));
    text.replace(QStringLiteral("%count0000%"), PadLeftZero(number, 4));
    // Letters go on after z with aa, ab, ... as the Numbering criterion's letters do.
    text.replace(QStringLiteral("%counta%"),
                 NumberToText(counter, NumberingType::SmallLetters, 0, NumberingCase::Lower));
    text.replace(QStringLiteral("%countA%"),
                 NumberToText(counter, NumberingType::CapitalLetters, 0, NumberingCase::Upper));
    text.replace(QStringLiteral("%name%"), name);
    return text;
}

Result<> CheckDuplicateFormat(const QString& format)
{
    if (!format.contains(QStringLiteral("%name%"))) {
        return Result<>::Fail(
            QCoreApplication::translate("DuplicateFormat", "Missing name tag: %1").arg(QStringLiteral("%name%")));
    }
    for (const char* tag : {"%count%", "%count0%", "%count00%", "%count000%", "%count0000%", "%counta%", "%countA%"}) {
        if (format.contains(QLatin1String(tag)))
            return {};
    }
    return Result<>::Fail(QCoreApplication::translate("DuplicateFormat", "Missing count tag"));
}

QString FormatAttributes(std::uint32_t attributes)
{
    QString letters;
    if (attributes == kAttributesNone)
        return letters;
    if (attributes & kAttributeReadOnly)
        letters += u'R';
    if (attributes & kAttributeArchive)
        letters += u'A';
    if (attributes & kAttributeSystem)
        letters += u'S';
    if (attributes & kAttributeHidden)
        letters += u'H';
    return letters;
}

QString FormatAttributeRequestLetters(std::uint32_t requests)
{
    QString letters;
    if (requests & kRequestSetReadOnly)
        letters += u'R';
    if (requests & kRequestSetArchive)
        letters += u'A';
    if (requests & kRequestSetHidden)
        letters += u'H';
    return letters;
}

std::uint32_t ApplyAttributeChanges(std::uint32_t attributes, std::uint32_t requests)
{
    struct Change
    {
        std::uint32_t attribute, set, clear;
    };
    static constexpr Change kChanges[] = {
        {kAttributeReadOnly, kRequestSetReadOnly, kRequestClearReadOnly},
        {kAttributeArchive, kRequestSetArchive, kRequestClearArchive},
        {kAttributeSystem, kRequestSetSystem, kRequestClearSystem},
        {kAttributeHidden, kRequestSetHidden, kRequestClearHidden},
    };
    for (const Change& change : kChanges) {
        if (requests & change.set)
            attributes |= change.attribute;
        if (requests & change.clear)
            attributes &= ~change.attribute;
    }
    return attributes;
}

int CompareNoCase(QStringView first, QStringView second)
{
    const qsizetype n = std::min(first.size(), second.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int a = CharToLower(first.at(i).unicode());
        const int b = CharToLower(second.at(i).unicode());
        if (a != b)
            return a - b;
    }
    // The shorter text's end compares as a zero code unit against the other's next character.
    if (first.size() == second.size())
        return 0;
    return first.size() < second.size() ? -int(CharToLower(second.at(n).unicode()))
                                        : int(CharToLower(first.at(n).unicode()));
}

int NaturalCompare(const QString* first, const QString* second)
{
    if (!first || !second)
        return 0;
    return NaturalCompare(QStringView(*first), QStringView(*second));
}

int NaturalCompare(QStringView first, QStringView second)
{
    const char16_t* a = reinterpret_cast<const char16_t*>(first.utf16());
    const char16_t* b = reinterpret_cast<const char16_t*>(second.utf16());
    const qsizetype aSize = first.size();
    const qsizetype bSize = second.size();
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        if (i >= aSize)
            return j < bSize ? -1 : 0;
        if (j >= bSize)
            return 1;
        const char16_t ca = a[i];
        const char16_t cb = b[j];
        const bool aDigit = IsDigitUnit(ca);
        // Equal characters outside digit runs need no further look: the common long prefix.
        if (ca == cb && !aDigit) {
            ++i;
            ++j;
            continue;
        }
        const bool bDigit = IsDigitUnit(cb);
        if (aDigit != bDigit)
            return aDigit ? -1 : 1;
        if (aDigit) {
            const qsizetype aEnd = DigitRunEnd(first, i);
            const qsizetype bEnd = DigitRunEnd(second, j);
            const int byValue = CompareDigitRuns(first.mid(i, aEnd - i), second.mid(j, bEnd - j));
            if (byValue != 0)
                return byValue;
            i = aEnd;
            j = bEnd;
            continue;
        }
        const int byCharacter = CompareCharacters(ca, cb);
        if (byCharacter != 0)
            return byCharacter;
        ++i;
        ++j;
    }
}

bool AppendNaturalSortKey(QStringView text, std::string& key)
{
    // Byte 0x01 opens a run of digits, which sorts it before every other character; then the count
    // of its significant digits (one byte up to 254, else 0xFF and four bytes, big-endian) and the
    // digits themselves, so a shorter number is the smaller one and equal values give equal bytes.
    // Every other character is its collation rank + 2.
    static const std::array<char, 128> kBytes = [] {
        std::array<char, 128> bytes{};
        for (char16_t c = 0; c < 128; ++c)
            bytes[c] = static_cast<char>(AsciiRanks()[CharToLower(c)] + 2);
        return bytes;
    }();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    const size_t start = key.size();
    // At most three bytes a character (a lone digit: marker, count, digit), five more for a count
    // that takes the long form.
    key.resize(start + 3 * static_cast<size_t>(size) + 5);
    char* out = key.data() + start;
    for (qsizetype i = 0; i < size;) {
        const char16_t c = p[i];
        if (c >= 0x80) {
            key.resize(start);
            return false;
        }
        if (c < u'0' || c > u'9') {
            *out++ = kBytes[c];
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && p[end] >= u'0' && p[end] <= u'9')
            ++end;
        qsizetype first = i;
        while (first < end - 1 && p[first] == u'0')
            ++first;
        const qsizetype digits = end - first;
        *out++ = '\x01';
        if (digits < 0xFF) {
            *out++ = static_cast<char>(digits);
        } else {
            *out++ = '\xFF';
            const auto length = static_cast<quint32>(std::min<qsizetype>(digits, 0xFFFFFFFF));
            for (int shift = 24; shift >= 0; shift -= 8)
                *out++ = static_cast<char>((length >> shift) & 0xFF);
        }
        for (qsizetype k = first; k < end; ++k)
            *out++ = static_cast<char>(p[k]);
        i = end;
    }
    key.resize(static_cast<size_t>(out - key.data()));
    return true;
}

int CompareCharsNoCase(QChar first, QChar second)
{
    return CompareCharacters(first.unicode(), second.unicode());
}

bool WildcardMatch(QStringView text, QStringView pattern)
{
    const std::u16string_view t(text.utf16(), size_t(text.size()));
    const std::u16string_view p(pattern.utf16(), size_t(pattern.size()));
    return MatchWildcard(t, p);
}

bool WildcardMatch(std::string_view text, std::string_view pattern)
{
    return MatchWildcard(text, pattern);
}

qsizetype CommonPrefixLength(QStringView first, QStringView second)
{
    const qsizetype n = std::min(first.size(), second.size());
    qsizetype i = 0;
    while (i < n && first.at(i) == second.at(i))
        ++i;
    return i;
}

bool IsPrintableAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

bool StartsWith(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseSensitive);
}

bool StartsWith(QStringView text, QChar prefix)
{
    return !text.isEmpty() && text.front() == prefix;
}

bool StartsWithAnsi(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithNoCase(QStringView text, QStringView prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (CharToLower(text.at(i).unicode()) != CharToLower(prefix.at(i).unicode()))
            return false;
    }
    return true;
}

bool EndsWith(QStringView text, QStringView suffix)
{
    return text.endsWith(suffix, Qt::CaseSensitive);
}

bool EndsWithChar(QStringView text, QChar suffix)
{
    return !text.isEmpty() && text.back() == suffix;
}

bool HasPngExtension(QStringView text)
{
    return text.size() > 3 && StartsWithNoCase(text.right(4), u".png");
}

void ClearIfBar(QChar& c)
{
    if (c == u'|')
        c = QChar(u'\0');
}
