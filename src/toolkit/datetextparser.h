#pragma once

#include "base/result.h"

#include <QString>

#include <ctime>
#include <string_view>

/// Reads a date text (a piece of a name that looks like a date) into `result`, trying in turn: the
/// standard library's time extraction with `format`; for a text of digits only, a calendar-date
/// reader with `format` (years 1400 to 9999); and ParseInternetDate. Only the year, month and day of
/// the result are meant to be used. False when no reader accepts the text; never throws.
bool ParseDateText(const QString& text, const QString& format, std::tm& result);

/// Reads a mail-style or numeric date-time text ("Sun, 06 Nov 1994 08:49:37 GMT", "06-Nov-94",
/// "1994-11-06T08:49:37+01:00"). Month names are case-sensitive English abbreviations. A time zone
/// is checked but not applied: it never changes the year, month or day. Gives the fields read, or
/// the reason for the refusal ("format not supported: ..."), given for the first position that
/// breaks the grammar.
Result<std::tm> ParseInternetDate(std::string_view utf8Text);
