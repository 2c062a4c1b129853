#pragma once

#include "MirelNotesCore/Plugins/PluginDefinition.h"

#include <QString>

// A complete, readable text of a definition, for golden files: every field,
// every value with its kind, texts quoted.
QString dumpDefinition(const PluginDefinition& definition);

// The golden file under Tests/Core/Plugins; with MIREL_UPDATE_GOLDEN set, the
// actual text is written there first (then review the change before committing).
QString goldenText(const QString& name, const QString& actual);
