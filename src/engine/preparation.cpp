#include "engine/nameengine.h"

#include "engine/enginetr.h"
#include "engine/regexescape.h"
#include "toolkit/casemodes.h"
#include "toolkit/textpositions.h"
#include "toolkit/wildcardmask.h"

#include <algorithm>

namespace
{
namespace rc = boost::regex_constants;

using Engine::Tr;

/// What is wrong with a pattern and where: the library's own words (they name the fault exactly)
/// and the number of characters before the place it was found.
QString PatternError(const QString& what, qsizetype position)
{
    return Tr("%1（在第 %2 个字符处）").arg(what).arg(position + 1);
}

/// Boost's message without the copy of the pattern it appends.
QString BoostPatternError(const boost::regex_error& error, const QString& pattern)
{
    QString what = QString::fromLocal8Bit(error.what());
    const qsizetype end = what.indexOf(QStringLiteral(".  "));
    if (end > 0)
        what.truncate(end);
    return PatternError(what, std::min<qsizetype>(static_cast<qsizetype>(error.position()), pattern.size()));
}

const QString kPartSeparator = QStringLiteral("(?X)");

// Compiles an ECMAScript pattern over the name's code points. Boost's engine rather than the
// standard library's: it gives up on a pattern that backtracks without end (such as "(a*)*b")
// where the standard library's engine would freeze the program on every recompute. False when the
// pattern does not compile.
bool CompileWidePattern(const QString& pattern, bool matchCase, boost::wregex& compiled)
{
    try {
        boost::wregex::flag_type flags = boost::regex::ECMAScript | boost::regex::no_except;
        if (!matchCase)
            flags |= boost::regex::icase;
        compiled.assign(pattern.toStdWString(), flags);
        return !compiled.empty() && compiled.status() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// An ECMAScript replacement as a Boost format: Boost reads a backslash as an escape, ECMAScript
// as a plain character, so every backslash is doubled. "$n", "$&" and "$$" mean the same to both.
std::wstring EcmaReplacementAsFormat(const QString& replacement)
{
    QString format = replacement;
    format.replace(u'\\', QStringLiteral("\\\\"));
    return format.toStdWString();
}

// Placeholders "%0" to "%9" of a simple RegEx replacement become Boost group references.
void ReplaceSimplePlaceholders(QString& part)
{
    for (int n = 0; n <= 9 && part.contains(u'%'); ++n)
        part.replace(QStringLiteral("%%1").arg(n), QStringLiteral("${%1}").arg(n));
}
/// The plain replacement as literal pieces (UTF-8) and references \1 to \9, read once from
/// left to right. Empty when the text is no valid UTF-16, which UTF-8 pieces cannot carry.
std::vector<RegexReplacementPiece> SplitRegexReplacement(const QString& replacement)
{
    std::vector<RegexReplacementPiece> pieces;
    if (!replacement.isValidUtf16())
        return pieces;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            pieces.push_back({literal.toStdString(), 0});
        literal.clear();
    };
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.size() && replacement[i + 1] >= u'1' && replacement[i + 1] <= u'9') {
            flush();
            pieces.push_back({{}, replacement[i + 1].unicode() - u'0'});
            ++i;
            continue;
        }
        literal += c;
    }
    flush();
    return pieces;
}

} // namespace

