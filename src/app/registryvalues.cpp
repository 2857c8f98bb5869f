/*
 * Reads and writes single settings values, opening a CSYRegKey of its own for each access. The
 * public functions mainly pick the user or machine root; the text forms then share ReadText and
 * WriteText, while the number form talks to the key itself.
 */
#include "app/registryvalues.h"

#include "app/syregkey.h"

namespace
{

bool ReadText(RegRoot root, const QString& keyPath, const QString& name, QString& text)
{
    CSYRegKey key;
    if (key.Create(root, keyPath) != kRegSuccess)
        return false;
    // The limit counts bytes: 2047 bytes hold 1023 whole UTF-16 units, and one of those is the
    // terminator, which leaves 1022 characters.
    return key.ReadText(name, text, 2047) == kRegSuccess;
}

bool WriteText(RegRoot root, const QString& keyPath, const QString& name, const QString& text)
{
    CSYRegKey key;
    return key.Create(root, keyPath) == kRegSuccess && key.WriteString(name, text) == kRegSuccess;
}

} // namespace

bool ReadUserRegistryString(const QString& keyPath, const QString& name, QString& text)
{
    return ReadText(RegRoot::CurrentUser, keyPath, name, text);
}

bool ReadMachineRegistryString(const QString& keyPath, const QString& name, QString& text)
{
    return ReadText(RegRoot::LocalMachine, keyPath, name, text);
}

bool ReadUserRegistryDword(const QString& keyPath, const QString& name, quint32& value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, keyPath) != kRegSuccess)
        return false;
    // Reading into a local keeps the caller's value untouched on failure. The cast keeps the bits,
    // so a read of -1 arrives as 4294967295.
    int read = 0;
    if (key.ReadDword(name, read) != kRegSuccess)
        return false;
    value = quint32(read);
    return true;
}

bool ReadUserRegistryDword(const QString& keyPath, const QString& name)
{
    quint32 ignored = 0;
    return ReadUserRegistryDword(keyPath, name, ignored);
}

bool WriteUserRegistryString(const QString& keyPath, const QString& name, const QString& text)
{
    return WriteText(RegRoot::CurrentUser, keyPath, name, text);
}

bool WriteMachineRegistryString(const QString& keyPath, const QString& name, const QString& text)
{
    return WriteText(RegRoot::LocalMachine, keyPath, name, text);
}

bool WriteMachineRegistryString32(const QString& keyPath, const QString& name, const QString& text)
{
    return WriteText(RegRoot::LocalMachine, keyPath, name, text);
}
