/*
 * Prepares search and replacement texts for use with regular expressions. EscapeRegexChars makes a
 * text literal by putting a backslash before special characters, which also doubles the backslash
 * of case escapes such as \U; ApplyCaseEscapes takes that doubling back. The prefix functions
 * recognise a leading word between two backslashes and cut it off the text when they know it.
 */
#include "engine/regexescape.h"

#include <boost/regex.hpp>

#include <array>

void EscapeRegexChars(QString& text)
{
    try {
        static const boost::regex kMetacharacters(R"([\-\[\]\/\{\}\(\)\*\+\?\.\\\^\$\|])");
        const std::string utf8 = text.toStdString();
        // In the format, the doubled backslash gives one backslash and $& the matched character:
        // a.b becomes a\.b.
        const std::string escaped = boost::regex_replace(utf8, kMetacharacters, std::string(R"(\\$&)"));
        text = QString::fromStdString(escaped);
    } catch (const std::exception&) {
        // The text stays as it was: an unescaped pattern is still better than none.
    }
}

void UnescapeCaseEscape(QString& text, const QString& escape)
{
    const QString doubled = QStringLiteral("\\") + escape;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(doubled, from);
        if (at < 0)
            break;
        // With another backslash in front, the pair belongs to an escaped literal backslash and is
        // left to the replacement below.
        if (at == 0 || text[at - 1] != u'\\')
            text.remove(at, 1);
        from = at + 2;
    }
    const QString letter = escape.mid(1);
    // Four backslashes before the letter become two: a literal backslash followed by the plain
    // letter.
    text.replace(QStringLiteral("\\\\\\\\") + letter, QStringLiteral("\\\\") + letter);
}

void ApplyCaseEscapes(QString& text)
{
    if (!text.contains(u'\\'))
        return;
    for (const char* escape : {"\\U", "\\L", "\\E", "\\l", "\\u"})
        UnescapeCaseEscape(text, QString::fromLatin1(escape));
}

namespace
{
// The word between the leading backslash and the next one, or an empty text when the text does not
// have that shape.
QString SelectorWord(const QString& text, qsizetype& closing)
{
    closing = -1;
    if (text.size() < 3 || text[0] != u'\\')
        return {};
    closing = text.indexOf(u'\\', 1);
    if (closing < 0)
        return {};
    // For \last\abc the word is "last" and closing is 5; callers remove closing + 1 characters,
    // which leaves "abc".
    return text.mid(1, closing - 1);
}
} // namespace

Occurrence ParseOccurrencePrefix(QString& text)
{
    static const std::array<const char*, 12> kWords = {"first",  "last",  "start", "end",     "second", "third",
                                                       "fourth", "fifth", "sixth", "seventh", "eighth", "ninth"};
    qsizetype closing = -1;
    const QString word = SelectorWord(text, closing);
    if (word.isEmpty())
        return Occurrence::Every;
    for (size_t i = 0; i < kWords.size(); ++i) {
        if (word == QLatin1String(kWords[i])) {
            text.remove(0, closing + 1);
            // The order of kWords must match the enum: "first" is value 1, "start" value 3.
            return static_cast<Occurrence>(static_cast<int>(i) + 1);
        }
    }
    return Occurrence::Every;
}

bool HasRegexPrefix(QString& text)
{
    qsizetype closing = -1;
    if (SelectorWord(text, closing) != QLatin1String("regex"))
        return false;
    text.remove(0, closing + 1);
    return true;
}
