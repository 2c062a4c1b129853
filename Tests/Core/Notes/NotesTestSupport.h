#pragma once

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace NotesTest {

// The nodes' file names (extension included), in order.
inline QStringList fileNames(const QList<FileNode>& nodes)
{
    QStringList names;
    for (const FileNode& node : nodes)
        names.append(node.url.fileName());
    return names;
}

inline FileTreeConfig fileTree(const QString& rootPath, std::optional<QString> label = std::nullopt)
{
    FileTreeConfig config;
    config.id = QUuid::createUuid();
    config.rootPath = rootPath;
    config.label = std::move(label);
    config.slug = QStringLiteral("slug");
    return config;
}

// The log lines that start with `prefix`, once the queued appends have arrived.
inline QStringList logLines(const QString& prefix)
{
    QCoreApplication::processEvents();
    QStringList lines;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        if (entry.message.startsWith(prefix))
            lines.append(entry.message);
    }
    return lines;
}

} // namespace NotesTest
