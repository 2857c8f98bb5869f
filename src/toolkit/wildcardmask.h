#pragma once

#include "base/result.h"

#include <QString>

#include <memory>

// File-name wildcards ("*", "?") turned into regular expressions for the RegEx and Replace criteria's
// wildcard mode. The i-th group of a converted mask is what the i-th wildcard matched; the converted
// replacement names the groups as "$1" ... "$9" and writes a literal dollar sign as "$$".

/// One mask as a regular expression: metacharacters escaped (braces are not, so "a{2}" stays a
/// repetition), "*" at the start or end -> "(.*)", any other "*" -> "(.*?)", "?" -> "(.)". An empty
/// mask means "*". A quoted mask ("\"x*\"", at least three characters) is anchored: "^x(.*)$".
QString WildcardToRegex(const QString& mask);

/// Masks separated by "|" (empty pieces skipped) as one alternation of WildcardToRegex patterns.
QString MasksToRegex(const QString& masks);

/// The same as MasksToRegex (a second name of the same conversion).
QString MaskListToRegex(const QString& masks);

/// Turns a wildcard replacement into a "$n" replacement in place: every "$" becomes "$$", then the
/// first nine "*" or "?" become "$1" ... "$9" in order; further wildcards stay literal. True when at
/// least one wildcard was converted.
bool WildcardReplacementToRegex(QString& replacement);

/// Puts a backslash before every character of "\^$.[]()|?+*" in place (the escaping step alone).
void EscapeWildcardChars(QString& text);

/// What a substitution made: the new text and the number of matches replaced.
struct RegexSubstitution
{
    QString text;
    int replacements = 0;
};

/// A compiled pattern (PCRE2, UTF-8 mode) made from masks or from a converted pattern text. A pattern
/// that does not compile gives an invalid object that says why; using it matches nothing. Copies
/// share the compiled code; const operations may be called from several threads at once.
class CWildcardRegex
{
public:
    CWildcardRegex() = default;

    /// Compiles MasksToRegex(masks).
    static CWildcardRegex FromMasks(const QString& masks, bool caseSensitive);
    /// Compiles a pattern text as it stands.
    static CWildcardRegex FromPattern(const QString& pattern, bool caseSensitive);

    bool IsValid() const { return m_code != nullptr; }
    /// Why the pattern did not compile, e.g. "missing closing parenthesis at offset 3 of the pattern \"(\"".
    const QString& ErrorText() const { return m_error; }
    const QString& Pattern() const { return m_pattern; }

    /// True when the pattern matches somewhere in `text` (false for an invalid pattern or an error).
    bool Contains(const QString& text) const;

    /// Replaces the first match (or every match when `all`) with `replacement`, in which "$1" to "$9"
    /// stand for groups (a group that did not take part or does not exist gives nothing), "$$" for a
    /// dollar sign, and any other "$" for itself. Matching is bounded, so a pattern that would
    /// backtrack without end gives an error instead of hanging, as does an invalid pattern.
    Result<RegexSubstitution> Substitute(const QString& subject, const QString& replacement, bool all) const;

private:
    struct Code;
    std::shared_ptr<const Code> m_code;
    QString m_pattern;
    QString m_error;
};
