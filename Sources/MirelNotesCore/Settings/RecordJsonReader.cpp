/*
 * Reads typed fields out of one JSON object and remembers the first thing that went wrong. The
 * field readers go through present() or required(), convert the value strictly, and report trouble
 * through fail(). They still return a placeholder such as 0 or an empty string after a failure, so
 * a caller can read the fields in a row, but the values count only if no error was recorded. The
 * UUID and integer parsers are separate so that required and optional fields follow the same
 * rules.
 */
#include "RecordJsonReader.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>

namespace {

// Only the plain 36-character form counts; QUuid would also take braces, and its
// null result cannot tell a parse failure from the all-zero UUID.
std::optional<QUuid> parseUuid(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23; the other 32
        // places must be hex digits of either case.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
        if (hyphenPlace ? ch != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// JSON integers that fit in 64 bits arrive as integers; larger or fractional
// numbers arrive as doubles, and of those only whole numbers in range are taken.
std::optional<qint64> toInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double d = value.toDouble();
    // The lower bound is included and the upper is not: -2^63 is a valid qint64, while 2^63 is one
    // too many and casting it would be undefined. 2.5 fails the trunc test.
    if (d != std::trunc(d) || d < -0x1p63 || d >= 0x1p63)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Numbers from 2^63 up do not fit the signed form and arrive as doubles, so the second half is
// needed for the upper half of the range: 9223372036854775808 is taken there, and 2^64 is refused.
std::optional<quint64> toUInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong) {
        const qint64 n = number.toLongLong();
        // A negative integer is refused here; the cast alone would turn -1 into the largest
        // quint64.
        return n < 0 ? std::nullopt : std::optional<quint64>(static_cast<quint64>(n));
    }
    const double d = value.toDouble();
    if (d != std::trunc(d) || d < 0 || d >= 0x1p64)
        return std::nullopt;
    return static_cast<quint64>(d);
}

} // namespace

RecordJsonReader::RecordJsonReader(const QJsonObject& object)
    : m_object(object)
{
}

QString RecordJsonReader::requiredString(const QString& key)
{
    const std::optional<QJsonValue> value = required(key);
    if (value && !value->isString())
        fail(key, QStringLiteral("is not a string"));
    // A value of the wrong type also gives an empty string here, with the error already set.
    return value ? value->toString() : QString();
}

QUuid RecordJsonReader::requiredUuid(const QString& key)
{
    const QString text = requiredString(key);
    // The error may stem from an earlier key as well; in either case the text is not parsed. A
    // null result alone does not mean failure, since the all-zero UUID is valid input.
    if (!m_error.isEmpty())
        return {};
    const std::optional<QUuid> id = parseUuid(text);
    if (!id)
        fail(key, QStringLiteral("is not a UUID"));
    return id.value_or(QUuid());
}

qint64 RecordJsonReader::requiredInteger(const QString& key)
{
    const std::optional<QJsonValue> value = required(key);
    const std::optional<qint64> number = value ? toInt64(*value) : std::nullopt;
    if (value && !number)
        fail(key, QStringLiteral("is not a 64-bit integer"));
    return number.value_or(0);
}

quint64 RecordJsonReader::requiredUnsigned(const QString& key)
{
    const std::optional<QJsonValue> value = required(key);
    const std::optional<quint64> number = value ? toUInt64(*value) : std::nullopt;
    if (value && !number)
        fail(key, QStringLiteral("is not an unsigned 64-bit integer"));
    return number.value_or(0);
}

// None can mean absent or wrong type; only the second records an error.
std::optional<QString> RecordJsonReader::optionalString(const QString& key)
{
    const std::optional<QJsonValue> value = present(key);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(key, QStringLiteral("is not a string"));
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QUuid> RecordJsonReader::optionalUuid(const QString& key)
{
    const std::optional<QString> text = optionalString(key);
    if (!text)
        return std::nullopt;
    const std::optional<QUuid> id = parseUuid(*text);
    if (!id)
        fail(key, QStringLiteral("is not a UUID"));
    return id;
}

bool RecordJsonReader::flag(const QString& key, bool fallback)
{
    const std::optional<QJsonValue> value = present(key);
    if (!value)
        return fallback;
    // The fallback is for an absent field only. A wrong type such as 1 or "true" returns it too,
    // but counts as an error.
    if (!value->isBool())
        fail(key, QStringLiteral("is not a boolean"));
    return value->toBool(fallback);
}

qint64 RecordJsonReader::integer(const QString& key, qint64 fallback)
{
    const std::optional<QJsonValue> value = present(key);
    if (!value)
        return fallback;
    const std::optional<qint64> number = toInt64(*value);
    if (!number)
        fail(key, QStringLiteral("is not a 64-bit integer"));
    return number.value_or(fallback);
}

// An absent list is empty without error, while a single element that is not a string discards the
// elements read before it.
QStringList RecordJsonReader::stringList(const QString& key)
{
    const std::optional<QJsonValue> value = present(key);
    if (!value)
        return {};
    if (!value->isArray()) {
        fail(key, QStringLiteral("is not an array"));
        return {};
    }
    QStringList strings;
    for (const QJsonValue& element : value->toArray()) {
        if (!element.isString()) {
            fail(key, QStringLiteral("holds a value that is not a string"));
            return {};
        }
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QJsonValue> RecordJsonReader::present(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    // An explicit null counts as absent, so optional fields take their fallback and required ones
    // report "is missing".
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QJsonValue> RecordJsonReader::required(const QString& key)
{
    std::optional<QJsonValue> value = present(key);
    if (!value)
        fail(key, QStringLiteral("is missing"));
    return value;
}

void RecordJsonReader::fail(const QString& key, const QString& problem)
{
    // Later problems are dropped, so the message names the first one met in reading order, for
    // example "keyCode" is missing. Passing both texts to one arg call keeps a %2 inside a key
    // from being replaced.
    if (m_error.isEmpty())
        m_error = QStringLiteral("\"%1\" %2").arg(key, problem);
}

// Gives the 36-character form that parseUuid accepts, in upper case, where QUuid itself writes
// lower case.
QString recordJsonUuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
