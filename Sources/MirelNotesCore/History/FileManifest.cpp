/*
 * Converts a note's manifest to and from JSON. Both directions use the same three member names, so
 * a change to one has to be made in the other as well, or manifests already written no longer
 * decode.
 */
#include "FileManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray FileManifest::encoded() const
{
    QJsonArray list;
    for (const Snapshot& snapshot : snapshots)
        list.append(snapshot.toJson());
    const QJsonObject object{
        {QStringLiteral("fileUUID"), fileUUID},
        {QStringLiteral("currentPath"), currentPath},
        {QStringLiteral("snapshots"), list},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FileManifest> FileManifest::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject object = document.object();
    const QJsonValue fileUUID = object.value(QStringLiteral("fileUUID"));
    const QJsonValue currentPath = object.value(QStringLiteral("currentPath"));
    const QJsonValue list = object.value(QStringLiteral("snapshots"));
    // object() of a document that is no object is empty, so the look-ups above are harmless and
    // one test covers a parse error, a missing member and a wrong type.
    if (!document.isObject() || !fileUUID.isString() || !currentPath.isString() || !list.isArray())
        return std::nullopt;
    FileManifest manifest{fileUUID.toString(), currentPath.toString(), {}};
    for (const QJsonValue& entry : list.toArray()) {
        // One bad entry refuses the whole manifest, so a caller does not mistake a shortened list
        // for the full history.
        std::optional<Snapshot> snapshot = Snapshot::fromJson(entry);
        if (!snapshot)
            return std::nullopt;
        manifest.snapshots.append(*snapshot);
    }
    return manifest;
}
