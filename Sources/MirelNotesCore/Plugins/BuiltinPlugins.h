#pragma once

#include "PluginDefinition.h"

#include <vector>

// The five plug-ins that come with the application and need no file. Each is
// built once, on first use (safe when several threads get there at once), and
// handed out as a copy. Their source URLs name paths under "/__builtin__/" that
// never exist on disk.
namespace BuiltinPlugins {

PluginDefinition dailyNotes();
PluginDefinition kanban();
PluginDefinition boardFile();
PluginDefinition tasks();
PluginDefinition recent();
// The five in the order daily notes, card board, board files, tasks, recent notes.
std::vector<PluginDefinition> all();

} // namespace BuiltinPlugins
