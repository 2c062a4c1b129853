/*
 * Creates workspace records and converts them to and from JSON. fromJson and toJson share the key
 * constants, so a field is written and read under the same name, and the fallbacks in fromJson
 * stand in for whatever an older or repaired object lacks.
 */
#include "WorkspaceConfig.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString colorIndexKey = QStringLiteral("colorIndex");
const QString fileTreeIdKey = QStringLiteral("fileTreeID");
const QString homePageKey = QStringLiteral("homePage");
const QString starredPathsKey = QStringLiteral("starredPaths");
const QString isVisibleKey = QStringLiteral("isVisible");
const QString isActiveKey = QStringLiteral("isActive");

// The last valid index, not the count: colours run from 0 to 19.
constexpr qsizetype lastColorIndex = 19;
constexpr qsizetype visibleByDefault = 5;

} // namespace

WorkspaceConfig WorkspaceConfig::makeDefault(qsizetype index)
{
    WorkspaceConfig workspace;
    workspace.id = QUuid::createUuid();
    // Position 25 gets colour 19. The visibility test below uses the unclamped index: position 4
    // is visible, position 5 is not.
    workspace.colorIndex = std::clamp<qsizetype>(index, 0, lastColorIndex);
    workspace.isVisible = index < visibleByDefault;
    return workspace;
}

RecordJsonResult<WorkspaceConfig> WorkspaceConfig::fromJson(const QJsonObject& object)
{
    RecordJsonReader reader(object);
    WorkspaceConfig workspace;
    // The only field read as required, which is why decodeWorkspaces names it alone as the
    // identity.
    workspace.id = reader.requiredUuid(idKey);
    workspace.name = reader.optionalString(nameKey).value_or(QString());
    workspace.colorIndex = reader.integer(colorIndexKey, 0);
    workspace.fileTreeID = reader.optionalUuid(fileTreeIdKey);
    workspace.homePage = reader.optionalString(homePageKey);
    workspace.starredPaths = reader.stringList(starredPathsKey);
    workspace.isVisible = reader.flag(isVisibleKey, true);
    workspace.isActive = reader.flag(isActiveKey, true);
    return reader.result(workspace);
}

QJsonObject WorkspaceConfig::toJson() const
{
    QJsonObject object{
        {idKey, recordJsonUuid(id)},
        {nameKey, name},
        {colorIndexKey, colorIndex},
        {starredPathsKey, QJsonArray::fromStringList(starredPaths)},
        {isVisibleKey, isVisible},
        {isActiveKey, isActive},
    };
    // Unset optionals are left out instead of written as empty values, so fromJson reads them back
    // as unset.
    if (fileTreeID)
        object.insert(fileTreeIdKey, recordJsonUuid(*fileTreeID));
    if (homePage)
        object.insert(homePageKey, *homePage);
    return object;
}

size_t qHash(const WorkspaceConfig& workspace, size_t seed)
{
    // Covers the same fields as operator==. has_value() is hashed too, so an unset home page and
    // an empty one, which compare unequal, feed different input to the hash.
    return qHashMulti(seed, workspace.id, workspace.name, workspace.colorIndex, workspace.fileTreeID.has_value(),
                      workspace.fileTreeID.value_or(QUuid()), workspace.homePage.has_value(),
                      workspace.homePage.value_or(QString()), workspace.starredPaths, workspace.isVisible,
                      workspace.isActive);
}
