/*
 * Turns file-name wildcard masks into PCRE2 patterns and runs them to search or replace in text. A
 * mask is escaped first, then its escaped wildcards become capture groups, and the alternatives
 * are joined into one pattern that is compiled once. Replacement text goes through a matching
 * conversion, so its n-th wildcard refers to the n-th group. Matching works on UTF-8 bytes, so
 * offsets from PCRE2 index the converted string and not the QString. A failed compile leaves no
 * code behind, and the matching methods test for that before doing anything else.
 */
#include "toolkit/wildcardmask.h"

#include "app/encoding.h"
#include "toolkit/textpositions.h"

// Must precede the PCRE2 header, which uses it to map the generic names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QStringList>

#include <string>

namespace
{

// Backslash first, so that the backslashes added for the others are not doubled.
const QString kWildcardMetaChars = QStringLiteral("\\^$.[]()|?+*");

// Backtracking steps one match may take before it is given up (a mask like "*a*a*a*a*b" against a
// long name would otherwise take minutes).
constexpr uint32_t kMatchLimit = 10'000'000;

} // namespace

void EscapeWildcardChars(QString& text)
{
    for (const QChar meta : kWildcardMetaChars)
        text.replace(meta, QString(u'\\') + meta);
}

QString WildcardToRegex(const QString& mask)
{
    QString text = mask.isEmpty() ? QStringLiteral("*") : mask;
    const bool anchored = IsQuoted(text);
    if (anchored)
        text = text.mid(1, text.size() - 2);
    EscapeWildcardChars(text);
    // Escaping has already turned "*" into "\*", so the searches look for the two-character form.
    // The ends go first because the general replacement below would make them lazy, and a lazy
    // group at the end of an unanchored pattern captures nothing. For example, "a*b?.*" becomes
    // "a(.*?)b(.)\.(.*)".
    if (text.startsWith(QLatin1String("\\*")))
        text.replace(0, 2, QStringLiteral("(.*)"));
    if (text.endsWith(QLatin1String("\\*")))
        text.replace(text.size() - 2, 2, QStringLiteral("(.*)"));
    text.replace(QLatin1String("\\*"), QLatin1String("(.*?)"));
    text.replace(QLatin1String("\\?"), QLatin1String("(.)"));
    if (anchored)
        text = u'^' + text + u'$';
    return text;
}

QString MasksToRegex(const QString& masks)
{
    // Groups are numbered across the whole alternation: "a*|b*" gives "a(.*)|b(.*)", so text
    // matched by the second mask is in group 2, not 1. When there are no pieces the pattern is
    // empty, and an empty pattern matches any text.
    QStringList pieces;
    SplitList(masks, QStringLiteral("|"), pieces);
    QString result;
    for (const QString& mask : pieces) {
        if (!result.isEmpty())
            result += u'|';
        result += WildcardToRegex(mask);
    }
    return result;
}

QString MaskListToRegex(const QString& masks)
{
    return MasksToRegex(masks);
}

bool WildcardReplacementToRegex(QString& replacement)
{
    QString text = replacement;
    // Dollars are doubled before references are inserted, otherwise the references would be
    // doubled too: "*$?" becomes "$1$$$2".
    text.replace(u'$', QLatin1String("$$"));
    int converted = 0;
    for (qsizetype i = 0; i < text.size() && converted < 9; ++i) {
        if (text[i] != u'*' && text[i] != u'?')
            continue;
        const QString reference = u'$' + QString::number(++converted);
        text.replace(i, 1, reference);
        i += reference.size() - 1;
    }
    replacement = text;
    return converted > 0;
}

// Sole owner of both PCRE2 objects; it is held through a shared pointer, so they are freed with
// the last copy of the regex. Either pointer may be null, which the PCRE2 free functions accept.
struct CWildcardRegex::Code
{
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;

