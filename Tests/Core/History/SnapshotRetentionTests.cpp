/*
 * Checks which snapshots survive thinning as they age: all recent ones, then one per local hour,
 * day or week. Cases describe snapshots as stamps, build() turns these into a list whose ids are
 * the input positions, and keptIndexes() reads the ids back from the pruned result. Buckets follow
 * local time, so tests set the process's TZ variable, and a stamp given as wall-clock time must be
 * built while the intended zone is in force.
 */
#include "MirelNotesCore/History/SnapshotRetention.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

// Sets TZ for the life of the object and puts the previous value back after.
class ScopedTimeZone {
public:
    // Both members are filled before the body overwrites TZ. The flag is needed because qgetenv()
    // returns an empty array both for an unset variable and for an empty one.
    explicit ScopedTimeZone(const char* zone) : hadZone(qEnvironmentVariableIsSet("TZ")), previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its own copy of the zone rules, and tzset() makes it read TZ again.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the variable a second time, perhaps in the middle of another zone's
    // scope.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool hadZone;
    QByteArray previous;
};

const char* const zones[] = {"UTC", "Europe/Berlin"};

// A snapshot's moment: a local wall-clock time ("2026-03-30T10:05:00"), or an
// age in seconds before now (negative: after now) when `local` is null.
struct Stamp {
    const char* local = nullptr;
    double age = 0;
};

Stamp at(const char* local) { return Stamp{local, 0}; }
Stamp aged(double seconds) { return Stamp{nullptr, seconds}; }

// Wall-clock stamps are parsed in the zone in force at the time of the call, while aged ones are
// counted back from `now` and name the same moment in any zone.
QList<Snapshot> build(const std::vector<Stamp>& stamps, const QDateTime& now)
{
    QList<Snapshot> list;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const Stamp& stamp = stamps[i];
        const double timestamp = stamp.local ? Snapshot::timestampOf(QDateTime::fromString(stamp.local, Qt::ISODate))
                                             : Snapshot::timestampOf(now) - stamp.age;
        list.append(Snapshot{QString::number(i), timestamp, QString::number(i) + ".md", 1, "save"});
    }
    return list;
}

std::vector<int> keptIndexes(const QList<Snapshot>& kept)
{
    std::vector<int> indexes;
    for (const Snapshot& snapshot : kept)
        indexes.push_back(snapshot.id.toInt());
    return indexes;
}

constexpr double day = 86'400;

TEST(SnapshotRetention, PrunedTableInEachZone)
{
    struct Case {
        const char* name;
        std::vector<Stamp> stamps;
        std::vector<int> kept; // indexes of the input, in output order
    };
    // Now is mid-hour, so that no age limit below falls on an hour or a day
    // boundary; in Berlin the hourly band spans the spring change of 29 March.
    const char* const nowText = "2026-04-02T14:30:00";
    // The first and last snapshots stay, and in between the first in input order claims its
    // bucket. In "86,401 s is hourly", entries 1 and 2 share the hour from 14:00, so 1 stays
    // although 2 is older. Sorting comes after thinning, and a list of two isn't sorted at all:
    // ages of 1 s and 400 days stay {0, 1}. Weekly buckets pair the calendar year with the ISO
    // week number: 29 December 2025 gives (2025, 1), the same as 1 January 2025, but 1 January
    // 2026 gives (2026, 1).
    const std::vector<Case> cases{
        {"empty list", {}, {}},
        {"one snapshot", {aged(40 * day)}, {0}},
        {"two of any age keep their own order", {aged(1), aged(400 * day)}, {0, 1}},
        {"all younger than a day", {aged(80'000), aged(50'000), aged(50'000), aged(10)}, {0, 1, 2, 3}},
        {"86,400 s is recent", {aged(90 * day), aged(day), aged(day), aged(0)}, {0, 1, 2, 3}},
        {"86,401 s is hourly", {aged(90 * day), aged(day + 1), aged(day + 2), aged(0)}, {0, 1, 3}},
        {"604,800 s is still hourly", {aged(90 * day), aged(7 * day - 1), aged(7 * day), aged(0)}, {0, 1, 3}},
        {"604,801 s is daily", {aged(90 * day), aged(7 * day), aged(7 * day + 1), aged(0)}, {0, 2, 1, 3}},
        {"2,592,000 s is still daily", {aged(90 * day), aged(30 * day - 1), aged(30 * day), aged(0)}, {0, 1, 3}},
        {"2,592,001 s is weekly", {aged(90 * day), aged(30 * day), aged(30 * day + 1), aged(0)}, {0, 2, 1, 3}},
        {"five in one hour, then a newer one",
         {at("2026-03-30T10:05:00"), at("2026-03-30T10:15:00"), at("2026-03-30T10:25:00"),
          at("2026-03-30T10:35:00"), at("2026-03-30T10:55:00"), at("2026-04-02T09:00:00")},
         {0, 5}},
        {"hourly: the next hour is another bucket",
         {at("2026-01-01T12:00:00"), at("2026-03-30T10:05:00"), at("2026-03-30T10:55:00"),
          at("2026-03-30T11:05:00"), at("2026-04-02T13:00:00")},
         {0, 1, 3, 4}},
        {"hourly: the same hour of another day is another bucket",
         {at("2026-01-01T12:00:00"), at("2026-03-29T10:05:00"), at("2026-03-30T10:05:00"),
          at("2026-04-02T13:00:00")},
         {0, 1, 2, 3}},
        {"daily: the later of one day goes",
         {aged(60 * day), at("2026-03-23T08:00:00"), at("2026-03-23T20:00:00"), at("2026-04-02T13:00:00")},
         {0, 1, 3}},
        {"weekly: first and last of one week stay",
         {at("2026-02-02T09:00:00"), at("2026-02-04T09:00:00"), at("2026-02-08T21:00:00")},
         {0, 2}},
        {"weekly: Monday opens a new bucket",
         {at("2025-06-01T12:00:00"), at("2026-02-02T09:00:00"), at("2026-02-08T21:00:00"),
          at("2026-02-09T09:00:00"), at("2026-04-02T13:00:00")},
         {0, 1, 3, 4}},
        {"weekly: week 1 in January and in late December of one calendar year share a bucket",
         {at("2024-06-01T12:00:00"), at("2025-01-01T12:00:00"), at("2025-12-29T12:00:00"),
          at("2026-04-02T13:00:00")},
         {0, 1, 3}},
        {"weekly: one ISO week split by New Year gives two buckets",
         {at("2024-06-01T12:00:00"), at("2025-12-29T12:00:00"), at("2026-01-01T12:00:00"),
          at("2026-04-02T13:00:00")},
         {0, 1, 2, 3}},
        {"the kept list is sorted by time, stably",
         {at("2026-04-02T13:00:00"), at("2026-04-02T12:00:00"), at("2026-04-02T12:00:00"),
          at("2026-04-02T12:30:00")},
         {1, 2, 3, 0}},
        {"a thinned list out of order comes back sorted",
         {aged(60 * day), aged(3600), at("2026-03-23T08:00:00"), at("2026-03-23T20:00:00"), aged(0)},
         {0, 2, 1, 4}},
        {"future timestamps are kept", {aged(90 * day), aged(-3600), aged(-3600), aged(60)}, {0, 3, 1, 2}},
    };
    for (const char* zone : zones) {
        // Must come before `now` and build(), since both read local times. "14:30" is thus a
        // different instant in each zone, but the expected indexes are the same.
        const ScopedTimeZone timeZone(zone);
        const QDateTime now = QDateTime::fromString(nowText, Qt::ISODate);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + test.name);
            EXPECT_EQ(keptIndexes(SnapshotRetention::pruned(build(test.stamps, now), now)), test.kept);
        }
    }
}

// Shows that changing TZ really reaches Qt. If it didn't, the Berlin rounds of the other tests
// would merely repeat another zone. The two dates also show that summer time is applied: one hour
// ahead of UTC in January, two in July.
TEST(SnapshotRetention, ZoneIsTakenFromTZ)
{
    const ScopedTimeZone timeZone("Europe/Berlin");
    EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc(), 3600);
    EXPECT_EQ(QDateTime(QDate(2026, 7, 15), QTime(12, 0)).offsetFromUtc(), 7200);
}

