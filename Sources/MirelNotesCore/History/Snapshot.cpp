#include "Snapshot.h"

#include <QJsonValue>

#include <cmath>

namespace {

// JSON numbers are doubles; a byte size must be a whole one that an integer holds.
std::optional<qint64> integralValue(const QJsonValue& value)
{
    constexpr double limit = 9'007'199'254'740'992.0; // 2^53: every integer below is exact
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || std::abs(number) > limit)
        return std::nullopt;
    return qint64(number);
}

} // namespace

double Snapshot::timestampOf(const QDateTime& moment)
{
    return double(moment.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime Snapshot::date() const
{
    const double milliseconds = std::floor(timestamp * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds) + referenceDateUnixSeconds * 1000, Qt::UTC);
}

qint64 Snapshot::unixSeconds() const
{
    return qint64(std::trunc(timestamp)) + referenceDateUnixSeconds;
}

QJsonObject Snapshot::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("filename"), filename},
        {QStringLiteral("byteSize"), byteSize},
        {QStringLiteral("trigger"), trigger},
    };
}

std::optional<Snapshot> Snapshot::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue timestamp = object.value(QStringLiteral("timestamp"));
    const QJsonValue filename = object.value(QStringLiteral("filename"));
    const QJsonValue trigger = object.value(QStringLiteral("trigger"));
    const std::optional<qint64> byteSize = integralValue(object.value(QStringLiteral("byteSize")));
    if (!id.isString() || !timestamp.isDouble() || !filename.isString() || !trigger.isString() || !byteSize)
        return std::nullopt;
    if (!(std::abs(timestamp.toDouble()) <= timestampLimit))
        return std::nullopt;
    return Snapshot{id.toString(), timestamp.toDouble(), filename.toString(), *byteSize, trigger.toString()};
}
