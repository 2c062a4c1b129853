#pragma once

#include <QList>
#include <QString>

class AppPreferences;

// The visible tab groups whose root folder is `path`, in display order: the
// groups of the preferences' order that are visible and whose root path is the
// same path (composed and decomposed accents alike). None for the placeholder
// row of a folder not yet created.
QList<qint64> assignedGroups(const AppPreferences& prefs, const QString& path);

// The visible tab groups in display order: the preferences' order, keeping the
// groups the preferences call visible.
QList<qint64> visibleGroups(const AppPreferences& prefs);