TEST(SnapshotRetention, RepeatedHourOfFallBackIsOneBucket)
{
    // 00:30 and 01:30 UTC on 26 October 2025 are both 02:30 in Berlin, once in
    // summer time and once in winter time: one local hour, two UTC hours.
    const QDateTime now = QDateTime::fromString("2025-10-28T12:00:00Z", Qt::ISODate);
    // The two middle stamps are given as ages because a local "02:30" would be ambiguous that
    // night. They are 214,200 s and 210,600 s old, both between one day and seven days, so hourly
    // thinning applies. The outer two are the first and last entries, which stay in either zone.
    const std::vector<Stamp> stamps{aged(90 * day), aged(now.toSecsSinceEpoch() - QDateTime::fromString(
                                                        "2025-10-26T00:30:00Z", Qt::ISODate).toSecsSinceEpoch()),
                                    aged(now.toSecsSinceEpoch() - QDateTime::fromString(
                                                        "2025-10-26T01:30:00Z", Qt::ISODate).toSecsSinceEpoch()),
                                    aged(60)};
    // In UTC the middle stamps fall in hours 0 and 1 and both stay. In Berlin both fall in hour 2
    // of the same date, so entry 1 claims the bucket and entry 2 goes.
    const struct {
        const char* zone;
        std::vector<int> kept;
    } cases[] = {{"UTC", {0, 1, 2, 3}}, {"Europe/Berlin", {0, 1, 3}}};
    for (const auto& test : cases) {
        const ScopedTimeZone timeZone(test.zone);
        SCOPED_TRACE(test.zone);
        EXPECT_EQ(keptIndexes(SnapshotRetention::pruned(build(stamps, now), now)), test.kept);
    }
}

TEST(SnapshotRetention, BandLimits)
{
    using SnapshotRetention::Band;
    // Each upper limit belongs to the younger band. The fractions show that ages aren't cut to
    // whole seconds first: 86,400.5 would then become 86,400 and count as recent. Ages below zero,
    // from timestamps in the future, are recent too.
    const std::vector<std::pair<double, Band>> cases{
        {-3600, Band::recent},      {0, Band::recent},          {86'400, Band::recent},
        {86'400.5, Band::hourly},   {604'800, Band::hourly},    {604'800.001, Band::daily},
        {2'592'000, Band::daily},   {2'592'000.5, Band::weekly}, {1e9, Band::weekly},
    };
    for (const auto& [age, band] : cases)
        EXPECT_EQ(SnapshotRetention::band(age), band) << age;
}

} // namespace
