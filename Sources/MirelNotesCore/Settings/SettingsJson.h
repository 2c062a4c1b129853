#pragma once

#include "MirelNotesCore/Settings/AdaptiveColor.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/KeyBinding.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The user's key-binding overrides, keyed by an editor action's raw value.
using EditorShortcutOverrides = QHash<QString, KeyBinding>;
// The user's entry order per folder path.
using ManualOrders = QMap<QString, QStringList>;

// Reading and writing the settings kept as JSON data. Lists and dictionaries are
// read entry by entry, so one damaged entry costs only itself: an entry whose
// identity cannot be read is dropped, an optional field of the wrong kind takes
// its default, and each such repair is logged under the setting's key.
template <typename T>
struct DecodedSetting {
    T value{};
    // Nothing stored under the key.
    bool absent = true;
    // Something was stored, and not all of it made it into `value` (malformed
    // JSON, data of another kind, a dropped entry or a repaired field).
    bool incomplete = false;
};

// The stored key-binding overrides; entries that could not be read are kept
// as raw JSON so that the next save writes them back unchanged.
struct DecodedShortcuts {
    EditorShortcutOverrides overrides;
    QJsonObject undecodable;
};

namespace SettingsJson {

DecodedSetting<QList<FileTreeConfig>> decodeFileTrees(const QVariant& stored, const QString& key);
DecodedSetting<QList<WorkspaceConfig>> decodeWorkspaces(const QVariant& stored, const QString& key);
DecodedSetting<DecodedShortcuts> decodeShortcuts(const QVariant& stored, const QString& key);
DecodedSetting<ManualOrders> decodeManualOrders(const QVariant& stored, const QString& key);
// An array of strings, or none for anything else.
std::optional<QStringList> stringList(const QJsonValue& value);
// A colour is one record: it reads whole or not at all.
std::optional<AdaptiveColor> decodeAdaptiveColor(const QVariant& stored);

// Compact JSON, as stored.
QByteArray encode(const QList<FileTreeConfig>& trees);
QByteArray encode(const QList<WorkspaceConfig>& workspaces);
QByteArray encode(const ManualOrders& orders);
QByteArray encode(const AdaptiveColor& color);
// Undecodable entries are written first, so a readable override of the same
// name replaces them.
QByteArray encode(const EditorShortcutOverrides& overrides, const QJsonObject& undecodable);

} // namespace SettingsJson