void CNameEngine::PrepareRegEx(NewNameContext& context)
{
    context.regexReplacement = m_criteria.regexReplace;
    ExpandClipboardTag(context.regexReplacement);
    const bool simple = m_criteria.regexSimple != 0;

    if (simple || m_criteria.regexV2 != 0) {
        QStringList parts;
        SplitToArray(context.regexReplacement, parts, kPartSeparator);
        for (QString part : parts) {
            if (simple) {
                EscapeRegexChars(part);
                ApplyCaseEscapes(part);
                ReplaceSimplePlaceholders(part);
            }
            context.regexReplacements.push_back(part.toStdWString());
        }
        if (m_criteria.regexMatch.isEmpty())
            return;
        SplitToArray(m_criteria.regexMatch, parts, kPartSeparator);
        for (QString part : parts) {
            rc::match_flag_type matchFlags = rc::format_all | rc::format_first_only;
            if (simple)
                matchFlags |= rc::format_no_copy;
            boost::regex::flag_type compileFlags = boost::regex::perl;

            // A trailing "/i", "/g", "/gi" or "/ig" sets the flags; an escaped "\/" is no suffix.
            const qsizetype slash = part.lastIndexOf(u'/');
            const bool escapedSlash = slash > 0 && part.lastIndexOf(u'\\') == slash - 1;
            if (slash >= 0 && !escapedSlash) {
                QString suffix = part.mid(slash + 1);
                while (!suffix.isEmpty() && suffix.back().isSpace())
                    suffix.chop(1);
                const bool ignoreCase = suffix == u"i" || suffix == u"gi" || suffix == u"ig";
                const bool global = suffix == u"g" || suffix == u"gi" || suffix == u"ig";
                if (ignoreCase)
                    compileFlags |= boost::regex::icase;
                if (global)
                    matchFlags &= ~rc::format_first_only;
                if (ignoreCase || global)
                    part.truncate(slash);
            }
            if (part.startsWith(u"(?b)")) {
                part.remove(0, 4);
                compileFlags = boost::regex::basic | (compileFlags & boost::regex::icase);
            } else if (part.startsWith(u"(?e)")) {
                part.remove(0, 4);
                compileFlags = boost::regex::extended | (compileFlags & boost::regex::icase);
            }
            if (simple) {
                EscapeRegexChars(part);
                // The highest placeholder takes the rest of the name; the ones before it take as
                // little as they can, so "%1-%2" splits at the first "-".
                int last = -1;
                for (int n = 0; n <= 9; ++n) {
                    if (part.size() < 2 || !part.contains(u'%'))
                        break;
                    const QString placeholder = QStringLiteral("%%1").arg(n);
                    if (part.contains(placeholder)) {
                        part.replace(placeholder, QStringLiteral("(?<%1>.+?)").arg(n));
                        last = n;
                    }
                }
                if (last >= 0)
                    part.replace(QStringLiteral("(?<%1>.+?)").arg(last), QStringLiteral("(?<%1>.+)").arg(last));
            }
            if (part.isEmpty()) {
                context.regexInvalid = true;
                if (context.regexError.isEmpty())
                    context.regexError = Tr("表达式为空");
                continue;
            }
            try {
                boost::wregex compiled(part.toStdWString(), compileFlags);
                context.regexPatterns.emplace_back(std::move(compiled), matchFlags);
            } catch (const boost::regex_error& error) {
                context.regexInvalid = true;
                if (context.regexError.isEmpty())
                    context.regexError = BoostPatternError(error, part);
            } catch (const std::exception& error) {
                context.regexInvalid = true;
                if (context.regexError.isEmpty())
                    context.regexError = QString::fromLocal8Bit(error.what());
            }
        }
        return;
    }

    if (m_criteria.regexMatch.isEmpty())
        return;
    const QByteArray pattern = m_criteria.regexMatch.toUtf8();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF, &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
        context.regexInvalid = true;
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof message);
        // The offset counts bytes of the UTF-8 pattern; the user counts characters.
        const qsizetype position =
            QString::fromUtf8(pattern.left(static_cast<qsizetype>(std::min<PCRE2_SIZE>(errorOffset, pattern.size()))))
                .size();
        context.regexError = PatternError(QString::fromUtf8(reinterpret_cast<const char*>(message)), position);
        return;
    }
    context.regexPcre.reset(code);
    // Ten pairs: the whole match and at most nine captured groups, as the replacement's \1 to \9.
    context.regexMatchData.reset(pcre2_match_data_create(10, nullptr));
    // A name is at most a few hundred characters; a match that needs more steps than this is a pattern
    // that backtracks without end, and it fails for this name instead of freezing the recompute.
    context.regexMatchContext.reset(pcre2_match_context_create(nullptr));
    if (context.regexMatchContext)
        pcre2_set_match_limit(context.regexMatchContext.get(), 1000000);
    // Compiled to machine code the pattern matches several times faster; the match limit holds for
    // it too. Where the JIT is not available the interpreter matches as before.
    if (pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0 && context.regexMatchContext) {
        context.regexJitStack.reset(pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr));
        if (context.regexJitStack) {
            pcre2_jit_stack_assign(context.regexMatchContext.get(), nullptr, context.regexJitStack.get());
            context.regexJit = true;
        }
    }
    context.regexPieces = SplitRegexReplacement(context.regexReplacement);
    context.regexLiteralsAscii =
        std::all_of(context.regexPieces.begin(), context.regexPieces.end(), [](const auto& piece) {
            return std::all_of(piece.literal.begin(), piece.literal.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        });
}

