#include "SidecarCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

std::optional<QList<NoteRevision>> decodeRevisions(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<NoteRevision> revisions;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        std::optional<NoteRevision> revision = NoteRevision::fromJson(item.toObject());
        if (!revision)
            return std::nullopt;
        revisions.append(*revision);
    }
    return revisions;
}

} // namespace

std::optional<SidecarCache> SidecarCache::decode(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue head = root.value(QLatin1String("headSHA"));
    const QJsonValue revisions = root.value(QLatin1String("revisions"));
    if (!head.isString() || !revisions.isObject())
        return std::nullopt;
    SidecarCache cache{head.toString(), {}};
    const QJsonObject map = revisions.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        std::optional<QList<NoteRevision>> list = decodeRevisions(it.value());
        if (!list)
            return std::nullopt;
        cache.revisions.insert(it.key(), *list);
    }
    return cache;
}

QByteArray SidecarCache::encode() const
{
    QJsonObject map;
    for (auto it = revisions.constBegin(); it != revisions.constEnd(); ++it) {
        QJsonArray list;
        for (const NoteRevision& revision : it.value())
            list.append(revision.toJson());
        map.insert(it.key(), list);
    }
    const QJsonObject root{{QLatin1String("headSHA"), headSHA}, {QLatin1String("revisions"), map}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
