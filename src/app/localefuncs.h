#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

// Texts of the user's locale, number texts and conversions between text and code-page bytes.
// "The user's locale" is QLocale() (the system locale unless the program set another default).

// ---- Locale texts. Each getter reads its value once per process and returns a copy; later
// changes of the locale are not seen. The readers below them do the same for a given locale,
// uncached.

/// The decimal separator, trimmed; "." when the locale gives nothing.
QString GetDecimalSeparator();
/// The list separator, trimmed: ";" where the decimal separator is a comma, else ","; "," by default.
QString GetListSeparator();
/// The separator between hours and minutes of the short time format; ":" by default.
QString GetTimeSeparator();
/// The separator between the fields of the short date format; "/" by default.
QString GetDateSeparator();
/// The morning designator ("AM"), as the locale gives it (may be empty).
QString GetAmDesignator();
/// The afternoon designator ("PM"), as the locale gives it (may be empty).
QString GetPmDesignator();
/// The locale's time format with seconds (Qt format letters, no time zone). Without `keepSeconds`
/// every time separator followed by "ss" is removed, or, when there is none, every one followed by "s".
QString GetLocaleTimeFormat(bool keepSeconds);
/// The locale's short date format (Qt format letters); with `weekday`, "ddd " before it.
QString GetLocaleShortDateFormat(bool weekday);
/// True when the locale measures in metric units.
bool IsMetricSystem();
/// The code page in which this platform writes "ANSI" text: "65001" (UTF-8).
QString GetAnsiCodePageText();

QString ReadDecimalSeparator(const QLocale& locale);
QString ReadListSeparator(const QLocale& locale);
QString ReadTimeSeparator(const QLocale& locale);
QString ReadDateSeparator(const QLocale& locale);
QString ReadTimeFormat(const QLocale& locale);
/// GetLocaleTimeFormat's rule for removing the seconds from `format` with separator `separator`.
QString RemoveSecondsFromTimeFormat(QString format, const QString& separator);

// ---- Number texts. These use the user's locale at each call (no cache).

/// `value` with `decimals` decimals ("%.*f"), or six when `decimals` is negative ("%f"), with the
/// locale's decimal separator and no grouping.
QString FormatDecimal(double value, int decimals);
/// FormatDecimal followed by `suffix`.
QString FormatDecimalWithSuffix(double value, int decimals, const QString& suffix);
QString FormatLong(std::int32_t value);
QString FormatULong(std::uint32_t value);
QString FormatLongWithSuffix(std::int32_t value, const QString& suffix);
QString FormatULongWithSuffix(std::uint32_t value, const QString& suffix);
/// `value` as a currency amount of the user's locale.
QString FormatCurrency(double value);
/// The nearest integer, halves away from zero; values beyond the 32-bit range give its ends, NaN 0.
std::int32_t NearestInt(double value);
/// True for a non-empty text made only of decimal digits and the characters '+', '-' and '.'.
bool IsNumericText(const QString& text);
/// True for a non-empty text with no letter and no digit.
bool HasNoAlphanumeric(const QString& text);
/// The leading number of `text` (after white space): with a full stop in the text the full stop is
/// the decimal point, otherwise the locale's decimal separator is. 0 when there is no number.
double TextToDouble(const QString& text);

/// A number text in the form "-1234.5" ('.' as decimal point, at most one '-' in front) written
/// with the locale's grouping, decimal separator and negative sign, rounded to `decimals` decimals.
/// Nullopt when the text is not of that form.
std::optional<QString> FormatNumberText(const QString& number, int decimals, const QLocale& locale);

/// A number text written in the user's locale: as many decimals as the text has after the locale's
/// decimal separator (0 when it has none). A text that is not a number comes back unchanged.
QString FormatNumberLocale(const QString& number);

/// A size as the file list shows it. Without `units`: the byte count with the locale's grouping and
/// a blank ("1,234,567 "). With `units`: 0 -> "0 ", below 1024 -> "512 B", then "1.50 KB", "1.00 MB",
/// "3.25 GB" (1024-based, two decimals, the locale's grouping and decimal separator).
void FormatByteSize(std::uint64_t size, QString& text, bool units);
/// FormatByteSize returning a new text.
QString FormatByteSizeText(std::uint64_t size, bool units);

// ---- Code-page bytes (code pages as in app/encoding.h: 0 = ANSI, 65001 = UTF-8).

/// `text` in the bytes of `codePage`; nullopt when a non-empty text gives no bytes.
std::optional<QByteArray> WideToCodePageBuffer(QStringView text, std::uint32_t codePage);
/// The same for a NUL-terminated text (up to its terminator); nullopt for a null pointer.
std::optional<QByteArray> WideTextToCodePageBuffer(const char16_t* text, std::uint32_t codePage);
/// `bytes` of `codePage` as text; nullopt when non-empty bytes give no text.
std::optional<QString> CodePageToWideBuffer(std::string_view bytes, std::uint32_t codePage);
/// The same for a NUL-terminated byte text; nullopt for a null pointer.
std::optional<QString> CodePageTextToWideBuffer(const char* text, std::uint32_t codePage);
/// Replaces `text` by its code-page bytes packed two to a character (first byte in the low half); an
/// odd count leaves the last high half 0. A failed conversion leaves `text` unchanged.
QString& PackToCodePage(QString& text, std::uint32_t codePage);
/// The reverse of PackToCodePage for UTF-8: the 2 x length bytes are read as UTF-8 (a zero filler
/// byte becomes a final NUL character).
QString& UnpackUtf8(QString& text);
