/*
 * Converts between stored settings values and typed ones, JSON bytes in a QVariant on one side and
 * lists, maps and records on the other. A keyed decoder first checks and parses the bytes through
 * storedDocument, then walks the entries, collecting what fails in an EntryProblems and logging it
 * as one line at the end. List records and key bindings go through readEntry, which tries to
 * rescue a damaged entry field by field. The outcome travels in DecodedSetting, whose flags tell a
 * setting that was never stored from one read only in part. The encoders do the reverse and write
 * compact JSON.
 */
#include "SettingsJson.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString loadingCategory = QStringLiteral("startup");

// Both texts go into one arg() call, so a "%1" inside a key or a problem is left as it is instead
// of being taken for a placeholder.
void warn(const QString& key, const QString& problem)
{
    AppLogger::log(QStringLiteral("Setting \"%1\": %2").arg(key, problem), loadingCategory,
                   LogEntry::Level::warning);
}

// The JSON document under a key, when the key holds data that parses.
template <typename T>
std::optional<QJsonDocument> storedDocument(const QVariant& stored, const QString& key, DecodedSetting<T>& result)
{
    // An invalid variant means nothing is stored: the result keeps `absent` set and `incomplete`
    // clear, and nothing is logged.
    if (!stored.isValid())
        return std::nullopt;
    result.absent = false;
    // Set before the checks, so both failure returns below leave it set; only a successful parse
    // clears it again.
    result.incomplete = true;
    // The type is compared exactly because toByteArray() would also convert other kinds, such as a
    // string, and let them pass as data.
    if (stored.typeId() != QMetaType::QByteArray) {
        warn(key, QStringLiteral("the stored value is not data; the default is used"));
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        warn(key, QStringLiteral("the stored data is not JSON (%1); the default is used").arg(error.errorString()));
        return std::nullopt;
    }
    result.incomplete = false;
    return document;
}

// A key the object lacks stays absent from the copy, so the record's own reader decides whether it
// can do without it.
QJsonObject onlyKeys(const QJsonObject& object, const QStringList& keys)
{
    QJsonObject kept;
    for (const QString& key : keys) {
        if (object.contains(key))
            kept.insert(key, object.value(key));
    }
    return kept;
}

// What went wrong in the entries of one setting, told once at the end.
struct EntryProblems {
    QStringList lines;
    // Kept apart from the lines: a record that fails as a whole counts as incomplete even if no
    // single field is named as the cause.
    bool incomplete = false;
};

// How many of a setting's entry problems its log line names.
constexpr qsizetype loggedProblems = 3;

// One entry of a stored list or dictionary. When the whole record does not
// read, its identity is tried alone; without one the entry is dropped, and
// otherwise each further field is tried with the identity, and a field that
// does not read is left out so that the record's own default takes its place.
template <typename Record>
std::optional<Record> readEntry(const QJsonValue& entry, const QStringList& identityKeys, const QString& position,
                                EntryProblems& problems)
{
    if (!entry.isObject()) {
        problems.lines.append(QStringLiteral("entry %1 is not a JSON object and is left out").arg(position));
        problems.incomplete = true;
        return std::nullopt;
    }
    QJsonObject object = entry.toObject();
    // An intact entry is read once and returned here; the extra reads below are spent on damaged
    // entries alone.
    RecordJsonResult<Record> whole = Record::fromJson(object);
    if (whole.value)
        return whole.value;
    problems.incomplete = true;
    const QJsonObject identity = onlyKeys(object, identityKeys);
    const RecordJsonResult<Record> identityOnly = Record::fromJson(identity);
    if (!identityOnly.value) {
        problems.lines.append(QStringLiteral("entry %1 is left out: %2").arg(position, identityOnly.error));
        return std::nullopt;
    }
    // keys() returns a list of its own, so removing a field from the object inside the loop does
    // not disturb the iteration.
    for (const QString& field : object.keys()) {
        if (identityKeys.contains(field))
            continue;
        // Each probe holds the identity and one further field, so a failure can be blamed on that
        // field. If a workspace's "colorIndex" does not read but its "name" does, the first probe
        // fails and removes "colorIndex", the other leaves "name" in place, and the final read
        // falls back to colour 0.
        QJsonObject probe = identity;
        probe.insert(field, object.value(field));
        const RecordJsonResult<Record> probed = Record::fromJson(probe);
        if (!probed.value) {
            problems.lines.append(QStringLiteral("entry %1: %2; its default is used").arg(position, probed.error));
            object.remove(field);
        }
    }
    // The remaining fields are read together once more, and this can still give none, so callers
    // must handle an empty result here too.
    return Record::fromJson(object).value;
}

// One log line for all the entries of a setting that did not read as they
// are: a list of thousands must not flood the log at every start.
void warnOnce(const QString& key, const EntryProblems& problems)
{
    if (problems.lines.isEmpty())
        return;
    if (problems.lines.size() == 1) {
        warn(key, problems.lines.first());
        return;
    }
    // first(n) requires n to be no larger than the list, hence the min. Two problems are both
    // named with no ellipsis; of five, three are named and "; …" follows.
    const QStringList first = problems.lines.first(std::min<qsizetype>(problems.lines.size(), loggedProblems));
    const QString more = problems.lines.size() > first.size() ? QStringLiteral("; …") : QString();
    // The count is filled in first, then the joined text and the ellipsis in a single call, so
    // percent signs in the problem texts are not expanded.
    warn(key, QStringLiteral("%1 problems in the entries: %2%3").arg(problems.lines.size()).arg(first.join(u"; "), more));
}

