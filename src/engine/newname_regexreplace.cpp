// Criteria RegEx (1), Name (2), Replace (3) and the character translations.
#include "engine/nameengine.h"

#include "engine/engineutil.h"
#include "platform/pathtext.h"
#include "toolkit/casemodes.h"
#include "toolkit/numbering.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/textpositions.h"
#include "toolkit/timeutilities.h"

#include <algorithm>
#include <cstring>

namespace
{
namespace rc = boost::regex_constants;

// Replaces the n-th occurrence (0-based) of search in text; nothing when there are fewer.
QString ReplaceNth(const QString& text, const QString& search, const QString& with, Qt::CaseSensitivity cs, int n)
{
    qsizetype at = -1;
    qsizetype from = 0;
    for (int i = 0; i <= n; ++i) {
        at = text.indexOf(search, from, cs);
        if (at < 0)
            return text;
        from = at + search.size();
    }
    QString result = text;
    result.replace(at, search.size(), with);
    return result;
}

// The text backwards, character by character: a character outside the basic plane (two UTF-16
// units) keeps its two halves in order, else the new name would hold broken surrogates.
QString ReverseCharacters(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = text.size(); i > 0;) {
        --i;
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            --i;
            result += text[i];
            result += text[i + 1];
        } else {
            result += text[i];
        }
    }
    return result;
}

QString ReplaceLast(const QString& text, const QString& search, const QString& with, Qt::CaseSensitivity cs)
{
    const qsizetype at = text.lastIndexOf(search, -1, cs);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, search.size(), with);
    return result;
}
} // namespace

