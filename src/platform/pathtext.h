#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A path on Linux is bytes; the program holds paths as text. These two functions are the one way
// between the two, so that every name stays reachable, also one that is not UTF-8 (a name from an
// old archive, a disk of another system): bytes that form UTF-8 are read as UTF-8, and each byte
// that is not part of valid UTF-8 stands for the lone surrogate U+DC80 + (byte − 0x80) while the
// path is text, and becomes that byte again when the text becomes a path.
//
// Every system call on a path the program listed takes its bytes from PathBytes, never from
// QFile::encodeName or QString::toUtf8, which write a lone surrogate as "?".

namespace Platform
{

/// The first of the 128 code points that stand for a stray byte 0x80..0xFF (U+DC80..U+DCFF).
inline constexpr char16_t kStrayByteFirst = 0xDC80;

/// True for a character that stands for a stray byte of a path.
inline bool IsStrayByte(char16_t c)
{
    return c >= kStrayByteFirst && c <= 0xDCFF;
}

/// The text of a path or name given as bytes. Never fails; PathBytes gives the same bytes back.
QString PathText(QByteArrayView bytes);

/// The bytes of a path or name held as text: UTF-8, with each stray-byte character written as its
/// byte. Any other lone surrogate (not from PathText) is written as "?", as Qt writes it.
QByteArray PathBytes(QStringView text);

/// The first of the 128 private-use code points (U+10FF80..U+10FFFF) that carry stray bytes through
/// code that takes only well-formed Unicode (UTF-8 or UTF-32 for a regular-expression library).
inline constexpr char32_t kStrayByteCarrierFirst = 0x10FF80;

/// `text` with each stray-byte character replaced by its carrier code point, so that a converter
/// to UTF-8 or UTF-32 keeps it instead of writing U+FFFD.
QString StrayBytesToCarriers(QStringView text);

/// `text` with each carrier code point put back as its stray-byte character.
QString CarriersToStrayBytes(QString text);

/// The length of the well-formed UTF-8 sequence at the start of `bytes` (1 to 4), 0 when the bytes
/// there form none, and −1 when they begin one that `bytes` ends before completing. Overlong forms,
/// surrogates and code points above U+10FFFF form none.
int Utf8SequenceLength(QByteArrayView bytes);

} // namespace Platform
