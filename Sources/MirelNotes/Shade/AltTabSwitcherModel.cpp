/*
 * Reduces the display order to the groups that can be shown, then pairs each with its number and
 * highlight for drawing.
 */
#include "AltTabSwitcherModel.h"

namespace AltTabSwitcherModel {

QList<qint64> shownGroups(const QList<qint64>& order, const QList<qint64>& visible)
{
    QList<qint64> groups;
    for (qint64 group : order) {
        // A repeated group keeps its first place: order 3, 1, 3, 2 with 2 and 3 visible gives 3,
        // 2.
        if (visible.contains(group) && !groups.contains(group))
            groups.append(group);
    }
    return groups;
}

QList<Card> cards(const QList<qint64>& groups, qint64 highlight)
{
    QList<Card> shown;
    shown.reserve(groups.size());
    for (qsizetype position = 0; position < groups.size(); ++position)
        shown.append({groups.at(position), int(position) + 1, groups.at(position) == highlight});
    return shown;
}

} // namespace AltTabSwitcherModel
