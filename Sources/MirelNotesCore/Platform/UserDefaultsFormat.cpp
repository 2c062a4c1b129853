#include "UserDefaultsFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

const QString textKind = QStringLiteral("text");
const QString integerKind = QStringLiteral("integer");
const QString realKind = QStringLiteral("real");
const QString flagKind = QStringLiteral("flag");
const QString dataKind = QStringLiteral("data");
const QString listKind = QStringLiteral("list");
const QString dictionaryKind = QStringLiteral("dictionary");

const QString notANumber = QStringLiteral("nan");
const QString infinity = QStringLiteral("inf");
const QString negativeInfinity = QStringLiteral("-inf");

QJsonValue tagged(const QString& kind, const QJsonValue& payload)
{
    return QJsonObject{{kind, payload}};
}

QJsonValue realPayload(double value)
{
    if (std::isnan(value))
        return notANumber;
    if (std::isinf(value))
        return value > 0 ? infinity : negativeInfinity;
    return value;
}

std::optional<double> realFromPayload(const QJsonValue& payload)
{
    if (payload.isDouble())
        return payload.toDouble();
    const QString text = payload.toString();
    if (text == notANumber)
        return std::numeric_limits<double>::quiet_NaN();
    if (text == infinity)
        return std::numeric_limits<double>::infinity();
    if (text == negativeInfinity)
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

std::optional<qint64> integerFromPayload(const QJsonValue& payload)
{
    if (!payload.isDouble())
        return std::nullopt;
    // toInteger answers its fallback for anything but an exact 64-bit whole
    // number; a second, different fallback tells a stored 0 from a refusal.
    const qint64 value = payload.toInteger(0);
    if (value == 0 && payload.toInteger(1) != 0)
        return std::nullopt;
    return value;
}

std::optional<QByteArray> dataFromPayload(const QJsonValue& payload)
{
    if (!payload.isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(payload.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool isSignedInteger(int typeId)
{
    return typeId == QMetaType::Int || typeId == QMetaType::Long || typeId == QMetaType::LongLong;
}

bool isUnsignedInteger(int typeId)
{
    return typeId == QMetaType::UInt || typeId == QMetaType::ULong || typeId == QMetaType::ULongLong;
}

std::optional<QJsonValue> encodeAt(const QVariant& value, int depth);

std::optional<QJsonValue> encodeList(const QVariantList& list, int depth)
{
    QJsonArray array;
    for (const QVariant& element : list) {
        auto encoded = encodeAt(element, depth + 1);
        if (!encoded)
            return std::nullopt;
        array.append(*encoded);
    }
    return tagged(listKind, array);
}

template <typename Map>
std::optional<QJsonValue> encodeDictionary(const Map& map, int depth)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto encoded = encodeAt(it.value(), depth + 1);
        if (!encoded)
            return std::nullopt;
        object.insert(it.key(), *encoded);
    }
    return tagged(dictionaryKind, object);
}

std::optional<QJsonValue> encodeContainer(const QVariant& value, int depth)
{
    if (depth >= UserDefaultsFormat::maxNesting)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return encodeList(value.toList(), depth);
    case QMetaType::QVariantMap:
        return encodeDictionary(value.toMap(), depth);
    case QMetaType::QVariantHash:
        return encodeDictionary(value.toHash(), depth);
    default:
        return std::nullopt;
    }
}

std::optional<QJsonValue> encodeAt(const QVariant& value, int depth)
{
    const int typeId = value.typeId();
    if (typeId == QMetaType::QString)
        return tagged(textKind, value.toString());
    if (typeId == QMetaType::Bool)
        return tagged(flagKind, value.toBool());
    if (isSignedInteger(typeId))
        return tagged(integerKind, value.toLongLong());
    if (isUnsignedInteger(typeId)) {
        const quint64 unsignedValue = value.toULongLong();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return tagged(integerKind, qint64(unsignedValue));
    }
    if (typeId == QMetaType::Double || typeId == QMetaType::Float)
        return tagged(realKind, realPayload(value.toDouble()));
    if (typeId == QMetaType::QByteArray)
        return tagged(dataKind, QString::fromLatin1(value.toByteArray().toBase64()));
    return encodeContainer(value, depth);
}

std::optional<QVariant> decodeAt(const QJsonValue& stored, int depth);

std::optional<QVariant> decodeList(const QJsonValue& payload, int depth)
{
    if (!payload.isArray() || depth >= UserDefaultsFormat::maxNesting)
        return std::nullopt;
    QVariantList list;
    for (const QJsonValue& element : payload.toArray()) {
        auto decoded = decodeAt(element, depth + 1);
        if (!decoded)
            return std::nullopt;
        list.append(*decoded);
    }
    return list;
}

std::optional<QVariant> decodeDictionary(const QJsonValue& payload, int depth)
{
    if (!payload.isObject() || depth >= UserDefaultsFormat::maxNesting)
        return std::nullopt;
    const QJsonObject object = payload.toObject();
    QVariantMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        auto decoded = decodeAt(it.value(), depth + 1);
        if (!decoded)
            return std::nullopt;
        map.insert(it.key(), *decoded);
    }
    return map;
}

template <typename T>
std::optional<QVariant> asVariant(const std::optional<T>& value)
{
    if (!value)
        return std::nullopt;
    return QVariant::fromValue(*value);
}

std::optional<QVariant> decodeAt(const QJsonValue& stored, int depth)
{
    const QJsonObject object = stored.toObject();
    if (object.size() != 1)
        return std::nullopt;
    const QString kind = object.constBegin().key();
    const QJsonValue payload = object.constBegin().value();
    if (kind == textKind && payload.isString())
        return payload.toString();
    if (kind == flagKind && payload.isBool())
        return payload.toBool();
    if (kind == integerKind)
        return asVariant(integerFromPayload(payload));
    if (kind == realKind)
        return asVariant(realFromPayload(payload));
    if (kind == dataKind)
        return asVariant(dataFromPayload(payload));
    if (kind == listKind)
        return decodeList(payload, depth);
    if (kind == dictionaryKind)
        return decodeDictionary(payload, depth);
    return std::nullopt;
}

} // namespace

namespace UserDefaultsFormat {

std::optional<QJsonValue> encode(const QVariant& value)
{
    return encodeAt(value, 0);
}

std::optional<QVariant> decode(const QJsonValue& stored)
{
    return decodeAt(stored, 0);
}

std::optional<QJsonObject> parseFile(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray serializeFile(const QJsonObject& entries)
{
    return QJsonDocument(entries).toJson(QJsonDocument::Indented);
}

} // namespace UserDefaultsFormat
