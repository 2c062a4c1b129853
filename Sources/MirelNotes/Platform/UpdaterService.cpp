#include "UpdaterService.h"

UpdaterService& UpdaterService::shared()
{
    static UpdaterService service;
    return service;
}

bool UpdaterService::hasController() const
{
    return false;
}
