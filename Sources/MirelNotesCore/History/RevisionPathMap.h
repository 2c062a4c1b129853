#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// "pathMap.json": one JSON member per captured note, its path relative to the
// vault mapped to its identifier.
namespace RevisionPathMap {

// A JSON object whose every value is a text, or nothing.
std::optional<QMap<QString, QString>> decode(const QByteArray& json);
// Compact JSON; the empty map is "{}".
QByteArray encode(const QMap<QString, QString>& map);

} // namespace RevisionPathMap
