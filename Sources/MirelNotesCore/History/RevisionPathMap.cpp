/*
 * Turns the map from note path to identifier into JSON bytes and back; decode accepts whatever
 * encode writes.
 */
#include "RevisionPathMap.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace RevisionPathMap {

std::optional<QMap<QString, QString>> decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QMap<QString, QString> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One value of another type rejects the whole map instead of being skipped, so the caller
        // can tell damaged data from a shorter map.
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QByteArray encode(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace RevisionPathMap
