#include "toolkit/casemodes.h"

#include "app/textfunctions.h"

#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace
{

// One code unit to one code unit. QChar's simple mapping is used rather than the whole-string
// conversion so that a name never changes its length (positions stored in favourites files and
// the highlight of changed characters rely on that).
inline char16_t UpperFull(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    const char32_t mapped = QChar::toUpper(char32_t(c));
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

inline char16_t LowerFull(char16_t c)
{
    if (c < 0x80)
        return CharToLower(c);
    const char32_t mapped = QChar::toLower(char32_t(c));
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

inline bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline char16_t* Units(QString& text)
{
    return reinterpret_cast<char16_t*>(text.data());
}

template <typename Map>
QString MapEach(QString text, Map map)
{
    char16_t* p = Units(text);
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        p[i] = map(p[i]);
    return text;
}

constexpr bool IsTitleBreak(char16_t c)
{
    switch (c) {
    case u'\n':
    case u'\t':
    case u' ':
    case u'(':
    case u')':
    case u'.':
    case u'{':
    case u'[':
    case u'-':
    case u'_':
        return true;
    default:
        return false;
    }
}

bool IsEnhancedDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u'?':
    case u':':
    case u' ':
    case u',':
    case u'_':
    case u'.':
    case u'!':
    case u'-':
        return true;
    default:
        return false;
    }
}

bool IsSentenceTerminator(QChar c)
{
    return c == u'.' || c == u'?' || c == u'!' || c == u':';
}

// Word characters of the Roman-numeral step: ASCII letters and digits, and everything above
// U+007F that is not white space.
bool IsRomanWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return IsAsciiLetter(u) || IsAsciiDigit(u);
    return !c.isSpace();
}

// The letters of ROMAN_NUMERAL_LETTERS ("iIvVxXlLcCdDmM"), tested without a search.
bool IsRomanLetter(char16_t c)
{
    switch (CharToLower(c)) {
    case u'i':
    case u'v':
    case u'x':
    case u'l':
    case u'c':
    case u'd':
    case u'm':
        return true;
    default:
        return false;
    }
}

} // namespace

CaseWordSet DefaultTitleCaseSmallWords()
{
    return CaseWordSet{"a",   "an", "and", "as", "at",  "but", "by", "en", "for", "if", "in",
                       "nor", "of", "on",  "or", "per", "the", "to", "v",  "vs",  "via"};
}

QString ToUpperFull(QString text)
{
    return MapEach(std::move(text), UpperFull);
}

QString ToLowerFull(QString text)
{
    return MapEach(std::move(text), LowerFull);
}

QString ToUpperAscii(QString text)
{
    return MapEach(std::move(text), [](char16_t c) { return CharToUpper(c); });
}

QString ToLowerAscii(QString text)
{
    return MapEach(std::move(text), [](char16_t c) { return CharToLower(c); });
}

void MakeUpperFull(QString& text)
{
    text = ToUpperFull(std::move(text));
}

QString TitleCase(QString text)
{
    if (text.isEmpty())
        return text;
    char16_t* p = Units(text);
    if (text.size() == 1) {
        p[0] = CharToUpper(p[0]);
        return text;
    }
    // Names are mostly ASCII: a table gives those characters' title-case form and whether they
    // start a word, and only the others take the Unicode mappings. The case runs for every row
    // of a recompute.
    struct AsciiTables
    {
        char16_t mapped[2][128]; ///< [0] inside a word (lower case), [1] at a word start (upper case)
        bool isBreak[128];
    };
    static constexpr AsciiTables kTables = [] {
        AsciiTables tables{};
        for (char16_t c = 0; c < 128; ++c) {
            tables.mapped[1][c] = CharToUpper(c);
            tables.mapped[0][c] = CharToLower(c);
            tables.isBreak[c] = IsTitleBreak(c);
        }
        return tables;
    }();
    bool atBreak = true; // the text starts as if after a tab
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            // A table read instead of a choice: word starts come irregularly, and a branch on them
            // would be guessed wrong at every word. Case mapping leaves the breaking characters as
            // they are, so the character answers by itself whether the next one starts a word.
            p[i] = kTables.mapped[atBreak ? 1 : 0][c];
            atBreak = kTables.isBreak[c];
        } else {
            const char16_t mapped = atBreak ? UpperFull(c) : LowerFull(c);
            p[i] = mapped;
            atBreak = mapped < 0x80 && kTables.isBreak[mapped];
        }
    }
    return text;
}

QString SentenceCase(QString text)
{
    bool capitalPending = true;
    char16_t* p = Units(text);
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        char16_t c = LowerFull(p[i]);
        if (capitalPending && (IsAsciiLetter(c) || c > 0x7F)) {
            c = UpperFull(c);
            capitalPending = false;
        }
        p[i] = c;
        if (c == u'.')
            capitalPending = true;
    }
    return text;
}

QString TitleCaseEnhanced(QString text, const CaseWordSet& smallWords, const CaseWordSet& capitals, bool keepCapitals)
{
    return TitleCaseEnhancedWords(std::move(text), smallWords, capitals, keepCapitals);
}

