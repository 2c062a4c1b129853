#pragma once

#include <QString>

struct PluginDefinition;

// The definition of a plug-in written out as a plug-in file in the vault's
// root folder, for the user to read in a tab. The plug-in's id is outside
// text ("/", "..", control characters), so it only ever names the file through
// a safe file name, and nothing is written through a link leading out of the
// vault.
namespace PluginDefinitionFile {

// ".plugin-definition-" + the id as a safe file name + ".md", in `vaultPath`.
QString path(const QString& vaultPath, const QString& pluginID);

// Writes the definition to `path(...)`, replacing only that file; the path.
// A write refused or failed is logged and leaves whatever stood there.
QString write(const QString& vaultPath, const PluginDefinition& plugin);

} // namespace PluginDefinitionFile
