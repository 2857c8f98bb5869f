// Criteria RegEx (1), Name (2), Replace (3) and the character translations.
#include "engine/nameengine.h"

#include "engine/engineutil.h"
#include "engine/textreuse.h"
#include "platform/pathtext.h"
#include "toolkit/casemodes.h"
#include "toolkit/numbering.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/textpositions.h"
#include "toolkit/timeutilities.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
/// Where the last "." of `text` is, -1 when it has none: looked for from the end, where a name's
/// extension puts it a few characters away.
qsizetype LastDot(QStringView text)
{
    for (qsizetype i = text.size(); i > 0;)
        if (text[--i] == u'.')
            return i;
    return -1;
}

/// UTF-16 to UTF-8 into `out`, a buffer kept between names that only grows; returns the bytes
/// written. A stray byte of a name that is not UTF-8 travels as its carrier code point, any other
/// lone surrogate becomes U+FFFD, as in QString::toUtf8. Runs of ASCII go eight characters at a
/// time where the processor allows.
size_t ToUtf8(QStringView text, std::string& out)
{
    const size_t size = static_cast<size_t>(text.size());
    // A stray byte's carrier takes four bytes for one unit; nothing takes more.
    if (out.size() < 4 * size)
        out.resize(4 * size);
    const char16_t* p = text.utf16();
    char* o = out.data();
    size_t i = 0;
    bool tailTried = false;
    while (i < size) {
#if defined(__SSE2__)
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        while (i + 8 <= size) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
            o += 8;
            i += 8;
        }
        // Fewer than eight left: when they and the units before them up to eight are ASCII, one
        // more block that ends with the text, over the bytes those units before gave (one each).
        if (!tailTried && i < size && i + 8 > size && size >= 8) {
            tailTried = true;
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 8));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o - (8 - (size - i))), _mm_packus_epi16(units, units));
                o += size - i;
                i = size;
            }
        }
        if (i == size)
            break;
#endif
        char32_t c = p[i++];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i < size && QChar::isLowSurrogate(p[i])) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), p[i]);
            ++i;
        } else if (Platform::IsStrayByte(static_cast<char16_t>(c))) {
            c = Platform::kStrayByteCarrierFirst + (c - Platform::kStrayByteFirst);
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return static_cast<size_t>(o - out.data());
}