// Keeps the stored order and closes the gap of a dropped entry: if entry 1 of three is dropped,
// entry 2 ends up at position 1. The positions in the log are those of the stored array, not of
// the result.
template <typename Record>
DecodedSetting<QList<Record>> decodeList(const QVariant& stored, const QString& key, const QStringList& identityKeys)
{
    DecodedSetting<QList<Record>> result;
    const std::optional<QJsonDocument> document = storedDocument(stored, key, result);
    if (!document)
        return result;
    if (!document->isArray()) {
        warn(key, QStringLiteral("the stored JSON is not an array; the default is used"));
        // storedDocument cleared the flag because the bytes parsed, so it must be set again when
        // the shape is wrong.
        result.incomplete = true;
        return result;
    }
    const QJsonArray entries = document->array();
    EntryProblems problems;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (std::optional<Record> record = readEntry<Record>(entries.at(i), identityKeys, QString::number(i), problems))
            result.value.append(std::move(*record));
    }
    warnOnce(key, problems);
    result.incomplete = result.incomplete || problems.incomplete;
    return result;
}

// The counterpart of decodeList's shape check for settings stored as a dictionary; a wrong shape
// likewise sets `incomplete` again after a successful parse.
template <typename T>
std::optional<QJsonObject> storedObject(const QVariant& stored, const QString& key, DecodedSetting<T>& result)
{
    const std::optional<QJsonDocument> document = storedDocument(stored, key, result);
    if (!document)
        return std::nullopt;
    if (!document->isObject()) {
        warn(key, QStringLiteral("the stored JSON is not an object; the default is used"));
        result.incomplete = true;
        return std::nullopt;
    }
    return document->object();
}

QByteArray compact(const QJsonDocument& document)
{
    return document.toJson(QJsonDocument::Compact);
}

// Writes just the records it is given, so entries that decodeList dropped are gone after the next
// save; `incomplete` tells a caller so beforehand. An empty list becomes "[]", which later decodes
// as present and empty, not as absent.
template <typename Record>
QByteArray encodeList(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(record.toJson());
    return compact(QJsonDocument(array));
}

} // namespace

namespace SettingsJson {

// One element that is not a string rejects the whole array, while an empty array gives an empty
// list and not none.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

DecodedSetting<QList<FileTreeConfig>> decodeFileTrees(const QVariant& stored, const QString& key)
{
    // The root path belongs to the identity, so a tree whose root does not read is dropped instead
    // of being kept with a default root.
    return decodeList<FileTreeConfig>(stored, key, {QStringLiteral("id"), QStringLiteral("rootPath")});
}

DecodedSetting<QList<WorkspaceConfig>> decodeWorkspaces(const QVariant& stored, const QString& key)
{
    return decodeList<WorkspaceConfig>(stored, key, {QStringLiteral("id")});
}

DecodedSetting<DecodedShortcuts> decodeShortcuts(const QVariant& stored, const QString& key)
{
    DecodedSetting<DecodedShortcuts> result;
    const std::optional<QJsonObject> object = storedObject(stored, key, result);
    if (!object)
        return result;
    const QStringList identity{QStringLiteral("keyCode"), QStringLiteral("modifiers")};
    EntryProblems problems;
    for (auto member = object->begin(); member != object->end(); ++member) {
        // The action's name serves as the position in the log. A binding rescued by readEntry goes
        // to the overrides in its repaired form; its raw JSON is kept only if nothing could be
        // read.
        std::optional<KeyBinding> binding = readEntry<KeyBinding>(member.value(), identity, member.key(), problems);
        if (binding)
            result.value.overrides.insert(member.key(), *binding);
        else
            result.value.undecodable.insert(member.key(), member.value());
    }
    warnOnce(key, problems);
    result.incomplete = result.incomplete || problems.incomplete;
    return result;
}

DecodedSetting<ManualOrders> decodeManualOrders(const QVariant& stored, const QString& key)
{
    DecodedSetting<ManualOrders> result;
    const std::optional<QJsonObject> object = storedObject(stored, key, result);
    if (!object)
        return result;
    EntryProblems problems;
    for (auto member = object->begin(); member != object->end(); ++member) {
        // A folder's order is not repaired name by name: ["a", 3] drops the order of that folder
        // and leaves the other folders alone.
        if (const std::optional<QStringList> names = stringList(member.value())) {
            result.value.insert(member.key(), *names);
        } else {
            problems.lines.append(QStringLiteral("entry %1 is not a list of names and is dropped").arg(member.key()));
            problems.incomplete = true;
        }
    }
    warnOnce(key, problems);
    result.incomplete = result.incomplete || problems.incomplete;
    return result;
}

std::optional<AdaptiveColor> decodeAdaptiveColor(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // A failed parse gives a null document, so the isObject() check below covers malformed JSON as
    // well as arrays. Nothing is logged on this path.
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    if (!document.isObject())
        return std::nullopt;
    return AdaptiveColor::fromJson(document.object());
}

QByteArray encode(const QList<FileTreeConfig>& trees)
{
    return encodeList(trees);
}

QByteArray encode(const QList<WorkspaceConfig>& workspaces)
{
    return encodeList(workspaces);
}

QByteArray encode(const ManualOrders& orders)
{
    QJsonObject object;
    for (auto entry = orders.begin(); entry != orders.end(); ++entry)
        object.insert(entry.key(), QJsonArray::fromStringList(entry.value()));
    return compact(QJsonDocument(object));
}

QByteArray encode(const AdaptiveColor& color)
{
    return compact(QJsonDocument(color.toJson()));
}

QByteArray encode(const EditorShortcutOverrides& overrides, const QJsonObject& undecodable)
{
    QJsonObject object = undecodable;
    for (auto entry = overrides.begin(); entry != overrides.end(); ++entry)
        object.insert(entry.key(), entry.value().toJson());
    return compact(QJsonDocument(object));
}

} // namespace SettingsJson
