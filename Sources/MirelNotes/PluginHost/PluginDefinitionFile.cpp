/*
 * Writes a plug-in's definition as Markdown into the vault's root folder. path() derives the
 * target name from the id; write() checks that target, replaces the file and returns the path. The
 * path comes back even when nothing was written, so a caller learns of a refusal or failure only
 * from the log.
 */
#include "PluginDefinitionFile.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Plugins/PluginDefinition.h"

#include <QDir>

namespace PluginDefinitionFile {

namespace {

const QString definitionLogCategory = QStringLiteral("plugins");

void logRefusal(const QString& path, const QString& reason)
{
    AppLogger::log(QStringLiteral("Plug-in definition not written: %1").arg(path), definitionLogCategory,
                   LogEntry::Level::warning, reason);
}

} // namespace

QString path(const QString& vaultPath, const QString& pluginID)
{
    const QString name = QStringLiteral(".plugin-definition-") + PathGuard::safeFileName(pluginID) + QStringLiteral(".md");
    return QDir(vaultPath).filePath(name);
}

QString write(const QString& vaultPath, const PluginDefinition& plugin)
{
    const QString target = path(vaultPath, plugin.id);
    // Checked just before the write: a link planted at the name may lead anywhere.
    if (!PathGuard::isInside(vaultPath, target)) {
        logRefusal(target, QStringLiteral("the path leads out of the vault"));
        return target;
    }
    // An empty optional means the write succeeded; a failure is logged with its reason and goes no
    // further.
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(target, plugin.toMarkdown().toUtf8()))
        logRefusal(target, failure->reason);
    return target;
}

} // namespace PluginDefinitionFile
