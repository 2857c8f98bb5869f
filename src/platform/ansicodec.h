#pragma once

#include <QByteArray>
#include <QString>

namespace Platform
{

/// Reads "ANSI" text (what Windows calls the system code page). This is the one place where the
/// program decides what that code page is here: bytes that are valid UTF-8 are read as UTF-8, any
/// other bytes as GB18030 (the code page of Chinese Windows, a superset of GBK). Never fails and
/// never drops a byte: a byte that cannot start a complete GB18030 character (0x80, 0xFF, a lead
/// byte cut off by the end of the text or followed by a byte no character continues with) becomes
/// the character of the same value (U+0080 to U+00FF), and a complete sequence that maps to no
/// character becomes U+FFFD.
QString DecodeAnsi(const QByteArray& bytes);

/// Writes "ANSI" text: always UTF-8 on this platform.
QByteArray EncodeAnsi(const QString& text);

/// The converter name of the code page that DecodeAnsi falls back to for bytes that are not
/// UTF-8; for writers that must give such a file back in the code page it was read in.
const char* AnsiFallbackCodecName();

/// True when `bytes` is well-formed UTF-8 (an empty array is).
bool IsValidUtf8(const QByteArray& bytes);

} // namespace Platform
