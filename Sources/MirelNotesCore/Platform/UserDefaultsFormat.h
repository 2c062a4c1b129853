#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <optional>

// How UserDefaults keeps its values on disk. Plain JSON cannot tell 1 from 1.0
// once Qt has written it, nor bytes from text, and readers of the settings depend
// on those kinds, so every value is a one-key object that names its kind:
//   {"text": "…"}  {"integer": 42}  {"real": 1}  {"flag": true}  {"data": "<base64>"}
//   {"list": [value, …]}  {"dictionary": {"key": value, …}}
// A real that JSON cannot hold is written as the text "nan", "inf" or "-inf".
// A file is one UTF-8 JSON object from keys to such values.
namespace UserDefaultsFormat {

// Lists and dictionaries nest at most this deep. Qt's JSON reader gives up at
// 1024 levels and each of ours takes two, so a deeper value could be written
// but never read back, and the whole file would then count as damaged.
inline constexpr int maxNesting = 256;

// The stored form of a value, or nothing when its kind cannot be kept: text,
// integers that fit in 64 signed bits, reals, flags, bytes, and lists (string
// lists included) and dictionaries (maps or hashes) of those.
std::optional<QJsonValue> encode(const QVariant& value);

// The value a stored form stands for, as QString, qint64, double, bool,
// QByteArray, QVariantList or QVariantMap; nothing when the form is malformed.
std::optional<QVariant> decode(const QJsonValue& stored);

// The entries of a file, or nothing when the bytes are not UTF-8 JSON holding
// an object. Entries are not checked here: a malformed one is the reader's to skip.
std::optional<QJsonObject> parseFile(const QByteArray& bytes);

QByteArray serializeFile(const QJsonObject& entries);

} // namespace UserDefaultsFormat
