#include "NavigatorClickRules.h"

#include <algorithm>

namespace NavigatorClickRules {

namespace {

qsizetype navigatorIndexOf(const QList<RecentItem>& items, const QUrl& url)
{
    const auto found = std::find_if(items.begin(), items.end(), [&url](const RecentItem& item) { return item.url == url; });
    return found == items.end() ? -1 : found - items.begin();
}

// The range between the anchor and the clicked row, both included; none when
// there is no anchor or either row is not listed.
std::optional<QSet<QUrl>> navigatorRange(const Selection& current, const QList<RecentItem>& items,
                                         const QUrl& clicked)
{
    if (!current.selectedURL)
        return std::nullopt;
    const qsizetype anchor = navigatorIndexOf(items, *current.selectedURL);
    const qsizetype target = navigatorIndexOf(items, clicked);
    if (anchor < 0 || target < 0)
        return std::nullopt;
    QSet<QUrl> range;
    for (qsizetype i = std::min(anchor, target); i <= std::max(anchor, target); ++i)
        range.insert(items.at(i).url);
    return range;
}

} // namespace

Outcome click(Qt::KeyboardModifiers modifiers, const Selection& current, const QList<RecentItem>& filteredItems,
              const QUrl& clicked)
{
    if (modifiers & Qt::AltModifier)
        return {current, true};
    if (modifiers & Qt::ControlModifier) {
        Selection next = current;
        if (next.selectedURLs.remove(clicked))
            return {next, false};
        next.selectedURLs.insert(clicked);
        next.selectedURL = clicked;
        return {next, false};
    }
    if (modifiers & Qt::ShiftModifier) {
        if (std::optional<QSet<QUrl>> range = navigatorRange(current, filteredItems, clicked))
            return {{current.selectedURL, std::move(*range)}, false};
    }
    return {{clicked, {}}, false};
}

} // namespace NavigatorClickRules
