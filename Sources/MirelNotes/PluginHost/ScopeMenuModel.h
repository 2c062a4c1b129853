#pragma once

#include "MirelNotesCore/Plugins/PluginScope.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class AppPreferences;

// One entry of a plug-in page's scope menu: a scope to pick, or a divider.
struct ScopeMenuItem {
    bool isDivider = false;
    QString title;
    QString symbol;
    PluginScope scope;

    friend bool operator==(const ScopeMenuItem&, const ScopeMenuItem&) = default;
};

// What the scope control of a plug-in page shows, from the settings alone.
namespace ScopeMenuModel {

// "All Files"; the active workspace's root folder when it has one; then,
// when file trees are configured, a divider and one item per tree in order.
QList<ScopeMenuItem> items(const AppPreferences& prefs, qint64 activeGroup);

struct Label {
    QString symbol;
    QString text;
    friend bool operator==(const Label&, const Label&) = default;
};
// The control's own face for the current scope.
Label label(const PluginScope& scope, const std::optional<QString>& activeRoot);

// The last component of a folder path ("/a/b/" gives "b").
QString folderName(const QString& path);

} // namespace ScopeMenuModel

// The colour of a plug-in page's icon: the workspace's accent for `workspace`,
// the accent of the first workspace rooted exactly at a `custom` path, else
// the theme's accent.
QColor scopeGroupColor(const PluginScope& scope, const AppPreferences& prefs, qint64 activeGroup);