void CNameEngine::PrepareReplace(NewNameContext& context)
{
    QString text = m_criteria.replaceText;
    context.replaceOccurrence = ParseOccurrencePrefix(text);
    if (m_criteria.replaceFirstOnly != 0)
        context.replaceOccurrence = Occurrence::First;
    // The plain mode's texts take the clipboard once per run rather than once per row: the
    // clipboard cannot change while the recompute holds the UI thread.
    context.replaceSearchText = text;
    ExpandClipboardTag(context.replaceSearchText);
    context.replaceWithText = m_criteria.replaceWith;
    ExpandClipboardTag(context.replaceWithText);
    const bool matchCase = m_criteria.replaceMatchCase != 0;

    if (HasRegexPrefix(text)) {
        boost::wregex compiled;
        if (CompileWidePattern(text, matchCase, compiled)) {
            context.replacePatterns.push_back(std::move(compiled));
            context.replaceTexts.push_back(EcmaReplacementAsFormat(m_criteria.replaceWith));
        }
        return;
    }

    if (!text.contains(u'*') && !text.contains(u'?') && !IsQuoted(text)) {
        if (!text.contains(u'|'))
            return; // plain text: replaced as it stands, per item
        QString search = text;
        QString with = m_criteria.replaceWith;
        ExpandClipboardTag(search);
        ExpandClipboardTag(with);
        QStringList searchParts;
        QStringList withParts;
        SplitToArray(search, searchParts, QStringLiteral("|"));
        SplitToArray(with, withParts, QStringLiteral("|"));
        QString pattern;
        QString format;
        QString replacement;
        int alternative = 0;
        for (int i = 0; i < searchParts.size(); ++i) {
            QString part = searchParts[i];
            if (part.isEmpty())
                continue;
            if (!pattern.isEmpty())
                pattern += u'|';
            EscapeRegexChars(part);
            pattern += u'(';
            if (context.replaceOccurrence == Occurrence::Start)
                pattern += u'^';
            pattern += part;
            if (context.replaceOccurrence == Occurrence::Last)
                pattern += QStringLiteral("(?!.*") + part + u')';
            if (context.replaceOccurrence == Occurrence::End)
                pattern += u'$';
            pattern += u')';
            if (i < withParts.size()) {
                replacement = withParts[i];
                EscapeRegexChars(replacement);
                // Inside a conditional of the format a bare ":" starts the "else" branch and would
                // cut the replacement short; the user means a literal colon.
                replacement.replace(u':', QStringLiteral("\\:"));
            }
            ++alternative;
            format += QStringLiteral("(?{%1}%2)").arg(alternative).arg(replacement);
        }
        if (pattern.isEmpty())
            return;
        try {
            boost::regex::flag_type flags = boost::regex::perl | boost::regex::no_except;
            if (!matchCase)
                flags |= boost::regex::icase;
            boost::regex compiled(pattern.toStdString(), flags);
            if (!compiled.empty() && compiled.status() == 0)
                context.replaceAlternation = std::move(compiled);
        } catch (const std::exception&) {
        }
        context.replaceFormat = format.toStdString();
        return;
    }

    // Wildcard mode: "*" and "?" in the search become groups that the replacement refers to.
    QStringList searchParts;
    QStringList withParts;
    SplitToArray(text, searchParts, QStringLiteral("|"));
    SplitToArray(m_criteria.replaceWith, withParts, QStringLiteral("|"));
    for (int i = 0; i < searchParts.size(); ++i) {
        if (searchParts[i].isEmpty())
            continue;
        boost::wregex compiled;
        if (!CompileWidePattern(MasksToRegex(searchParts[i]), matchCase, compiled)) {
            context.replacePatterns.clear();
            context.replaceTexts.clear();
            continue;
        }
        QString replacement = i < withParts.size() ? withParts[i] : withParts.isEmpty() ? QString() : withParts.last();
        WildcardReplacementToRegex(replacement);
        context.replacePatterns.push_back(std::move(compiled));
        context.replaceTexts.push_back(EcmaReplacementAsFormat(replacement));
    }
}

