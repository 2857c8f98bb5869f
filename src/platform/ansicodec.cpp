#include "platform/ansicodec.h"

#include <QStringDecoder>

namespace Platform
{

namespace
{

bool InRange(uchar byte, uchar low, uchar high)
{
    return byte >= low && byte <= high;
}

/// The length of the GB18030 character that starts at `at` (1, 2 or 4), or 0 when the byte there
/// cannot start a complete one.
qsizetype Gb18030Length(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<uchar>(bytes.at(i)); };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (!InRange(lead, 0x81, 0xFE) || at + 1 >= bytes.size())
        return 0;
    const uchar second = byte(at + 1);
    if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE))
        return 2;
    if (InRange(second, 0x30, 0x39) && at + 3 < bytes.size() && InRange(byte(at + 2), 0x81, 0xFE) &&
        InRange(byte(at + 3), 0x30, 0x39))
        return 4;
    return 0;
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

const char* AnsiFallbackCodecName()
{
    return "GB18030";
}

QString DecodeAnsi(const QByteArray& bytes)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    if (!QStringDecoder(AnsiFallbackCodecName()).isValid())
        return QString::fromLatin1(bytes); // no converter: every byte stands for itself
    // The converter is given only runs of whole characters, each run flushed on its own, so that
    // no byte waits in its state for a continuation that never comes.
    QString text;
    text.reserve(bytes.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart) {
            QStringDecoder decoder(AnsiFallbackCodecName(), QStringDecoder::Flag::Stateless);
            text += decoder.decode(QByteArrayView(bytes).sliced(runStart, end - runStart));
        }
    };
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Gb18030Length(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        flushRun(at);
        text += QChar(static_cast<char16_t>(static_cast<uchar>(bytes.at(at))));
        runStart = ++at;
    }
    flushRun(bytes.size());
    return text;
}

QByteArray EncodeAnsi(const QString& text)
{
    return text.toUtf8();
}

} // namespace Platform
