#include "SettingKinds.h"

#include <cmath>
#include <limits>

namespace {

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

// A whole double inside [low, high): both bounds are powers of two, so the
// comparison itself is exact.
bool isWholeWithin(double value, double low, double high)
{
    return std::isfinite(value) && value == std::trunc(value) && value >= low && value < high;
}

std::optional<qint64> exactInteger(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Double && isWholeWithin(value.toDouble(), -0x1p63, 0x1p63))
        return static_cast<qint64>(value.toDouble());
    return std::nullopt;
}

std::optional<quint64> exactUnsigned(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong) {
        const qint64 number = value.toLongLong();
        return number < 0 ? std::nullopt : std::optional<quint64>(static_cast<quint64>(number));
    }
    if (value.typeId() == QMetaType::Double && isWholeWithin(value.toDouble(), 0, 0x1p64))
        return static_cast<quint64>(value.toDouble());
    return std::nullopt;
}

std::optional<double> exactReal(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qint64 number = value.toLongLong();
    const double real = static_cast<double>(number);
    // 2^63 itself is out of range, so the round trip is checked before converting back.
    if (real >= 0x1p63 || static_cast<qint64>(real) != number)
        return std::nullopt;
    return real;
}

std::optional<bool> exactFlag(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (!isNumber(value))
        return std::nullopt;
    const double number = value.toDouble();
    if (number == 0 || number == 1)
        return number == 1;
    return std::nullopt;
}

template <typename T>
SettingRead<T> strictRead(const QVariant& stored, const std::optional<T>& taken, T fallback)
{
    if (!stored.isValid())
        return {fallback};
    return {taken.value_or(fallback), !taken};
}

} // namespace

SettingRead<QString> TextKind::read(const UserDefaults& store, const QString& key, const QString& fallback)
{
    const QVariant stored = store.object(key);
    const bool isText = stored.typeId() == QMetaType::QString;
    return strictRead(stored, isText ? std::optional<QString>(stored.toString()) : std::nullopt, fallback);
}

SettingRead<std::optional<QString>> OptionalTextKind::read(const UserDefaults& store, const QString& key,
                                                           const std::optional<QString>& fallback)
{
    const QVariant stored = store.object(key);
    if (stored.typeId() == QMetaType::QString)
        return {stored.toString()};
    return {fallback, stored.isValid()};
}

QVariant OptionalTextKind::toStored(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

SettingRead<bool> StrictFlagKind::read(const UserDefaults& store, const QString& key, bool fallback)
{
    const QVariant stored = store.object(key);
    return strictRead(stored, exactFlag(stored), fallback);
}

SettingRead<bool> PlainFlagKind::read(const UserDefaults& store, const QString& key, bool)
{
    const QVariant stored = store.object(key);
    const bool plain = !stored.isValid() || stored.typeId() == QMetaType::Bool || isNumber(stored);
    return {store.boolean(key), !plain};
}

SettingRead<qint64> StrictIntegerKind::read(const UserDefaults& store, const QString& key, qint64 fallback)
{
    const QVariant stored = store.object(key);
    return strictRead(stored, exactInteger(stored), fallback);
}

SettingRead<qint64> PositiveIntegerKind::read(const UserDefaults& store, const QString& key, qint64 fallback)
{
    const QVariant stored = store.object(key);
    const qint64 reading = store.integer(key);
    // A stored 0 or below is the documented repair, not an unusable value.
    return {reading > 0 ? reading : fallback, stored.isValid() && !isNumber(stored)};
}

SettingRead<quint64> UnsignedIntegerKind::read(const UserDefaults& store, const QString& key, quint64 fallback)
{
    const QVariant stored = store.object(key);
    return strictRead(stored, exactUnsigned(stored), fallback);
}

QVariant UnsignedIntegerKind::toStored(quint64 value)
{
    // The store keeps signed 64-bit integers; a larger value stays a number as a real.
    if (value > static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return static_cast<double>(value);
    return static_cast<qint64>(value);
}

SettingRead<double> ZeroUnsetRealKind::read(const UserDefaults& store, const QString& key, double fallback)
{
    const QVariant stored = store.object(key);
    const double reading = store.real(key);
    return {reading == 0 ? fallback : reading, stored.isValid() && !isNumber(stored)};
}

SettingRead<double> StrictRealKind::read(const UserDefaults& store, const QString& key, double fallback)
{
    const QVariant stored = store.object(key);
    return strictRead(stored, exactReal(stored), fallback);
}

SettingRead<AwningStyle> AwningStyleKind::read(const UserDefaults& store, const QString& key, AwningStyle fallback)
{
    const QVariant stored = store.object(key);
    const std::optional<AwningStyle> style = awningStyleFromRawValue(store.integer(key));
    const bool unusable = stored.isValid() && (stored.typeId() != QMetaType::LongLong || !style);
    return {style.value_or(fallback), unusable};
}
