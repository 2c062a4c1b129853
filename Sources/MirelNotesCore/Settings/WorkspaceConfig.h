#pragma once

#include "RecordJsonReader.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One workspace, shown in the shade as a tab group with a colour dot.
struct WorkspaceConfig {
    QUuid id;
    QString name;               // may be empty; then shown by its number
    qint64 colorIndex = 0;       // kept as stored; only the colour lookup clamps it
    std::optional<QUuid> fileTreeID; // the tree whose root folder is the workspace's
    std::optional<QString> homePage; // an internal page address or a file path
    QStringList starredPaths;    // in the order they were starred
    bool isVisible = true;
    bool isActive = true;

    // A fresh record for position `index` of the list: its own colour (clamped to
    // the 20 colours), visible when among the first five.
    static WorkspaceConfig makeDefault(qsizetype index);

    static RecordJsonResult<WorkspaceConfig> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const WorkspaceConfig&, const WorkspaceConfig&) = default;
};

size_t qHash(const WorkspaceConfig& workspace, size_t seed = 0);