/// Well-formed UTF-8 to UTF-16 into `out` (room for one unit per byte), each carrier code point put
/// back as its stray-byte character in the same pass. Returns the units written, or -1 when the
/// bytes are not well-formed UTF-8 (nothing of the kind is then decided here). A leading U+FEFF is a
/// character like any other.
qsizetype DecodeWellFormedUtf8(std::string_view bytes, char16_t* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    char16_t* o = out;
    size_t i = 0;
    while (i < size) {
#if defined(__SSE2__)
        while (i + 8 <= size) {
            const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(eight) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
            o += 8;
            i += 8;
        }
        if (i == size)
            break;
#endif
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            *o++ = lead;
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return -1;
        }
        if (size - i < length)
            return -1;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = s[i + k];
            if ((next & 0xC0) != 0x80)
                return -1;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points above U+10FFFF are no UTF-8.
        if ((length == 3 && (c < 0x800 || QChar::isSurrogate(c))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return -1;
        i += length;
        if (c >= Platform::kStrayByteCarrierFirst) {
            *o++ = static_cast<char16_t>(Platform::kStrayByteFirst + (c - Platform::kStrayByteCarrierFirst));
        } else if (c >= 0x10000) {
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
        } else {
            *o++ = static_cast<char16_t>(c);
        }
    }
    return o - out;
}

/// A part of a new name from the UTF-8 the matcher worked on, with room for `room` more units (the
/// extension the new name gets back; see ComputeNewName): one allocation. Carriers become their
/// stray bytes again; bytes that are not well-formed (a pattern may cut a character with \C) are
/// decoded as Qt decodes them, each bad sequence as U+FFFD.
QString DecodeNamePart(std::string_view bytes, qsizetype room, QStringDecoder& decoder)
{
    QString result(static_cast<qsizetype>(bytes.size()) + room, Qt::Uninitialized);
    const qsizetype written = DecodeWellFormedUtf8(bytes, reinterpret_cast<char16_t*>(result.data()));
    if (written >= 0) {
        result.truncate(written);
        return result;
    }
    const QChar* const end =
        decoder.appendToBuffer(result.data(), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    result.truncate(end - result.constData());
    return Platform::CarriersToStrayBytes(std::move(result));
}

/// `out` made `units` long over the text it holds when nobody else does (so that a run reuses one
/// buffer), with room for `room` more units after them; its units are unspecified.
void SizeBuffer(QString& out, qsizetype units, qsizetype room)
{
    if (out.isDetached() && out.capacity() >= units + room) {
        SetTextLength(out, units);
    } else {
        out = QString(units + room, Qt::Uninitialized);
        SetTextLength(out, units);
    }
}

/// Well-formed UTF-8 `pieces` one after the other into `out` (see SizeBuffer), with room for `room`
/// more units; each carrier code point becomes its stray byte again. False, `out` then unspecified,
/// when a piece is not well-formed on its own: the pieces must then be joined and decoded whole
/// (DecodeNamePart), as a pattern may cut a character in two and another piece hold the rest of it.
bool DecodeWellFormedPieces(const std::vector<std::string_view>& pieces, size_t bytes, qsizetype room, QString& out)
{
    SizeBuffer(out, static_cast<qsizetype>(bytes), room);
    auto* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    for (const std::string_view piece : pieces) {
        const qsizetype written = DecodeWellFormedUtf8(piece, o);
        if (written < 0)
            return false;
        o += written;
    }
    SetTextLength(out, o - begin);
    return true;
}

/// ASCII bytes to as many UTF-16 units at `out`; returns the end of what was written. A few bytes
/// at a time where the processor allows, the last block overlapping the one before it.
inline char16_t* WidenAscii(std::string_view bytes, char16_t* out)
{
    const char* const p = bytes.data();
    const size_t size = bytes.size();
#if defined(__SSE2__)
    const auto eightAt = [p, out](size_t at) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
    };
    const auto fourAt = [p, out](size_t at) {
        int four = 0;
        std::memcpy(&four, p + at, sizeof four);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at),
                         _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128()));
    };
    if (size >= 8) {
        for (size_t at = 0; at + 8 <= size; at += 8)
            eightAt(at);
        if (size % 8 != 0)
            eightAt(size - 8);
        return out + size;
    }
    if (size >= 4) {
        fourAt(0);
        fourAt(size - 4);
        return out + size;
    }
#endif
    for (size_t at = 0; at < size; ++at)
        out[at] = static_cast<char16_t>(p[at]);
    return out + size;
}

