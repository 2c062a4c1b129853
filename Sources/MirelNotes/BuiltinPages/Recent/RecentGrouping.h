#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// How the recent-notes list groups its items on screen: day buckets, and
// inside each bucket one section per workspace. Pure functions of the items,
// the current time and the locale (for the first day of the week).
namespace RecentGrouping {

struct TimeBucket {
    QString label; // "Today", "Yesterday", "This Week", "Last Week" or "Older"
    QList<RecentItem> items; // never empty, in the list's order
};

struct WorkspaceSection {
    int groupIndex = 0;
    QList<RecentItem> items; // never empty, in the bucket's order
};

// The buckets in their fixed order, empty ones left out. Calendar days are
// those of `now`'s time zone; a note dated in the future is in "Today". Since
// "Yesterday" is tested first, "This Week" stays empty on the first and second
// day of a week.
QList<TimeBucket> timeBuckets(const QList<RecentItem>& items, const QDateTime& now, const QLocale& locale);

// One section per workspace, in the order of each workspace's first item.
QList<WorkspaceSection> workspaceSections(const QList<RecentItem>& items);

} // namespace RecentGrouping
