#pragma once

#include <QString>

namespace Platform
{

/// The folder that holds the running program's executable ("" before a QCoreApplication exists).
QString ProgramFolder();

/// True when the program's folder can be written to, so the settings INI file lives beside the
/// program (a portable copy).
bool IsProgramFolderWritable();

/// Folder of the program's own configuration files: the program's folder when it is writable,
/// else $XDG_CONFIG_HOME/Korvane. The folder is not created.
QString ConfigFolder();

/// Full path of the settings INI file "Korvane.ini" in ConfigFolder().
QString SettingsIniPath();

/// Folder for crash reports: the program's folder when it is writable, else $XDG_STATE_HOME/Korvane
/// (~/.local/state/Korvane when the variable is unset).
QString CrashReportFolder();

/// The user's documents folder + "/Korvane": default home of favourites files and the activity log.
QString UserDocumentsFolder();

} // namespace Platform
