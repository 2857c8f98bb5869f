#include "toolkit/textremove.h"

#include "app/textfunctions.h"

#include <algorithm>
#include <bitset>

namespace
{

template <typename Predicate>
QString RemoveWhere(QString text, Predicate shouldGo)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !shouldGo(text.at(i).unicode()))
        ++i;
    if (i == n)
        return text;
    QChar* p = text.data();
    qsizetype out = i;
    for (++i; i < n; ++i) {
        if (!shouldGo(p[i].unicode()))
            p[out++] = p[i];
    }
    text.truncate(out);
    return text;
}

// The base of a character's canonical decomposition, followed down to the end (ǖ -> ü -> u).
// Hangul syllables decompose canonically into their jamo, which is no accent removal: a Korean
// name must stay readable, so they are left alone.
char16_t BaseCharacter(char16_t c)
{
    constexpr char16_t kHangulFirst = 0xAC00;
    constexpr char16_t kHangulLast = 0xD7A3;
    for (int depth = 0; depth < 4; ++depth) {
        if (c < 0xC0 || (c >= kHangulFirst && c <= kHangulLast) || QChar::isSurrogate(c))
            return c;
        if (QChar::decompositionTag(c) != QChar::Canonical)
            return c;
        const QString decomposed = QChar::decomposition(c);
        if (decomposed.isEmpty() || decomposed.at(0).isSurrogate())
            return c;
        c = decomposed.at(0).unicode();
    }
    return c;
}

bool IsCombiningMark(char32_t c)
{
    return c >= 0x300 && QChar::combiningClass(c) != 0;
}

// Each letter followed by combining marks is put in its composed form (NFC) where one exists;
// every other character stays as it is (NFC of the whole text would also change singletons such
// as CJK compatibility ideographs, which is no accent work). A stray byte of a name that is not
// UTF-8 stands for itself as a lone surrogate and is never composed with anything.
QString ComposeMarkedLetters(QString text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !IsCombiningMark(text.at(i).unicode()))
        ++i;
    if (i == n)
        return text;
    QString out;
    out.reserve(n);
    qsizetype start = 0;
    while (start < n) {
        // One letter (a surrogate pair counts as one) and the marks after it.
        qsizetype end = start + 1;
        const bool pair = text.at(start).isHighSurrogate() && end < n && text.at(end).isLowSurrogate();
        if (pair)
            ++end;
        const bool lone = text.at(start).isSurrogate() && !pair;
        qsizetype marks = end;
        while (marks < n) {
            const bool markPair =
                text.at(marks).isHighSurrogate() && marks + 1 < n && text.at(marks + 1).isLowSurrogate();
            const char32_t c = markPair ? QChar::surrogateToUcs4(text.at(marks), text.at(marks + 1))
                                        : char32_t(text.at(marks).unicode());
            if (QChar::isSurrogate(c) || !IsCombiningMark(c))
                break;
            marks += markPair ? 2 : 1;
        }
        const QStringView piece = QStringView(text).mid(start, marks - start);
        if (marks > end && !lone && !IsCombiningMark(text.at(start).unicode()))
            out += piece.toString().normalized(QString::NormalizationForm_C);
        else
            out += piece;
        start = marks;
    }
    return out;
}

} // namespace

QString RemoveFirstChars(QString text, int count)
{
    if (count <= 0)
        return text;
    if (count >= text.size())
        return QString();
    return text.mid(count);
}

QString RemoveLastChars(QString text, int count)
{
    if (count <= 0)
        return text;
    if (count >= text.size())
        return QString();
    text.chop(count);
    return text;
}

QString RemoveSpan(QString text, int first, int last, QString& removed)
{
    if (last < first || first < 1 || last <= 0)
        return text;
    const qsizetype length = text.size();
    if (first > length)
        return text;
    const qsizetype end = std::min<qsizetype>(last, length);
    const qsizetype start = first - 1;
    removed += QStringView(text).mid(start, end - start);
    text.remove(start, end - start);
    return text;
}

QString RemoveRange(QString text, int from, int to, QString& removed)
{
    if (from == 0)
        return text;
    if (from > 0 && to > 0) {
        if (to < from)
            return text;
        return RemoveSpan(std::move(text), from, to, removed);
    }
    // 64-bit arithmetic: a position of INT_MIN plus the length must not wrap.
    const qint64 length = text.size();
    qint64 start = from > 0 ? from : from + length + 1;
    qint64 end = to > 0 ? to : to + length + 1;
    start = std::max<qint64>(start, 1);
    end = std::max<qint64>(end, 1);
    const qint64 first = std::min(start, end);
    const qint64 last = std::min(std::max(start, end), length);
    if (first > last)
        return text;
    return RemoveSpan(std::move(text), int(first), int(last), removed);
}