    ~Code()
    {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

CWildcardRegex CWildcardRegex::FromMasks(const QString& masks, bool caseSensitive)
{
    return FromPattern(MasksToRegex(masks), caseSensitive);
}

CWildcardRegex CWildcardRegex::FromPattern(const QString& pattern, bool caseSensitive)
{
    CWildcardRegex regex;
    regex.m_pattern = pattern;
    const std::string utf8 = ToUtf8(pattern);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const uint32_t options = PCRE2_UTF | (caseSensitive ? 0u : PCRE2_CASELESS);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), options, &errorCode,
                                     &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof message);
        // PCRE2 reports the offset in bytes, so the prefix is decoded to count it in QString
        // units: offset 3 in "ä(" is shown as 2.
        regex.m_error = QStringLiteral("%1（位于模式“%3”的第 %2 个字符处）")
                            .arg(QString::fromUtf8(reinterpret_cast<const char*>(message)))
                            .arg(FromUtf8(std::string_view(utf8).substr(0, errorOffset)).size())
                            .arg(pattern);
        return regex;
    }
    auto compiled = std::make_shared<Code>();
    compiled->code = code;
    compiled->context = pcre2_match_context_create(nullptr);
    // Without a context, matching still works but under PCRE2's built-in limit.
    if (compiled->context)
        pcre2_set_match_limit(compiled->context, kMatchLimit);
    regex.m_code = std::move(compiled);
    return regex;
}

bool CWildcardRegex::Contains(const QString& text) const
{
    if (!m_code)
        return false;
    const std::string subject = ToUtf8(text);
    // Match data is written during a match, so each call creates its own block; only the compiled
    // code is shared between threads.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_code->code, nullptr);
    if (!data)
        return false;
    const int rc = pcre2_match(m_code->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data,
                               m_code->context);
    pcre2_match_data_free(data);
    // No match and errors, including a reached match limit, are both negative and both count as
    // false.
    return rc >= 0;
}

Result<RegexSubstitution> CWildcardRegex::Substitute(const QString& subject, const QString& replacement, bool all) const
{
    if (!m_code)
        return Result<RegexSubstitution>::Fail(m_error.isEmpty() ? QStringLiteral("no pattern") : m_error);
    RegexSubstitution result;
    const std::string in = ToUtf8(subject);
    const std::string with = ToUtf8(replacement);
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(m_code->code, nullptr), &pcre2_match_data_free);
    if (!data)
        return Result<RegexSubstitution>::Fail(QStringLiteral("out of memory"));
    const auto subjectPtr = reinterpret_cast<PCRE2_SPTR>(in.data());
    std::string out;
    PCRE2_SIZE copied = 0; // bytes of `in` already in `out`
    PCRE2_SIZE start = 0;
    uint32_t flags = 0;
    // The end position is included because a pattern can match empty there: "(.*)" on "abc" with
    // "[$1]" and `all` gives "[abc][]", two replacements.
    while (start <= in.size()) {
        const int rc = pcre2_match(m_code->code, subjectPtr, in.size(), start, flags, data.get(), m_code->context);
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (flags == 0)
                break;
            // An empty match was found here before: step over one character and search again.
            ++start;
            // Skips UTF-8 continuation bytes, since a search must start on a character boundary.
            // The stepped-over character stays uncopied until the next match or the final append.
            while (start < in.size() && (static_cast<unsigned char>(in[start]) & 0xC0) == 0x80)
                ++start;
            flags = 0;
            continue;
        }
        if (rc < 0) {
            PCRE2_UCHAR message[256] = {};
            pcre2_get_error_message(rc, message, sizeof message);
            return Result<RegexSubstitution>::Fail(QString::fromUtf8(reinterpret_cast<const char*>(message)));
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        const uint32_t pairs = pcre2_get_ovector_count(data.get());
        out.append(in, copied, ovector[0] - copied);
        for (std::size_t i = 0; i < with.size(); ++i) {
            const char c = with[i];
            if (c != '$' || i + 1 >= with.size()) {
                out += c;
                continue;
            }
            const char next = with[i + 1];
            if (next == '$') {
                out += '$';
                ++i;
            } else if (next >= '1' && next <= '9') {
                const uint32_t group = static_cast<uint32_t>(next - '0');
                // `rc` is one more than the highest group that matched; a lower group may still be
                // unset, as in an alternative not taken. Only one digit is read, so "$12" is group
                // 1 followed by "2".
                if (group < pairs && static_cast<int>(group) < rc && ovector[2 * group] != PCRE2_UNSET)
                    out.append(in, ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]);
                ++i;
            } else {
                out += c;
            }
        }
        copied = ovector[1];
        ++result.replacements;
        if (!all)
            break;
        start = ovector[1];
        // After an empty match, the next try must be non-empty at the same position; otherwise the
        // loop would find the same empty match forever.
        flags = ovector[0] == ovector[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    }
    out.append(in, copied, std::string::npos);
    result.text = FromUtf8(out);
    return result;
}
