#include "SnapshotRetention.h"

#include <algorithm>
#include <set>
#include <utility>

namespace SnapshotRetention {

namespace {

// The bucket of a snapshot outside the recent band, in local time (TZ honoured).
qint64 bucketKey(Band band, const Snapshot& snapshot)
{
    const QDateTime local = snapshot.date().toLocalTime();
    const QDate day = local.date();
    switch (band) {
    case Band::hourly:
        return qint64(day.day()) * 24 + local.time().hour();
    case Band::daily:
        return day.toJulianDay();
    case Band::weekly:
        // Qt knows only ISO weeks (Monday first, week 1 holds the first Thursday);
        // the year is the date's own, not the year the week belongs to.
        return qint64(day.year()) * 100 + day.weekNumber();
    case Band::recent:
        break;
    }
    return 0;
}

} // namespace

Band band(double ageSeconds)
{
    if (ageSeconds <= recentLimit)
        return Band::recent;
    if (ageSeconds <= hourlyLimit)
        return Band::hourly;
    if (ageSeconds <= dailyLimit)
        return Band::daily;
    return Band::weekly;
}

QList<Snapshot> pruned(const QList<Snapshot>& snapshots, const QDateTime& now)
{
    if (snapshots.size() < 3)
        return snapshots;
    const double nowTimestamp = Snapshot::timestampOf(now);
    const QString& firstID = snapshots.first().id;
    const QString& lastID = snapshots.last().id;
    // The buckets the kept snapshots occupy: one look-up instead of a walk over
    // everything kept so far, so a note of 10,000 snapshots thins in linear time.
    std::set<std::pair<Band, qint64>> taken;
    QList<Snapshot> kept;
    for (const Snapshot& snapshot : snapshots) {
        const Band snapshotBand = band(nowTimestamp - snapshot.timestamp);
        const bool always = snapshot.id == firstID || snapshot.id == lastID;
        if (snapshotBand != Band::recent) {
            const bool isNew = taken.insert({snapshotBand, bucketKey(snapshotBand, snapshot)}).second;
            if (!isNew && !always)
                continue;
        }
        kept.append(snapshot);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.timestamp < b.timestamp; });
    return kept;
}

} // namespace SnapshotRetention
