#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Platform
{

/// Reads "ANSI" text (what Windows calls the system code page). This is the one place where the
/// program decides what that code page is here: bytes that are valid UTF-8 are read as UTF-8, any
/// other bytes in the code page Windows would pick for the user's locale (AnsiCodePage()). Never
/// fails and never drops a byte: a byte that starts no character of that code page (or whose
/// character the code page leaves undefined) becomes the character of the same value (U+0080 to
/// U+00FF). Any thread.
QString DecodeAnsi(const QByteArray& bytes);

/// Reads `bytes` in the Windows code page `codePage` (one that AnsiCodePageOfLocale gives) by the
/// same rules as DecodeAnsi, UTF-8 first; an unknown code page reads each byte as itself.
QString DecodeAnsi(const QByteArray& bytes, int codePage);

/// Writes "ANSI" text: always UTF-8 on this platform; a character that stands for a stray byte of
/// a file name (see pathtext.h) is written as that byte.
QByteArray EncodeAnsi(const QString& text);

/// The code page Windows picks for the locale `locale` in the form of LANG ("zh_CN.UTF-8",
/// "pt_BR", "sr_RS@latin", "C"): 936 for Chinese of the mainland and Singapore, 950 for Chinese of
/// Taiwan, Hong Kong and Macao, 932 Japanese, 949 Korean, 1250 Central European, 1251 Cyrillic,
/// 1253 Greek, 1254 Turkish and Azerbaijani, 1255 Hebrew, 1256 Arabic, Persian and Urdu, 1257
/// Baltic, 1258 Vietnamese, 874 Thai, and 1252 for every other language and for C and POSIX.
int AnsiCodePageOfLocale(QByteArrayView locale);

/// The code page of the user's locale now: AnsiCodePageOfLocale of the first of LC_ALL, LC_CTYPE
/// and LANG that is set and not empty (1252 when none is).
int AnsiCodePage();

/// The converter name of the code page that DecodeAnsi reads non-UTF-8 bytes in now ("GB18030"
/// for 936, "windows-1252" and so on); for writers that must give such a file back in the code
/// page it was read in.
const char* AnsiFallbackCodecName();

/// The converter name of a code page that AnsiCodePageOfLocale gives; nullptr for any other.
const char* AnsiCodecName(int codePage);

/// True when `bytes` is well-formed UTF-8 (an empty array is).
bool IsValidUtf8(const QByteArray& bytes);

} // namespace Platform