namespace
{
/// UTF-16 to UTF-8 into a buffer kept between names; a stray byte of a name that is not UTF-8
/// travels as its carrier code point, any other lone surrogate becomes U+FFFD, as in
/// QString::toUtf8.
void ToUtf8(QStringView text, std::string& out)
{
    out.clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), p[i + 1]);
            ++i;
        } else if (Platform::IsStrayByte(static_cast<char16_t>(c))) {
            c = Platform::kStrayByteCarrierFirst + (c - Platform::kStrayByteFirst);
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

void CNameEngine::ApplyRegEx(const NewNameContext& context, QString& name, int& pcreResult, bool segmentApplied)
{
    QStringView subject = name;
    const bool firstInOrder = context.criteriaOrder.empty() || context.criteriaOrder.front() == 1;
    // A name segment cut out before RegEx narrows its subject like every later criterion's: the
    // whole listed name would be put back between the segment's surroundings and repeat them.
    if (firstInOrder && !segmentApplied) {
        // First in the order, RegEx sees the name as listed (rename pairs aside), so that a pattern
        // can take the extension in too.
        const bool ignoreExtension =
            context.isFolder != 0 ? m_options.ignoreFolderExtensions != 0 : m_options.ignoreFileExtensions != 0;
        subject = context.itemName;
        if (m_criteria.regexIncludeExtension == 0 && !ignoreExtension) {
            const qsizetype dot = subject.lastIndexOf(u'.');
            if (dot >= 0)
                subject = subject.first(dot);
        }
    }

    if (context.regexPcre) {
        std::string& utf8 = context.regexSubject;
        ToUtf8(subject, utf8);
        const auto match = [&](uint32_t matchOptions) {
            // The subject is valid UTF-8 (ToUtf8 makes it): the compiled matcher needs no check of it.
            if (context.regexJit && matchOptions == 0)
                return pcre2_jit_match(context.regexPcre.get(), reinterpret_cast<PCRE2_SPTR>(utf8.data()),
                                       PCRE2_SIZE(utf8.size()), 0, 0, context.regexMatchData.get(),
                                       context.regexMatchContext.get());
            return pcre2_match(context.regexPcre.get(), reinterpret_cast<PCRE2_SPTR>(utf8.data()),
                               PCRE2_SIZE(utf8.size()), 0, matchOptions, context.regexMatchData.get(),
                               context.regexMatchContext.get());
        };
        pcreResult = match(0);
        // A subject too deep for the compiled matcher's stack gets the interpreter, which has room.
        if (pcreResult == PCRE2_ERROR_JIT_STACKLIMIT)
            pcreResult = match(PCRE2_NO_JIT);
        if (pcreResult >= 0 && !context.regexReplacement.isEmpty()) {
            // The replacement is the whole new name part; \1 to \9 receive the captured groups. A group
            // is substituted whole, however long it is.
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(context.regexMatchData.get());
            const int groups = std::min(pcreResult - 1, 9);
            // Each reference of the replacement is filled once: a captured text is put in as it
            // stands, so a backslash and a digit inside it never become a reference themselves.
            const auto groupBytes = [&](int k) -> std::string_view {
                const PCRE2_SIZE start = ovector[2 * k];
                const PCRE2_SIZE end = ovector[2 * k + 1];
                if (start == PCRE2_UNSET || end < start)
                    return {};
                return std::string_view(utf8.data() + start, static_cast<size_t>(end - start));
            };
            if (!context.regexPieces.empty()) {
                std::string& out = context.regexResult;
                out.clear();
                for (const RegexReplacementPiece& piece : context.regexPieces) {
                    if (piece.group == 0) {
                        out += piece.literal;
                    } else if (piece.group <= groups) {
                        out += groupBytes(piece.group);
                    } else {
                        // A reference to a group the pattern did not capture stays as written.
                        out += '\\';
                        out += static_cast<char>('0' + piece.group);
                    }
                }
                // Decoded into a text with room for the extension that the new name gets back at the
                // end (see ComputeNewName): the new name is made in one allocation.
                QString result(static_cast<qsizetype>(out.size()) + context.extensionSize, Qt::Uninitialized);
                const QChar* const end = context.regexDecoder.appendToBuffer(
                    result.data(), QByteArrayView(out.data(), static_cast<qsizetype>(out.size())));
                result.truncate(end - result.constData());
                name = Platform::CarriersToStrayBytes(std::move(result));
            } else {
                // A replacement that is no valid UTF-16 keeps its stray units: read it unit by unit.
                const QString& replacement = context.regexReplacement;
                QString result;
                for (qsizetype i = 0; i < replacement.size(); ++i) {
                    if (replacement[i] == u'\\' && i + 1 < replacement.size()) {
                        const int k = replacement[i + 1].unicode() - u'0';
                        if (k >= 1 && k <= groups) {
                            const std::string_view group = groupBytes(k);
                            result += Platform::CarriersToStrayBytes(
                                QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size())));
                            ++i;
                            continue;
                        }
                    }
                    result += replacement[i];
                }
                name = result;
            }
        }
    } else if (!context.regexPatterns.empty()) {
        std::wstring text = Platform::StrayBytesToCarriers(subject).toStdWString();
        bool changed = false;
        for (size_t k = 0; k < context.regexPatterns.size(); ++k) {
            const std::wstring emptyFormat;
            const std::wstring& format = k < context.regexReplacements.size() ? context.regexReplacements[k]
                                         : context.regexReplacements.empty()  ? emptyFormat
                                                                              : context.regexReplacements.back();
            try {
                std::wstring result =
                    boost::regex_replace(text, context.regexPatterns[k].first, format, context.regexPatterns[k].second);
                if (!result.empty()) {
                    text = std::move(result);
                    changed = true;
                }
            } catch (const std::exception&) {
                // A pattern the library gives up on (too complex for this name) is skipped.
            }
        }
        if (changed)
            name = Platform::CarriersToStrayBytes(QString::fromStdWString(text));
    }
}

