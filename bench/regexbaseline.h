#pragma once

// The baseline of the RegEx criterion: the cheapest loop that does the work the engine does for a
// RegEx with a replacement, written straight on PCRE2.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include "benchsupport.h"
#include "engine/criteria.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

/// The pattern and replacement both sides use: the first number of the name moves to its front.
/// Every bench name holds a digit, so every name changes.
inline constexpr char kBenchRegExPattern[] = "(\\D*)(\\d+)(.*)";
inline constexpr char16_t kBenchRegExReplacement[] = u"\\2 \\1\\3";

inline void SetBenchRegEx(KorvaneCriteria& c)
{
    c.regexEnabled = 1;
    c.regexV2 = 0;
    c.regexMatch = QString::fromUtf8(kBenchRegExPattern);
    c.regexReplace = QString::fromUtf16(kBenchRegExReplacement);
}

/// Per name: the name without its extension to UTF-8 (into a buffer kept between names), one JIT
/// match, the replacement's pieces and the captured groups joined, back to UTF-16 with the extension
/// put back, in one allocation of the new name. Compiled and JIT-compiled once.
class CBareRegExLoop
{
public:
    CBareRegExLoop()
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kBenchRegExPattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF,
                               &error, &offset, nullptr);
        if (m_code == nullptr || pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) != 0) {
            std::fprintf(stderr, "the baseline's pattern did not compile with the JIT\n");
            std::exit(2);
        }
        m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~CBareRegExLoop()
    {
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    CBareRegExLoop(const CBareRegExLoop&) = delete;
    CBareRegExLoop& operator=(const CBareRegExLoop&) = delete;

    /// The new names of `names` into `results` (resized to match).
    void Run(const std::vector<QString>& names, std::vector<QString>& results)
    {
        results.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const QString& name = names[i];
            const qsizetype dot = name.lastIndexOf(u'.');
            const QStringView stem = dot < 0 ? QStringView(name) : QStringView(name).first(dot);
            m_subject.resize(size_t(stem.size()) * 3);
            const size_t length = size_t(m_encoder.appendToBuffer(m_subject.data(), stem) - m_subject.data());
            const int rc =
                pcre2_jit_match(m_code, reinterpret_cast<PCRE2_SPTR>(m_subject.data()), length, 0, 0, m_data, nullptr);
            if (rc < 4) {
                results[i] = name;
                continue;
            }
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_data);
            const auto group = [&](int k) {
                m_joined.append(m_subject.data() + ovector[2 * k], ovector[2 * k + 1] - ovector[2 * k]);
            };
            m_joined.clear();
            group(2);
            m_joined += ' ';
            group(1);
            group(3);
            // One allocation for the new name: the joined bytes take at most one unit each, and the
            // extension goes on after them.
            const qsizetype extension = dot < 0 ? 0 : name.size() - dot;
            QString& result = results[i];
            result = QString(qsizetype(m_joined.size()) + extension, Qt::Uninitialized);
            QChar* end =
                m_decoder.appendToBuffer(result.data(), QByteArrayView(m_joined.data(), qsizetype(m_joined.size())));
            end = std::copy_n(name.constData() + name.size() - extension, extension, end);
            result.truncate(end - result.constData());
        }
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    /// Keeps a leading U+FEFF as the engine does.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    std::string m_subject;
    std::string m_joined;
};

/// `count` names of BenchFileName, in the order made.
inline std::vector<QString> BenchFileNames(int count)
{
    std::vector<QString> names;
    names.reserve(size_t(count));
    std::mt19937 random(42);
    for (int i = 0; i < count; ++i)
        names.push_back(BenchFileName(random, i));
    return names;
}
