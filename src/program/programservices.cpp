/*
 * Gives each caller a new script host and condition factory, plus the shared metadata source that
 * the script functions also use.
 */
#include "program/programservices.h"

#include "filelist/filemetadatasource.h"
#include "script/scripthost.h"

#include <memory>

SessionServices ProgramSessionServices()
{
    SessionServices services;
    services.scriptHost = std::make_shared<CScriptHost>();
    services.conditions = std::make_shared<CScriptConditionFactory>();
    services.metadata = SharedFileMetadataSource();
    return services;
}
