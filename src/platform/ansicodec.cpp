#include "platform/ansicodec.h"

#include <QStringDecoder>

namespace Platform
{

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeAnsi(const QByteArray& bytes)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid())
        return QString::fromUtf8(bytes); // no ICU codec: keep what UTF-8 can read, U+FFFD for the rest
    return gb18030.decode(bytes);
}

QByteArray EncodeAnsi(const QString& text)
{
    return text.toUtf8();
}

} // namespace Platform