QString TitleCaseEnhancedWords(QString text, const CaseWordSet& smallWords, const CaseWordSet& capitals,
                               bool keepCapitals)
{
    // A scanner over the eight delimiters gives the tokens of a regular-expression token
    // iteration over their character class: each delimiter alone, each run of others as a word.
    struct Token
    {
        qsizetype start;
        qsizetype length;
        bool isWord;
        bool isInner;
    };
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (IsEnhancedDelimiter(text.at(i))) {
            tokens.push_back({i, 1, false, true});
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && !IsEnhancedDelimiter(text.at(j)))
            ++j;
        tokens.push_back({i, j - i, true, true});
        i = j;
    }

    // Only "inner" matters for the conversion: a word that opens or closes a sentence is
    // capitalised even when it is a small word.
    bool sentenceStart = true;
    Token* lastWord = nullptr;
    for (Token& token : tokens) {
        if (!token.isWord) {
            if (IsSentenceTerminator(text.at(token.start))) {
                sentenceStart = true;
                if (lastWord)
                    lastWord->isInner = false;
            }
            continue;
        }
        if (sentenceStart)
            token.isInner = false;
        sentenceStart = false;
        lastWord = &token;
    }
    if (lastWord)
        lastWord->isInner = false;

    // Words are converted in place: no token needs a string of its own except for the lookups.
    char16_t* out = Units(text);
    QString lower;
    for (const Token& token : tokens) {
        if (!token.isWord)
            continue;
        char16_t* word = out + token.start;
        const qsizetype length = token.length;
        if (keepCapitals && std::all_of(word, word + length, [](char16_t c) { return UpperFull(c) == c; }))
            continue;
        lower.resize(length);
        char16_t* lowered = Units(lower);
        for (qsizetype i = 0; i < length; ++i)
            lowered[i] = LowerFull(word[i]);
        if (capitals.contains(lower)) {
            for (qsizetype i = 0; i < length; ++i)
                word[i] = UpperFull(lowered[i]);
            continue;
        }
        if (!(token.isInner && smallWords.contains(lower)))
            CapitaliseFirstLetter(lower);
        const char16_t* converted = reinterpret_cast<const char16_t*>(lower.utf16());
        std::copy(converted, converted + length, word);
    }
    return text;
}

void CapitaliseFirstLetter(QString& word)
{
    for (qsizetype i = 0, n = word.size(); i < n; ++i) {
        const char16_t c = word.at(i).unicode();
        const char16_t upper = c < 0x80 ? CharToUpper(c) : UpperFull(c);
        if (upper != c) {
            word[i] = QChar(upper);
            return;
        }
        if (IsAsciiDigit(c))
            return;
    }
}

QString CaseRomanNumerals(QString text, RomanCase mode)
{
    if (mode == RomanCase::None)
        return text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (!IsRomanWordChar(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        bool allRoman = true;
        while (j < n && IsRomanWordChar(text.at(j))) {
            if (!IsRomanLetter(text.at(j).unicode()))
                allRoman = false;
            ++j;
        }
        if (allRoman) {
            char16_t* p = Units(text);
            for (qsizetype k = i; k < j; ++k)
                p[k] = mode == RomanCase::Lower ? CharToLower(p[k]) : CharToUpper(p[k]);
        }
        i = j;
    }
    return text;
}

QString ReplaceAll(QString text, const QString& search, const QString& replacement, int matchCase)
{
    if (text.isEmpty() || search.isEmpty())
        return text;
    const char16_t* hay = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* needle = reinterpret_cast<const char16_t*>(search.constData());
    const qsizetype hayLength = text.size();
    const qsizetype needleLength = search.size();
    const char16_t needleFirst = CharToLower(needle[0]);
    // Searching the untouched text from just after each match finds the same occurrences as
    // replacing in place and searching on after the inserted replacement.
    auto find = [&](qsizetype from) -> qsizetype {
        if (matchCase != 0)
            return QStringView(text).indexOf(QStringView(search), from, Qt::CaseSensitive);
        for (qsizetype at = from, last = hayLength - needleLength; at <= last; ++at) {
            if (CharToLower(hay[at]) != needleFirst)
                continue;
            qsizetype k = 1;
            while (k < needleLength && CharToLower(hay[at + k]) == CharToLower(needle[k]))
                ++k;
            if (k == needleLength)
                return at;
        }
        return -1;
    };
    qsizetype found = find(0);
    if (found < 0)
        return text;
    // The matches are collected first so that the result is made in one allocation of its exact
    // size: this runs for every row of a recompute, and the result is often the stored new name.
    QVarLengthArray<qsizetype, 16> matches;
    while (found >= 0) {
        matches.append(found);
        found = find(found + needleLength);
    }
    const qsizetype replacementLength = replacement.size();
    QString result(hayLength + matches.size() * (replacementLength - needleLength), Qt::Uninitialized);
    const char16_t* with = reinterpret_cast<const char16_t*>(replacement.constData());
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    qsizetype from = 0;
    for (const qsizetype at : matches) {
        out = std::copy(hay + from, hay + at, out);
        out = std::copy(with, with + replacementLength, out);
        from = at + needleLength;
    }
    std::copy(hay + from, hay + hayLength, out);
    return result;
}

bool IsUpperChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z';
    return UpperFull(u) == u;
}

bool IsLowerChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z';
    return LowerFull(u) == u;
}

bool IsAsciiDigitChar(QChar c)
{
    return IsAsciiDigit(c.unicode());
}

QChar ToUpperChar(QChar c)
{
    return QChar(UpperFull(c.unicode()));
}
