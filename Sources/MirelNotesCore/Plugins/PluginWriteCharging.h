#pragma once

#include "PluginBridgeCore.h"
#include "PluginWriteCharge.h"

// What a page's pending write is charged before it runs, by its handler: a
// new note and the folders it makes, the whole note an update rewrites, or
// the trash's record of a note moved there.
namespace PluginWriteCharging {

// `callBytes`: the UTF-8 length of the call's JSON text.
PluginWriteCharge charge(const PluginBridgeCore& core, const PluginBridgeCore::PendingWrite& write, qint64 callBytes);

} // namespace PluginWriteCharging
