#include "AwningTaps.h"

#include "AwningLayout.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <algorithm>

namespace {

std::optional<qint64> groupAt(double x, const AppPreferences& prefs)
{
    return AwningLayout::groupAt(x, prefs.awningTabWidth(), prefs.tabGroupVisibleCount(), AwningTaps::displayOrder(prefs));
}

void switchTo(qint64 group)
{
    NotificationCenter::defaultCenter().post(Notifications::switchToTabGroup,
                                             {{NotificationUserInfo::groupIndex, AwningTaps::indexValue(group)}});
}

} // namespace

namespace AwningTaps {

QList<qint64> displayOrder(const AppPreferences& prefs)
{
    const QList<qint64> visible = prefs.visibleWorkspaceIndices();
    QList<qint64> order;
    for (const qint64 group : prefs.tabGroupOrder()) {
        if (visible.contains(group))
            order.append(group);
    }
    return order;
}

int indexValue(qint64 group)
{
    return int(std::clamp<qint64>(group, 0, 1 << 16));
}

void switchToActiveAndToggle(const AppPreferences& prefs, std::function<void()> onToggle)
{
    // The switch may rebuild the awning and take its owner with it: the
    // toggle runs from this copy.
    switchTo(prefs.activeTabGroup());
    if (onToggle)
        onToggle();
}

void tapAt(double x, const AppPreferences& prefs, std::function<void()> onToggle)
{
    if (const std::optional<qint64> group = groupAt(x, prefs))
        switchTo(*group);
    if (onToggle)
        onToggle();
}

QColor tearOffColorAt(double x, const AppPreferences& prefs)
{
    const std::optional<qint64> group = groupAt(x, prefs);
    return group ? ShadeStyle::groupColor(indexValue(workspaceColorIndex(prefs, *group)), false) : QColor();
}

void tearOffAt(double x, QPointF releasePoint, const AppPreferences& prefs)
{
    const std::optional<qint64> group = groupAt(x, prefs);
    if (!group)
        return;
    NotificationCenter::defaultCenter().post(Notifications::tearOffNote,
                                             {{NotificationUserInfo::groupIndex, indexValue(*group)},
                                              {NotificationUserInfo::releasePoint, releasePoint}});
}

} // namespace AwningTaps
