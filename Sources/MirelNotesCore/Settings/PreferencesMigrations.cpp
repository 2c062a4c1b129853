/*
 * Builds current file trees, workspaces and code colours from the keys of earlier versions when
 * the current settings hold none. Legacy values are mostly JSON kept as bytes; legacyDocument
 * parses them, and the helpers above the public functions accept a value whole or not at all, then
 * fall back to defaults. File trees have to be settled before workspaces, because each workspace
 * built here stores the id of the tree whose root path it matches. Nothing is written to the store
 * here.
 */
#include "PreferencesMigrations.h"

#include "MirelNotesCore/Settings/SettingKinds.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QUuid>

#include <algorithm>

namespace {

// Fixes both the number of workspaces built and the length a legacy order must have.
constexpr qint64 legacyGroupCount = 20;
constexpr qint64 legacyVisibleCount = 5;

std::optional<QJsonDocument> legacyDocument(const UserDefaults& store, const QString& key)
{
    const QVariant stored = store.object(key);
    // The type is tested first because toByteArray would also convert a stored string or number,
    // which would then be parsed as if it were JSON data.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// A legacy dictionary from group number to a value; none unless every value reads.
template <typename Value, typename Read>
std::optional<QMap<QString, Value>> legacyDictionary(const UserDefaults& store, const QString& key, Read read)
{
    const std::optional<QJsonDocument> document = legacyDocument(store, key);
    if (!document || !document->isObject())
        return std::nullopt;
    QMap<QString, Value> dictionary;
    const QJsonObject object = document->object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        // One unreadable value drops the whole dictionary: {"0": "Home", "1": 5} read as text
        // gives none, not a dictionary with "0" alone.
        const std::optional<Value> value = read(entry.value());
        if (!value)
            return std::nullopt;
        dictionary.insert(entry.key(), *value);
    }
    return dictionary;
}

std::optional<QString> jsonText(const QJsonValue& value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A missing key and an unreadable one both become an empty dictionary, so the groups simply have
// no entry.
QMap<QString, QString> textDictionary(const UserDefaults& store, const QString& key)
{
    return legacyDictionary<QString>(store, key, jsonText).value_or(QMap<QString, QString>());
}

// The legacy order, used only when it lists exactly one entry per group.
std::optional<QList<qint64>> legacyOrder(const UserDefaults& store)
{
    const std::optional<QJsonDocument> document = legacyDocument(store, QStringLiteral("tabGroupOrder"));
    if (!document || !document->isArray() || document->array().size() != legacyGroupCount)
        return std::nullopt;
    QList<qint64> order;
    for (const QJsonValue& entry : document->array()) {
        // Tested as a variant so that only JSON integers pass; an entry such as 1.5 or "1"
        // discards the order. Repeated or out-of-range numbers are not looked for at this point.
        const QVariant number = entry.toVariant();
        if (number.typeId() != QMetaType::LongLong)
            return std::nullopt;
        order.append(number.toLongLong());
    }
    return order;
}

// Takes the first tree whose root path is the same text; a group without a path or a match stays
// unlinked.
std::optional<QUuid> treeWithRootPath(const QList<FileTreeConfig>& trees, const std::optional<QString>& rootPath)
{
    if (!rootPath)
        return std::nullopt;
    const auto tree = std::find_if(trees.begin(), trees.end(),
                                   [&rootPath](const FileTreeConfig& candidate) { return candidate.rootPath == *rootPath; });
    return tree == trees.end() ? std::nullopt : std::optional<QUuid>(tree->id);
}

// Keeps a missing entry apart from an empty one, which QMap::value would both return as an empty
// string.
std::optional<QString> entry(const QMap<QString, QString>& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    return found == dictionary.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QList<WorkspaceConfig> workspacesFromLegacyGroups(const QList<FileTreeConfig>& trees, const UserDefaults& store)
{
    const QMap<QString, QString> names = textDictionary(store, QStringLiteral("workspaceNames"));
    const QMap<QString, QString> rootPaths = textDictionary(store, QStringLiteral("groupRootPaths"));
    const QMap<QString, QStringList> starred =
        legacyDictionary<QStringList>(store, QStringLiteral("groupStarredPaths"), SettingsJson::stringList)
            .value_or(QMap<QString, QStringList>());
    // The recent-notes page for group 0 stands in only when the whole dictionary is missing or
    // unreadable. A readable one without "0", even an empty one, leaves that group with no home
    // page.
    const QMap<QString, QString> homePages =
        legacyDictionary<QString>(store, QStringLiteral("workspaceHomePages"), jsonText)
            .value_or(QMap<QString, QString>{{QStringLiteral("0"), WorkspaceOperations::recentNotesPage()}});
    const qint64 visibleCount =
        StrictIntegerKind::read(store, QStringLiteral("tabGroupVisibleCount"), legacyVisibleCount).value;

    QList<WorkspaceConfig> built;
    for (qint64 i = 0; i < legacyGroupCount; ++i) {
        // The legacy dictionaries are keyed by the group number as decimal text, "0" to "19".
        const QString group = QString::number(i);
        WorkspaceConfig workspace;
        workspace.id = QUuid::createUuid();
        workspace.name = names.value(group);
        workspace.colorIndex = i;
        workspace.fileTreeID = treeWithRootPath(trees, entry(rootPaths, group));
        workspace.homePage = entry(homePages, group);
        workspace.starredPaths = starred.value(group);
        // With a count of 5, groups 0 to 4 are visible and 5 to 19 hidden; zero or less hides all,
        // 20 or more shows all.
        workspace.isVisible = i < visibleCount;
        workspace.isActive = true;
        built.append(workspace);
    }
    const std::optional<QList<qint64>> order = legacyOrder(store);
    if (!order)
        return built;
    // An order that cannot be applied leaves the workspaces in group-number order.
    return WorkspaceOperations::reordered(built, *order).value_or(built);
}

} // namespace

namespace PreferencesMigrations {

Migrated<QList<FileTreeConfig>> fileTrees(const DecodedSetting<QList<FileTreeConfig>>& stored,
                                          const UserDefaults& store)
{
    if (!stored.value.isEmpty())
        return {stored.value, true};
    const QVariant vaultPath = store.object(QStringLiteral("vaultPath"));
    // Without a text path the result is an empty list that is not marked for writing, so the
    // legacy key is consulted again on the next load.
    if (vaultPath.typeId() != QMetaType::QString)
        return {};
    // The id is random, so it has to be stored: links made to this tree would match nothing if the
    // next load created another.
    return {{FileTreeConfig::make(QUuid::createUuid(), vaultPath.toString(), std::nullopt, false, true)}, true};
}

// The ids in `trees` are copied into the workspaces, so it must be the list that is kept, normally
// the result of fileTrees.
Migrated<QList<WorkspaceConfig>> workspaces(const DecodedSetting<QList<WorkspaceConfig>>& stored,
                                            const QList<FileTreeConfig>& trees, const UserDefaults& store)
{
    if (!stored.value.isEmpty())
        return {stored.value, false};
    // Marked for writing because each run creates new random ids.
    return {workspacesFromLegacyGroups(trees, store), true};
}

std::optional<PaletteColor> legacyCodeColor(const UserDefaults& store)
{
    const std::optional<QJsonDocument> document = legacyDocument(store, QStringLiteral("codeColor"));
    if (!document || !document->isObject())
        return std::nullopt;
    return PaletteColor::fromJson(document->object());
}

AdaptiveColor codeTextColor(const std::optional<AdaptiveColor>& own, const std::optional<PaletteColor>& legacy,
                            const AdaptiveColor& fallback)
{
    if (own)
        return *own;
    if (legacy)
        return AdaptiveColor(*legacy, std::nullopt, true, true, ColorRole::foreground);
    return fallback;
}

} // namespace PreferencesMigrations