void CNameEngine::PrepareCase(NewNameContext& context) const
{
    SplitList(m_criteria.caseExceptions, QStringLiteral(":"), context.caseExceptions);
    for (qsizetype i = 0; i < context.caseExceptions.size();) {
        const QString& entry = context.caseExceptions[i];
        if (entry == u"<rnup>" || entry == u"<rnlo>") {
            context.romanCase = entry == u"<rnup>" ? RomanCase::Upper : RomanCase::Lower;
            context.caseExceptions.removeAt(i);
        } else {
            ++i;
        }
    }
    if (m_criteria.caseMode != CaseMode::TitleEnhanced)
        return;

    context.titleLowerWords = DefaultTitleCaseSmallWords();
    while (!context.caseExceptions.isEmpty() &&
           (context.caseExceptions.first() == u"<clear>" || context.caseExceptions.first() == u"<ic>")) {
        if (context.caseExceptions.first() == u"<clear>")
            context.titleClearDefaults = true;
        else
            context.titleIgnoreCase = true;
        context.caseExceptions.removeFirst();
    }
    if (context.titleClearDefaults)
        context.titleLowerWords.clear();

    // "$WORD" puts a word into the capitals set (written in capitals) or the small-word set;
    // "$$x" is an ordinary exception "$x".
    for (qsizetype i = 0; i < context.caseExceptions.size();) {
        const QString trimmed = context.caseExceptions[i].trimmed();
        if (trimmed.size() < 2 || trimmed[0] != u'$') {
            ++i;
            continue;
        }
        const QString word = trimmed.mid(1);
        if (word.startsWith(u'$')) {
            context.caseExceptions[i] = word;
            ++i;
            continue;
        }
        context.caseExceptions.removeAt(i);
        if (word == word.toUpper())
            context.titleUpperWords.insert(word.toLower());
        else
            context.titleLowerWords.insert(word.toLower());
    }
}

QString CNameEngine::RegexProblem()
{
    if (!IsPanelActive(m_criteria, PanelId::RegEx))
        return {};
    NewNameContext context;
    PrepareRegEx(context);
    return context.regexError;
}

void CNameEngine::PrepareRun(NewNameContext& context)
{
    PrepareRegEx(context);
    if (IsPanelActive(m_criteria, PanelId::Replace))
        PrepareReplace(context);
    SplitList(m_criteria.removeWords, QStringLiteral(" "), context.removeWords);
    context.removeWordCount = context.removeWords.size();
    PrepareCase(context);

    m_hooks->SetWaitCursor(true);
    if (m_script != nullptr) {
        m_script->BeginRun();
        if (IsPanelActive(m_criteria, PanelId::Special) && m_criteria.javascriptRenaming != 0 &&
            !m_criteria.script.isEmpty())
            context.script = m_script->CompileScript(m_criteria.script, context.scriptError);
    }
}

void CNameEngine::ReleaseRun(NewNameContext& context)
{
    context.regexMatchData.reset();
    context.regexMatchContext.reset();
    context.regexJitStack.reset();
    context.regexPieces.clear();
    context.regexPcre.reset();
    context.regexPatterns.clear();
    context.regexReplacements.clear();
    context.replaceAlternation.reset();
    context.replacePatterns.clear();
    context.replaceTexts.clear();
    context.script.reset();
    if (m_script != nullptr)
        m_script->EndRun();
    m_hooks->SetWaitCursor(false);
}
