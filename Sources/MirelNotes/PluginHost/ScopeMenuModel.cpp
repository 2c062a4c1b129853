/*
 * Derives the scope menu, the scope control's face and the icon's colour from the settings each
 * time they are asked for, keeping no state. Folder names in the menu and on the control both come
 * from folderName, so the same path reads alike in each.
 */
#include "ScopeMenuModel.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

#include <QDir>
#include <QFileInfo>

namespace ScopeMenuModel {

QList<ScopeMenuItem> items(const AppPreferences& prefs, qint64 activeGroup)
{
    QList<ScopeMenuItem> menu{{false, QStringLiteral("All Files"), QStringLiteral("globe"), PluginScope::global()}};
    if (const std::optional<QString> root = prefs.rootPath(activeGroup))
        menu.append({false, folderName(*root), QStringLiteral("folder"), PluginScope::workspace()});
    const QList<FileTreeConfig> trees = prefs.fileTrees();
    // A divider's scope is only a filler: check isDivider before using it.
    if (!trees.isEmpty())
        menu.append({true, QString(), QString(), PluginScope::global()});
    for (const FileTreeConfig& tree : trees)
        menu.append({false, tree.label.value_or(folderName(tree.rootPath)), QStringLiteral("folder.badge.gearshape"),
                     PluginScope::custom(tree.rootPath)});
    return menu;
}

Label label(const PluginScope& scope, const std::optional<QString>& activeRoot)
{
    switch (scope.kind) {
    case PluginScope::Kind::custom:
        return {QStringLiteral("folder.badge.gearshape"), folderName(scope.path)};
    case PluginScope::Kind::workspace:
        return {QStringLiteral("folder"), activeRoot ? folderName(*activeRoot) : QStringLiteral("Vault")};
    case PluginScope::Kind::global:
        break;
    }
    return {QStringLiteral("globe"), QStringLiteral("All")};
}

// The path is cleaned first because fileName gives nothing for a path that ends in a slash. The
// root "/" still gives an empty name.
QString folderName(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

} // namespace ScopeMenuModel

namespace {

QColor opaqueAccent(const AppPreferences& prefs, qint64 group)
{
    QColor color = QtStyleConversion::toQColor(prefs.accentColor(group));
    // The accent may carry transparency; the icon's colour drops it.
    color.setAlphaF(1);
    return color;
}

} // namespace

QColor scopeGroupColor(const PluginScope& scope, const AppPreferences& prefs, qint64 activeGroup)
{
    if (scope.kind == PluginScope::Kind::workspace)
        return opaqueAccent(prefs, activeGroup);
    if (scope.kind == PluginScope::Kind::custom) {
        // Groups are tried from 0 up and the first match wins. A group without a root matches no
        // path, and a path no group has falls through to the theme's accent.
        for (qint64 group = 0; group < AppPreferences::tabGroupCount; ++group) {
            if (prefs.rootPath(group) == scope.path)
                return opaqueAccent(prefs, group);
        }
    }
    return QtStyleConversion::toQColor(paletteColor(prefs.theme(), SemanticToken::accent));
}
