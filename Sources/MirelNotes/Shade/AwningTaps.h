#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

#include <functional>

class AppPreferences;

// What the awning's clicks and tear-offs do, and its shadow. A press maps to
// the group of the tab under it (none when the layout gives no tab there).
namespace AwningTaps {

inline constexpr double shadowOpacity = 0.35;
inline constexpr double shadowRadius = 4;
inline constexpr QPointF shadowOffset{0, 2};

// The order the awning walks: the display order, keeping the visible workspaces
// (the two agree while the visible ones are a prefix, which is all the
// count's setter makes; a workspace hidden on its own never shows).
QList<qint64> displayOrder(const AppPreferences& prefs);
// A group index as an int (the colour table clamps it further to its 20 entries).
int indexValue(qint64 group);
// Switches to the active group, then toggles the shade.
void switchToActiveAndToggle(const AppPreferences& prefs, std::function<void()> onToggle);
// Switches to the group under x, when there is one, then toggles the shade.
void tapAt(double x, const AppPreferences& prefs, std::function<void()> onToggle);
// The normal colour of the group under x; invalid when there is none.
QColor tearOffColorAt(double x, const AppPreferences& prefs);
// Asks for a sticky note of the group under the press, at the release point.
void tearOffAt(double x, QPointF releasePoint, const AppPreferences& prefs);

} // namespace AwningTaps
