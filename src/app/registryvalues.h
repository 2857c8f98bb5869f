#pragma once

#include <QString>

/// Single reads and writes of one settings value under a key path such as
/// GetSettingsKeyPath(); each opens and closes the key itself and reports only found/written.
/// "User" functions use the user's settings, "Machine" functions the machine-wide ones.

/// Reads a value as text (at most 1022 characters: 2047 bytes with the terminator; a Dword as
/// its decimal text). False when the key or value is missing or too long; `text` is then unchanged.
bool ReadUserRegistryString(const QString& keyPath, const QString& name, QString& text);
bool ReadMachineRegistryString(const QString& keyPath, const QString& name, QString& text);
/// Reads a value of at most 4 bytes. False when missing or longer; `value` is then unchanged.
bool ReadUserRegistryDword(const QString& keyPath, const QString& name, quint32& value);
/// True when a value of at most 4 bytes can be read.
bool ReadUserRegistryDword(const QString& keyPath, const QString& name);
/// Stores `text`, creating the key path when missing. True when written.
bool WriteUserRegistryString(const QString& keyPath, const QString& name, const QString& text);
bool WriteMachineRegistryString(const QString& keyPath, const QString& name, const QString& text);
/// The same as WriteMachineRegistryString: there is one machine-wide store here, no 32-bit view.
bool WriteMachineRegistryString32(const QString& keyPath, const QString& name, const QString& text);
