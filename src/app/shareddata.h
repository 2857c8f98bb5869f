#pragma once

#include "app/sharedmemory.h"

#include <QString>

#include <memory>

/// Name of the program's instance store.
inline constexpr char kInstanceMemoryName[] = "KVN_e7ffc0d2-b051-4db0-b637-1ce935600bbd";
/// The value that names the running copy's main window: 8 bytes, 0 until a main window takes
/// hand-overs. Here it holds that copy's process id (the hand-over is addressed by it).
inline constexpr char kMainWindowValue[] = "main_hwnd";
/// The command-line slot: 65536 bytes, a UTF-16 text with its terminating zero.
inline constexpr char kCommandLineValue[] = "cmd_line";
inline constexpr quint32 kCommandLineBytes = 65536;
/// Longest command line the slot takes, in characters.
inline constexpr qsizetype kMaxCommandLineChars = 32767;

/// The process-wide holder of the instance store: valid once the store opened.
struct CSharedData
{
    bool valid = false;
    std::unique_ptr<CSharedMemory> memory;
};

extern CSharedData g_SharedData;

/// Opens (or creates) the instance store `name` and adds "main_hwnd" and "cmd_line" when it does
/// not hold them yet. A store whose area is damaged is emptied and filled afresh. Built once with
/// the process-wide objects; tests pass their own name.
void InitSharedInstanceData(const QString& name = QLatin1String(kInstanceMemoryName));
/// Closes the store (process exit).
void ReleaseSharedInstanceData();

/// Stores the main window's handle (for the hand-over: this process's id). False when the store
/// is not valid or the value is smaller than 8 bytes.
bool SetSharedMainHwnd(quint64 handle);
/// The stored handle; 0 when none was stored, the store is not valid or the value is larger than
/// 8 bytes.
quint64 GetSharedMainHwnd();
/// Stores `text` cut to 32767 characters with its terminator in "cmd_line"; an empty text zeroes
/// the slot.
bool SetSharedCommandLine(const QString& text);
/// The text in "cmd_line" (up to the first zero, at most 32767 characters); empty when the store
/// is not valid or the slot is missing or larger than 65536 bytes.
QString GetSharedCommandLine();
