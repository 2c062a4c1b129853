/*
 * Reports that no updater controller exists, in every case.
 */
#include "UpdaterService.h"

bool UpdaterService::hasController() const
{
    return false;
}
