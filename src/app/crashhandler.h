#pragma once

#include "base/result.h"

#include <QString>

/// Where a crash report goes: `report` first; `fallback` when that cannot be opened. The note
/// that tells the next start about the crash goes beside the report that was written (its path
/// with ".new" added), or, when no report could be written, beside `report`, else beside
/// `fallback`, else to `notice` (a file in a folder only the user can enter).
struct CrashReportPaths
{
    QString report;
    QString fallback;
    QString notice;
};

/// The program's report paths: the crash-report folder (beside the program when its folder is
/// writable, else the user's state folder) with the program's file name, its extension (if any)
/// replaced by "rpt"; the fallback is the same name in the user's state folder; the notice is
/// that name with ".new" added in the user's private instance folder. The folders are made
/// (owner only) when missing.
CrashReportPaths DefaultCrashReportPaths();

/// Installs the crash handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, on any thread.
/// On the first crash it writes the report (UTF-16 LE text, CR LF lines: the program, version
/// and system, the exception code, the fault address with its module, and the call stack with
/// the symbols the program exports) with nothing but async-signal-safe calls, into a file it
/// opens without following a symbolic link and with the mode 0600, then lets the signal go on
/// to the handler that was there before (or the system's default), which ends the process. A
/// marker beside the report tells the next start to show its message (TakeCrashReportMessage);
/// the handler itself shows nothing. A crash inside the handler goes straight on. Fails (and
/// installs nothing) when a path is too long for the handler's buffers.
Result<> InstallCrashHandler(const CrashReportPaths& paths = DefaultCrashReportPaths());
/// Puts the earlier handlers back (process exit).
void RestoreCrashHandler();

/// The name of an exception code of the report ("ACCESS_VIOLATION" for 0xC0000005); empty for
/// a code the report does not name.
QString ExceptionCodeName(quint32 code);

/// Once after a crash: the message that tells the user where the report of the last run is (or
/// that it could not be saved); the notes are then removed. Only notes that are regular files of
/// this user count, and of several the newest, so a stale or planted note cannot tell another
/// story. Empty when there is nothing to tell.
QString TakeCrashReportMessage(const CrashReportPaths& paths = DefaultCrashReportPaths());
