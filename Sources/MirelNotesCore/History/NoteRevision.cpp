/*
 * Converts a NoteRevision to and from a JSON object, using the same four keys in both directions.
 */
#include "NoteRevision.h"

std::optional<NoteRevision> NoteRevision::fromJson(const QJsonObject& json)
{
    const QJsonValue id = json.value(QLatin1String("id"));
    const QJsonValue fileKey = json.value(QLatin1String("fileKey"));
    const QJsonValue date = json.value(QLatin1String("date"));
    const QJsonValue summary = json.value(QLatin1String("summary"));
    // A missing key yields an Undefined value, which fails these type tests as well; isDouble
    // accepts whole numbers such as 5.
    if (!id.isString() || !fileKey.isString() || !date.isDouble() || !summary.isString())
        return std::nullopt;
    return NoteRevision{id.toString(), fileKey.toString(), date.toDouble(), summary.toString()};
}

QJsonObject NoteRevision::toJson() const
{
    return QJsonObject{
        {QLatin1String("id"), id},
        {QLatin1String("fileKey"), fileKey},
        {QLatin1String("date"), date},
        {QLatin1String("summary"), summary},
    };
}
