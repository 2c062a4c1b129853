#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

// The outcome of reading one record from JSON: the record, or the reason it could
// not be read. The caller decides what replaces an unreadable record.
template <typename T>
struct RecordJsonResult {
    std::optional<T> value;
    QString error;
};

// Reads the fields of one JSON object for a record's fromJson. Optional keys that
// are missing or null give the caller's fallback; anything else must have the
// expected JSON type. The first problem is kept as the reason and the record is
// then unreadable; reads after it return empty values that are never used.
class RecordJsonReader {
public:
    explicit RecordJsonReader(const QJsonObject& object);

    QString requiredString(const QString& key);
    QUuid requiredUuid(const QString& key);
    qint64 requiredInteger(const QString& key);
    quint64 requiredUnsigned(const QString& key);

    std::optional<QString> optionalString(const QString& key);
    std::optional<QUuid> optionalUuid(const QString& key);
    bool flag(const QString& key, bool fallback);
    qint64 integer(const QString& key, qint64 fallback);
    QStringList stringList(const QString& key);

    template <typename T>
    RecordJsonResult<T> result(T record) const
    {
        if (!m_error.isEmpty())
            return {std::nullopt, m_error};
        return {std::move(record), {}};
    }

private:
    // The value under key, or none when the key is missing or null.
    std::optional<QJsonValue> present(const QString& key) const;
    std::optional<QJsonValue> required(const QString& key);
    void fail(const QString& key, const QString& problem);

    QJsonObject m_object;
    QString m_error;
};

// A UUID as records write it: 36 characters, hyphenated, upper-case digits.
QString recordJsonUuid(const QUuid& id);
