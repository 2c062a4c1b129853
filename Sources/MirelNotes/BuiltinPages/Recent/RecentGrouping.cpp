/*
 * Splits a list of items into groups and keeps the input order inside each group. timeBuckets
 * tests each modification time against four start instants, and workspaceSections gathers items by
 * group index with a hash that remembers where each section stands. Neither sorts by date, so the
 * caller's order decides what comes first.
 */
#include "RecentGrouping.h"

#include <QHash>
#include <QTimeZone>

#include <array>

namespace RecentGrouping {

QList<TimeBucket> timeBuckets(const QList<RecentItem>& items, const QDateTime& now, const QLocale& locale)
{
    const QTimeZone zone = now.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    // Days run from 1 for Monday to 7 for Sunday, and adding 7 keeps the remainder from going
    // negative. With weeks starting on Sunday, a Monday gives (1 - 7 + 7) % 7 = 1 day into the
    // week.
    const int daysIntoWeek = (today.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
    const QDate weekStart = today.addDays(-daysIntoWeek);
    // Each bucket's first instant, in the order items are tested.
    const std::array<QDateTime, 4> starts{today.startOfDay(zone), today.addDays(-1).startOfDay(zone),
                                          weekStart.startOfDay(zone), weekStart.addDays(-7).startOfDay(zone)};
    static const std::array<QString, 5> labels{QStringLiteral("Today"), QStringLiteral("Yesterday"),
                                               QStringLiteral("This Week"), QStringLiteral("Last Week"),
                                               QStringLiteral("Older")};
    std::array<QList<RecentItem>, 5> filled;
    for (const RecentItem& item : items) {
        size_t bucket = 0;
        // The first start that is not after the item wins. On a Wednesday in a week starting on
        // Monday, a note from Monday noon fails the first two tests and stops at 2, "This Week";
        // one that fails all four ends at 4, "Older".
        while (bucket < starts.size() && item.modDate < starts[bucket])
            ++bucket;
        filled[bucket].append(item);
    }
    QList<TimeBucket> result;
    for (size_t i = 0; i < filled.size(); ++i)
        if (!filled[i].isEmpty())
            result.append(TimeBucket{labels[i], filled[i]});
    return result;
}

QList<WorkspaceSection> workspaceSections(const QList<RecentItem>& items)
{
    QList<WorkspaceSection> sections;
    QHash<int, qsizetype> sectionOf;
    for (const RecentItem& item : items) {
        auto found = sectionOf.constFind(item.groupIndex);
        if (found == sectionOf.constEnd()) {
            // The size before the append is the new section's index. An index stays valid when the
            // list grows, where a pointer into it might not.
            found = sectionOf.insert(item.groupIndex, sections.size());
            sections.append(WorkspaceSection{item.groupIndex, {}});
        }
        sections[*found].items.append(item);
    }
    return sections;
}

} // namespace RecentGrouping