void CNameEngine::ApplyName(QString& name)
{
    switch (m_criteria.nameMode) {
    case NameMode::Remove:
        name.clear();
        break;
    case NameMode::Fixed:
        name = m_criteria.nameFixed;
        ExpandClipboardTag(name);
        break;
    case NameMode::Reverse:
        name = ReverseCharacters(name);
        break;
    case NameMode::PadDigits: {
        int start = -1;
        int end = -1;
        if (!FindDigitRun(name, start, end))
            break;
        int width = EngineUtil::ToInt(TextBefore(m_criteria.nameFixed, QStringLiteral(">")));
        if (width < 1)
            width = m_autoDigitWidth;
        width = std::min(width, 999);
        QString fill = TextAfter(m_criteria.nameFixed, QStringLiteral(">"));
        if (fill.isEmpty())
            fill = QStringLiteral("0");
        name = name.left(start) + PadLeft(name.mid(start, end - start + 1), width, fill) + name.mid(end + 1);
        break;
    }
    case NameMode::ReformatDate: {
        QString to = TextAfter(m_criteria.nameFixed, QStringLiteral(">"));
        QString from = TextBefore(m_criteria.nameFixed, QStringLiteral(">"));
        // A text without ">" is the output format; the input format is then detected.
        if (to.isEmpty() && !m_criteria.nameFixed.endsWith(u'>'))
            std::swap(from, to);
        QString converted = name;
        if (CTimeUtilities::ConvertDateInName(converted, from, to))
            name = converted;
        break;
    }
    default:
        break;
    }
}

void CNameEngine::ApplyReplace(const NewNameContext& context, QString& name)
{
    if (name.isEmpty() || m_criteria.replaceText.isEmpty())
        return;
    if (!context.replacePatterns.empty()) {
        std::wstring text = Platform::StrayBytesToCarriers(name).toStdWString();
        const rc::match_flag_type flags =
            context.replaceOccurrence == Occurrence::First ? rc::format_first_only : rc::format_default;
        for (size_t k = 0; k < context.replacePatterns.size(); ++k) {
            const std::wstring emptyText;
            const std::wstring& with = k < context.replaceTexts.size() ? context.replaceTexts[k]
                                       : context.replaceTexts.empty()  ? emptyText
                                                                       : context.replaceTexts.back();
            try {
                text = boost::regex_replace(text, context.replacePatterns[k], with, flags);
            } catch (const std::exception&) {
                // A pattern that backtracks without end is given up for this name, which stays.
            }
        }
        name = Platform::CarriersToStrayBytes(QString::fromStdWString(text));
    } else if (context.replaceAlternation) {
        try {
            rc::match_flag_type flags = rc::format_all;
            if (context.replaceOccurrence == Occurrence::First)
                flags |= rc::format_first_only;
            const std::string result = boost::regex_replace(Platform::StrayBytesToCarriers(name).toStdString(),
                                                            *context.replaceAlternation, context.replaceFormat, flags);
            if (!result.empty())
                name = Platform::CarriersToStrayBytes(QString::fromStdString(result));
        } catch (const std::exception&) {
        }
    } else {
        const QString& search = context.replaceSearchText;
        const QString& with = context.replaceWithText;
        const bool matchCase = m_criteria.replaceMatchCase != 0;
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (!search.isEmpty()) {
            switch (context.replaceOccurrence) {
            case Occurrence::Every:
                name = ReplaceAll(std::move(name), search, with, matchCase ? 1 : 0);
                break;
            case Occurrence::First:
                name = ReplaceNth(name, search, with, cs, 0);
                break;
            case Occurrence::Last:
                name = ReplaceLast(name, search, with, cs);
                break;
            case Occurrence::Start:
                if (name.startsWith(search, cs))
                    name.replace(0, search.size(), with);
                break;
            case Occurrence::End:
                if (name.endsWith(search, cs))
                    name.replace(name.size() - search.size(), search.size(), with);
                break;
            default:
                if (const int index = NthOccurrenceIndex(context.replaceOccurrence); index > 0)
                    name = ReplaceNth(name, search, with, cs, index);
                break;
            }
        }
    }
    ExpandClipboardTag(name);
}

void CNameEngine::ApplyCharacterTranslations(QString& name) const
{
    if (name.isEmpty())
        return;
    QString output;
    output.reserve(name.size());
    bool matched = false;
    qsizetype position = 0;
    while (position < name.size()) {
        bool found = false;
        for (const TRANSLATIONPAIR& pair : m_criteria.translations) {
            if (pair.usable == 0 || pair.fromMatched.isEmpty())
                continue;
            if (QStringView(name).mid(position).startsWith(pair.fromMatched)) {
                output += pair.toMatched;
                position += pair.fromMatched.size();
                found = true;
                matched = true;
                break;
            }
        }
        if (!found) {
            output += name[position];
            ++position;
        }
    }
    if (matched)
        name = output;
}
