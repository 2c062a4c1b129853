#pragma once

#include <QString>

struct PluginDefinition;

// The one-line description of a plug-in in the preferences: a fixed text for
// each built-in, else what its schema reads ("type: task, 3 fields").
QString pluginDescription(const PluginDefinition& plugin);
