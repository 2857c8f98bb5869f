#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// Conversions at the few places where the program leaves UTF-16: the regular-expression libraries,
// the script engine, the script stored in favourites files and file-hash texts. All functions are
// reentrant and keep no state; any thread may call them.

/// UTF-8 bytes to UTF-16 text, cut at the first NUL character. Invalid bytes become U+FFFD.
/// Used for texts coming back from the script engine, the decoded script of a favourites file and
/// hash texts, which are NUL-terminated strings at their source.
QString Utf8ToWide(std::string_view utf8);

/// UTF-16 text to UTF-8 bytes, cut at the first NUL byte. An unpaired surrogate becomes EF BF BD.
std::string WideToUtf8(const QString& text);

/// Exact UTF-16 to UTF-8 conversion: embedded NUL characters stay. Whole texts and substrings cut at
/// character boundaries go there and back unchanged (the regular-expression steps rely on it).
std::string ToUtf8(const QString& text);

/// Exact UTF-8 to UTF-16 conversion, the reverse of ToUtf8; embedded NUL characters stay.
QString FromUtf8(std::string_view utf8);

/// Result of a conversion that checks its input size: the converted text, or an error message.
template <typename T>
struct CheckedConversion
{
    T text;
    QString error; ///< empty on success

    bool Ok() const { return error.isEmpty(); }
};

/// Largest input (in UTF-16 units or bytes) that the checked conversions accept; larger inputs give
/// the error "size_t value is too big to fit into an int.".
inline constexpr qsizetype kMaxCheckedConversionLength = 2147483646;

/// UTF-16 to UTF-8 with a size check instead of a silent overflow.
CheckedConversion<std::string> WideToUtf8Checked(const QString& text);
/// UTF-8 to UTF-16 with a size check; invalid bytes become U+FFFD.
CheckedConversion<QString> Utf8ToWideChecked(std::string_view utf8);
/// UTF-16 to "ANSI" bytes. On this platform the ANSI code page is written as UTF-8, which can
/// represent every character, so nothing is replaced by the default character ".".
CheckedConversion<std::string> WideToAnsiChecked(const QString& text);
/// "ANSI" bytes to UTF-16: valid UTF-8 is read as UTF-8, anything else in the code page of the
/// user's locale (Platform::DecodeAnsi).
CheckedConversion<QString> AnsiToWideChecked(std::string_view bytes);

/// Code-page numbers with a meaning of their own.
inline constexpr std::uint32_t kCodePageAnsi = 0;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

/// The code-page number of a code-page name ("windows-1252", "IBM037", "utf-8", ...), compared without
/// regard to ASCII case. An empty or unknown name gives 65001 (UTF-8).
std::uint32_t LookupCodePage(const QString& name);

/// UTF-16 text to the bytes of a code page (0 = ANSI, 65001 = UTF-8, any number LookupCodePage knows).
/// An empty result means the code page cannot be converted here or the text was empty.
std::string WideToCodePageString(const QString& text, std::uint32_t codePage);

/// Bytes of a code page to UTF-16 text; bytes the code page does not map become U+FFFD. A code page
/// that cannot be converted here gives an empty text.
QString CodePageToWideString(std::string_view bytes, std::uint32_t codePage);

/// True when `codePage` can be converted by the two functions above on this system.
bool IsCodePageSupported(std::uint32_t codePage);

/// The product of two 32-bit numbers without overflow.
inline std::int64_t MultiplyInt32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int64_t>(a) * b;
}

/// TAB, LF, VT, FF, CR, space, '-' and '_'.
bool IsWordSeparatorChar(QChar c);
/// '!', '"', '.', ':', ';', '<', '=', '>', '?' and '|'.
bool IsSentencePunctChar(QChar c);
