#pragma once

// System functions of the general-purpose module that need no display: system error texts, GUID
// texts, event pumping, computer and user names, bit-flag updates and key-code groups. The
// functions that need the display (clipboard, key state, idle time) are in app/ui/inputstate.h
// and app/ui/clipboardfunctions.h.

#include <QString>
#include <QUuid>

#include <cstdint>

/// Returns 1 and does nothing else (a ready-made callback).
int ReturnTrue();
/// The system's text for the error number `code` (an errno value; -1 means the calling thread's
/// last error, errno), ended by a line feed; empty when the system has no text for the code.
QString FormatSystemMessage(int code);
/// The system's text for the error number `code` (an errno value) into `text`, without a line
/// end; "Unknown error." and false when the system has no text for the code.
bool SystemErrorText(int code, QString& text);

/// The GUID's text form: 36 lower-case hexadecimal digits and hyphens in groups 8-4-4-4-12,
/// without braces. True when the text is not empty.
bool GuidToText(const QUuid& guid, QString& text);
/// A new random GUID as text; when `guid` is given it receives the GUID too. Empty on failure
/// (and `guid` untouched).
QString CreateGuidText(QUuid* guid = nullptr);
/// True for a text of the 36-character form (either case of hexadecimal digits, no braces).
bool IsValidGuidText(const QString& text);
/// Reads the 36-character form into `guid`; on failure `guid` becomes the null GUID and the
/// result is false.
bool GuidFromText(const QString& text, QUuid& guid);
bool IsNullGuid(const QUuid& guid);
void ClearGuid(QUuid& guid);

/// Handles every event waiting for the calling thread (queued calls, timers, input) and
/// returns 0. Callers guard against re-entering their own work while it runs.
int PumpDialogMessages();

/// The language the user interface is shown in, as a BCP 47 name ("zh-CN"); empty when the
/// system names none.
QString GetUILanguage();

/// This machine's host name, cached once it was read successfully. Any thread.
QString GetComputerNameText();
/// The login name of the user running the program, cached once read. Any thread.
QString GetUserNameText();
/// "<computer><separator><user>", built on the first call that has both names; later calls
/// return that text whatever separator they pass.
QString GetComputerUserText(char separator);

/// Sets `value` to `bits` OR the old value with the `mask` bits cleared; true when it changed.
bool SetMaskedBits(std::uint32_t& value, std::uint32_t mask, std::uint32_t bits);
/// Sets (`on`) or clears the `mask` bits of `value`; true when it changed.
bool SetFlagBits(std::uint32_t& value, std::uint32_t mask, bool on);

/// Key groups of the navigation-key tests.
enum NavigationKeyGroup : unsigned
{
    kHorizontalNavigationKeys = 1, ///< Left, Right, Home, End
    kVerticalNavigationKeys = 2,   ///< Up, Down, Page Up, Page Down
};
/// True when the key (a Qt::Key value) belongs to one of the groups in `groups`.
bool IsNavigationKeyCode(int key, unsigned groups);