/// The std::string and std::wstring conversions of QString drop a leading U+FEFF, which a name may
/// begin with (and which the rule may have put there): these keep it.
QString FromUtf8KeepingBom(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

QString FromWideKeepingBom(const std::wstring& text)
{
    static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 here");
    QStringDecoder decoder(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringDecoder::Utf32LE
                                                                         : QStringDecoder::Utf32BE,
                           QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(reinterpret_cast<const char*>(text.data()),
                                         static_cast<qsizetype>(text.size() * sizeof(wchar_t))));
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
        subject = context.itemName;
        if (m_criteria.regexIncludeExtension == 0 && !IgnoresExtension(context)) {
            // The row's split (ComputeNewName) has looked for the same dot, unless a rename pair
            // gave it another name.
            const qsizetype dot = context.listedDot >= -1 ? context.listedDot : LastDot(subject);
            if (dot >= 0)
                subject = subject.first(dot);
        }
    }

    if (context.regexPcre) {
        std::string& buffer = context.regexSubject;
        const size_t length = ToUtf8(subject, buffer);
        const char* const utf8 = buffer.data();
        const auto match = [&](uint32_t matchOptions) {
            // The subject is valid UTF-8 (ToUtf8 makes it): the compiled matcher needs no check of it.
            if (context.regexJit && matchOptions == 0)
                return pcre2_jit_match(context.regexPcre.get(), reinterpret_cast<PCRE2_SPTR>(utf8), PCRE2_SIZE(length),
                                       0, 0, context.regexMatchData.get(), context.regexMatchContext.get());
            return pcre2_match(context.regexPcre.get(), reinterpret_cast<PCRE2_SPTR>(utf8), PCRE2_SIZE(length), 0,
                               matchOptions, context.regexMatchData.get(), context.regexMatchContext.get());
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
                return std::string_view(utf8 + start, static_cast<size_t>(end - start));
            };
            if (!context.regexPieces.empty()) {
                // The pieces in order; a reference to a group the pattern did not capture stays as
                // written.
                static constexpr char kDigits[] = "\\0\\1\\2\\3\\4\\5\\6\\7\\8\\9";
                std::vector<std::string_view>& pieces = context.regexPieceBytes;
                pieces.clear();
                size_t bytes = 0;
                for (const RegexReplacementPiece& piece : context.regexPieces) {
                    const std::string_view text = piece.group == 0 ? std::string_view(piece.literal)
                                                  : piece.group <= groups
                                                      ? groupBytes(piece.group)
                                                      : std::string_view(kDigits + 2 * piece.group, 2);
                    pieces.push_back(text);
                    bytes += text.size();
                }
                // Most results are made straight in the new name's text; the rest joined first.
                QString& out = context.nameBuffer;
                bool made = true;
                if (length == static_cast<size_t>(subject.size()) && context.regexLiteralsAscii) {
                    // An ASCII name and ASCII literals (one byte for each unit of the subject: no
                    // unit took more): every byte of the result is its own UTF-16 unit.
                    SizeBuffer(out, static_cast<qsizetype>(bytes), context.extensionSize);
                    char16_t* o = reinterpret_cast<char16_t*>(out.data());
                    for (const std::string_view piece : pieces)
                        o = WidenAscii(piece, o);
                } else {
                    made = DecodeWellFormedPieces(pieces, bytes, context.extensionSize, out);
                }
                if (made) {
                    // The name's earlier text becomes the buffer if it owns one; a view of the
                    // row's name is not kept.
                    name.swap(out);
                    if (!out.isDetached())
                        out = QString();
                } else {
                    std::string& joined = context.regexResult;
                    joined.clear();
                    for (const std::string_view piece : pieces)
                        joined += piece;
                    name = DecodeNamePart(joined, context.extensionSize, context.regexDecoder);
                }
            } else {
                // A replacement that is no valid UTF-16 keeps its stray units: read it unit by unit.
                const QString& replacement = context.regexReplacement;
                QString result;
                for (qsizetype i = 0; i < replacement.size(); ++i) {
                    if (replacement[i] == u'\\' && i + 1 < replacement.size()) {
                        const int k = replacement[i + 1].unicode() - u'0';
                        if (k >= 1 && k <= groups) {
                            result += DecodeNamePart(groupBytes(k), 0, context.regexDecoder);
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
            name = Platform::CarriersToStrayBytes(FromWideKeepingBom(text));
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
        name = Platform::CarriersToStrayBytes(FromWideKeepingBom(text));
    } else if (context.replaceAlternation) {
        try {
            rc::match_flag_type flags = rc::format_all;
            if (context.replaceOccurrence == Occurrence::First)
                flags |= rc::format_first_only;
            const std::string result = boost::regex_replace(Platform::StrayBytesToCarriers(name).toStdString(),
                                                            *context.replaceAlternation, context.replaceFormat, flags);
            if (!result.empty())
                name = Platform::CarriersToStrayBytes(FromUtf8KeepingBom(result));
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
