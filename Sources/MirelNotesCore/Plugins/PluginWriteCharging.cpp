/*
 * Picks the charge by the write's handler name, asking the core for the folder count or file size
 * where needed.
 */
#include "PluginWriteCharging.h"

namespace PluginWriteCharging {

PluginWriteCharge charge(const PluginBridgeCore& core, const PluginBridgeCore::PendingWrite& write, qint64 callBytes)
{
    if (write.handler == u"mirelCreate")
        return PluginWriteCharge::create(callBytes, core.newFolders(write));
    if (write.handler == u"mirelUpdate")
        return PluginWriteCharge::rewrite(callBytes, core.bytesToRewrite(write));
    // Any other handler is charged as a removal.
    return PluginWriteCharge::remove(callBytes);
}

} // namespace PluginWriteCharging
