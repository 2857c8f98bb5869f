#pragma once

#include <QByteArray>
#include <QString>

namespace Platform
{

/// Reads "ANSI" text (what Windows calls the system code page): bytes that are valid
/// UTF-8 are read as UTF-8, any other bytes as GB18030 (the code page of Chinese Windows, a superset
/// of GBK). Never fails: bytes GB18030 cannot map either become U+FFFD.
QString DecodeAnsi(const QByteArray& bytes);

/// Writes "ANSI" text: always UTF-8 on this platform.
QByteArray EncodeAnsi(const QString& text);

/// True when `bytes` is well-formed UTF-8 (an empty array is).
bool IsValidUtf8(const QByteArray& bytes);

} // namespace Platform
