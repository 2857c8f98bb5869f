/*
 * Keeps the process-wide state behind the script functions: the host services and a table of
 * environment values, each under a mutex of its own. Readers get copies, so nobody holds a lock
 * while using a value.
 */
#include "script/scriptservices.h"

#include "engine/engineinterfaces.h"
#include "filelist/listingservices.h"

#include <QHash>

#include <mutex>

namespace
{

std::mutex g_servicesMutex;
ScriptHostServices g_services;

std::mutex g_environmentMutex;
QHash<QString, QString> g_environment;

} // namespace

void SetScriptHostServices(ScriptHostServices services)
{
    std::lock_guard lock(g_servicesMutex);
    g_services = std::move(services);
}

ScriptHostServices GetScriptHostServices()
{
    std::lock_guard lock(g_servicesMutex);
    return g_services;
}

bool SetScriptEnvironmentValue(const QString& name, const QString& value)
{
    if (name.isEmpty() || name.contains(u'=') || name.contains(QChar(0)))
        return false;
    std::lock_guard lock(g_environmentMutex);
    g_environment.insert(name, value);
    return true;
}

// The table is asked first, and a value stored there as empty still counts as found, so it hides a
// process variable of the same name.
std::optional<QString> GetScriptEnvironmentValue(const QString& name)
{
    {
        std::lock_guard lock(g_environmentMutex);
        const auto found = g_environment.constFind(name);
        if (found != g_environment.constEnd())
            return *found;
    }
    if (name.isEmpty() || name.contains(u'='))
        return std::nullopt;
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}
