#pragma once

#include "script/scriptengine.h"

#include <QString>

#include <functional>

struct ScriptFileInfo;

/// Runs the script for one file in the calling thread's open batch (CScriptBatch) and gives the
/// file's new name, extension and location. `script` is a script compiled in that batch, or null
/// to compile `scriptText` now (the dialog's Test). Every run of every thread holds one process-wide
/// lock, waited for at most 5 seconds, because the script's view of the current file is
/// process-wide; the run itself is ended by the watchdog after 5 seconds or at Escape.
///
/// True when the script ran to its end, whatever its value; then the outputs are written: with a
/// true completion value the script's newName (the working name when it left it empty), newExt
/// (with a leading "." unless empty) and newLocation (empty when the file has no location); with a
/// false value the file's own name, extension and location. `result`, when given, receives the
/// completion value as a boolean (false first, untouched when the lock cannot be taken). False on
/// any failure with `error` set and the outputs untouched.
bool RenameFileByScript(const QString& scriptText, const ScriptFileInfo& info, QString& newName, QString& newExtension,
                        QString& newLocation, QString& error, bool* result = nullptr,
                        const CScriptBatch::Script* script = nullptr);

/// Calls `work` once, from inside one script frame of the calling thread's open batch, so that the
/// runs it makes (RenameFileByScript) are nested in that frame: the engine then keeps its accounts
/// of a run (it reads the clock twice) once for the frame instead of once per run. The nested runs
/// behave as runs on their own: they run in the batch's global, an error or a stop ends only its
/// own run. Without an open batch, or when the frame cannot be entered, `work` is called directly.
void RunInScriptFrame(const std::function<void()>& work);