bool NormalizeRange(int& from, int& to, int length)
{
    const bool bothNegative = from < 0 && to < 0;
    from = from >= 0 ? from - 1 : from + length;
    if (to == 0)
        to = length;
    to = to > 0 ? to - 1 : to + length;
    if (bothNegative && to < from)
        std::swap(from, to);
    return from <= to && from >= 0 && to <= length - 1;
}

QString RemoveListedChars(QString text, const QString& chars)
{
    if (chars.isEmpty())
        return text;
    // ASCII members in a bit set: names are mostly ASCII and the symbol set has 34 members.
    std::bitset<128> ascii;
    bool hasOthers = false;
    for (const QChar c : chars) {
        if (c.unicode() < 128)
            ascii.set(c.unicode());
        else
            hasOthers = true;
    }
    return RemoveWhere(std::move(text), [&](char16_t c) {
        if (c < 128)
            return ascii.test(c);
        return hasOthers && chars.contains(QChar(c));
    });
}

QString RemoveSymbols(QString text, const QString& symbols)
{
    return RemoveListedChars(std::move(text), symbols);
}

QString RemoveDigits(QString text)
{
    return RemoveWhere(std::move(text), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

QString RemoveLetters(QString text)
{
    return RemoveWhere(std::move(text),
                       [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

QString RemoveHighChars(QString text)
{
    return RemoveWhere(std::move(text), [](char16_t c) { return c >= 0x80 && c <= 0xFF; });
}

QString RemoveAccents(QString text)
{
    // A name stored decomposed (a base letter and its combining marks, as some systems write
    // names) is composed first, so that it loses its accents as its composed twin does. Only the
    // letters that carry marks are composed: nothing else of the name changes.
    text = ComposeMarkedLetters(std::move(text));
    // Most names have nothing to fold: the text is copied only from the first change on.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0xC0)
            continue;
        const char16_t base = BaseCharacter(c);
        if (base == c)
            continue;
        QChar* p = text.data();
        p[i] = QChar(base);
        for (++i; i < n; ++i) {
            if (p[i].unicode() >= 0xC0)
                p[i] = QChar(BaseCharacter(p[i].unicode()));
        }
        break;
    }
    return text;
}

QString CropText(QString text, const QString& cropText, CropMode mode, QString& removed)
{
    // An empty crop text would be "found" at index 0 and crop the whole name after it.
    if (cropText.isEmpty())
        return text;
    switch (mode) {
    case CropMode::Before: {
        const qsizetype found = text.indexOf(cropText);
        if (found <= 0)
            return text;
        removed += QStringView(text).left(found);
        return text.mid(found);
    }
    case CropMode::After: {
        const qsizetype found = text.indexOf(cropText);
        if (found < 0)
            return text;
        const qsizetype keep = found + cropText.size();
        removed += QStringView(text).mid(keep);
        text.truncate(keep);
        return text;
    }
    case CropMode::Special: {
        const qsizetype star = cropText.indexOf(u'*');
        if (star < 0)
            return text;
        const QStringView startSet = QStringView(cropText).left(star);
        const QStringView endText = QStringView(cropText).mid(star + 1);
        qsizetype start = 0;
        if (!startSet.isEmpty()) {
            start = -1;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (startSet.contains(text.at(i))) {
                    start = i;
                    break;
                }
            }
            if (start < 0)
                return text;
        }
        qsizetype end = text.size();
        if (!endText.isEmpty()) {
            const qsizetype found = text.indexOf(endText, start + 1);
            if (found < 0)
                return text;
            end = found + endText.size();
        }
        return RemoveSpan(std::move(text), int(start + 1), int(end), removed);
    }
    default:
        return text;
    }
}

QString RemoveLeadingText(QString text, const QString& leading)
{
    if (leading.isEmpty() || text.size() <= leading.size())
        return text;
    for (qsizetype i = 0; i < leading.size(); ++i) {
        if (CharToLower(text.at(i)) != CharToLower(leading.at(i)))
            return text;
    }
    if (text.at(leading.size()) == u'.')
        return text;
    return text.mid(leading.size());
}

QString InsertWordSpaces(QString text)
{
    if (text.size() < 2)
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 2);
    result += text.at(0);
    for (qsizetype i = 1, n = text.size(); i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isUpper() && !text.at(i - 1).isSpace())
            result += u' ';
        result += c;
    }
    return result;
}
