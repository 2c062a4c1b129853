#pragma once

#include "Snapshot.h"

#include <QDateTime>
#include <QList>

// The thinning rule of the snapshot store: recent snapshots are all kept, older
// ones thinned to one per hour, per day and per week as they age; the first and
// last snapshot of a list always survive.
namespace SnapshotRetention {

enum class Band { recent, hourly, daily, weekly };

// Upper age limits in seconds, each one inside its band.
inline constexpr double recentLimit = 86'400;   // one day
inline constexpr double hourlyLimit = 604'800;  // seven days
inline constexpr double dailyLimit = 2'592'000; // thirty days

// The band of a snapshot this many seconds old; a negative age (a timestamp in
// the future) is recent.
Band band(double ageSeconds);

// The snapshots to keep of `snapshots` (in manifest order) at `now`, sorted
// stably by timestamp. Lists of fewer than three come back unchanged. Buckets
// are in local time: (hour, day of the month) in the hourly band, the day in
// the daily band and (ISO week number, calendar year of the date) in the weekly
// band; within a bucket the first snapshot in list order stays.
QList<Snapshot> pruned(const QList<Snapshot>& snapshots, const QDateTime& now);

} // namespace SnapshotRetention
