/*
 * Converts paths between bytes and UTF-16 text so that bytes outside valid UTF-8 survive the round
 * trip. PathText lets Utf8SequenceLength split its input into well-formed runs and single stray
 * bytes, and PathBytes reverses this by encoding the runs between stray characters. A second pair
 * of functions swaps stray characters for carrier code points and back, around code that rejects
 * lone surrogates. The functions share no state beyond the constants that fix both ranges.
 */
#include "platform/pathtext.h"

namespace Platform
{

int Utf8SequenceLength(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const auto at = [&](qsizetype i) { return static_cast<uchar>(bytes[i]); };
    const uchar lead = at(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80; // the range of the second byte, narrowed where overlong forms or surrogates lie
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte alone rules out bad values: E0 9F would encode below U+0800, ED A0 a
        // surrogate, and F4 90 a value above U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // Reached only while the bytes so far fit, so E2 82 at the end gives -1 but E2 41 gives 0.
        if (i >= bytes.size())
            return -1;
        const uchar byte = at(i);
        if (i == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF))
            return 0;
    }
    return length;
}

QString PathText(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && static_cast<uchar>(bytes[i]) < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(size);
    text += QLatin1StringView(bytes.first(i));
    // Runs of well-formed UTF-8 go to the decoder whole; a byte that starts no whole sequence
    // stands for itself.
    qsizetype runStart = i;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            text += QString::fromUtf8(bytes.sliced(runStart, end - runStart));
    };
    while (i < size) {
        // 0 and -1 are treated alike: one byte becomes stray and scanning resumes at the next, so
        // a trailing E2 82 becomes U+DCE2 U+DC82.
        const int length = Utf8SequenceLength(bytes.sliced(i));
        if (length > 0) {
            i += length;
            continue;
        }
        flush(i);
        text += QChar(static_cast<char16_t>(kStrayByteFirst + (static_cast<uchar>(bytes[i]) - 0x80)));
        runStart = ++i;
    }
    flush(size);
    return text;
}

QString StrayBytesToCarriers(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The low half of a valid pair can also lie in U+DC80..U+DCFF; replacing it would break
        // the pair.
        if (!IsStrayByte(c) || (i > 0 && text[i - 1].isHighSurrogate())) {
            if (!out.isNull())
                out += text[i];
            continue;
        }
        if (out.isNull()) {
            out.reserve(text.size() + 8);
            out += text.first(i);
        }
        // For example, U+DCE9 becomes U+10FFE9, stored as the pair DBFF DFE9.
        const char32_t carrier = kStrayByteCarrierFirst + (c - kStrayByteFirst);
        out += QChar(QChar::highSurrogate(carrier));
        out += QChar(QChar::lowSurrogate(carrier));
    }
    return out.isNull() ? text.toString() : out;
}

QString CarriersToStrayBytes(QString text)
{
    // All 128 carriers share this high surrogate, which also covers U+10FC00..U+10FF7F, hence the
    // range check on the decoded value below.
    const char16_t high = QChar::highSurrogate(kStrayByteCarrierFirst);
    if (!text.contains(QChar(high)))
        return text;
    qsizetype out = 0;
    // Rewriting in place works because a pair shrinks to one unit, so `out` never overtakes `i`.
    QChar* p = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i].unicode() == high && i + 1 < size && p[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(p[i], p[i + 1]);
            if (c >= kStrayByteCarrierFirst) {
                p[out++] = QChar(static_cast<char16_t>(kStrayByteFirst + (c - kStrayByteCarrierFirst)));
                ++i;
                continue;
            }
        }
        p[out++] = p[i];
    }
    text.truncate(out);
    return text;
}

QByteArray PathBytes(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && !IsStrayByte(text[i].unicode()))
        ++i;
    if (i == size)
        return text.toUtf8();
    QByteArray bytes;
    // A UTF-16 unit needs at most three UTF-8 bytes; a pair takes four for two units.
    bytes.reserve(size * 3);
    qsizetype runStart = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (!IsStrayByte(c))
            continue;
        // The low half of a pair is no stray byte (PathText never puts one after a high half).
        if (i > 0 && text[i - 1].isHighSurrogate())
            continue;
        bytes += text.sliced(runStart, i - runStart).toUtf8();
        bytes += static_cast<char>(0x80 + (c - kStrayByteFirst));
        runStart = i + 1;
    }
    bytes += text.sliced(runStart).toUtf8();
    return bytes;
}

} // namespace Platform
