/*
 * Checks the log list that the whole process shares: its order, its limits by number and by bytes,
 * and the signals it sends on each change. Entries go in at the end, and the oldest leave from the
 * front when a limit is passed. The tests all work on that one shared store, so each clears it
 * before relying on its content, and slots that capture a test's local variables are disconnected
 * before the test ends.
 */
#include "MirelNotesCore/Platform/LogStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The number becomes the message, so a test can tell from the text which entries were dropped and
// which were kept.
LogEntry entry(int n)
{
    return LogEntry::make(QString::number(n), QStringLiteral("test"), LogEntry::Level::info,
                          std::nullopt, std::nullopt);
}

TEST(LogStore, KeepsTheNewestFiveHundredInOrder)
{
    LogStore& store = LogStore::shared();
    store.clear();
    // One more than the limit: entry 501 pushes out entry 1, so the list then runs from 2 to 501.
    for (int i = 1; i <= 501; ++i)
        store.append(entry(i));
    const QList<LogEntry> entries = store.entries();
    ASSERT_EQ(entries.size(), 500);
    EXPECT_EQ(entries.first().message, QStringLiteral("2"));
    EXPECT_EQ(entries.last().message, QStringLiteral("501"));
    store.append(entry(502));
    EXPECT_EQ(store.entries().first().message, QStringLiteral("3"));
}

TEST(LogStore, ClearEmptiesAndAppendStartsAgain)
{
    LogStore& store = LogStore::shared();
    store.append(entry(1));
    store.clear();
    EXPECT_TRUE(store.entries().isEmpty());
    // Clearing a list that is already empty must be harmless.
    store.clear();
    EXPECT_TRUE(store.entries().isEmpty());
    store.append(entry(7));
    ASSERT_EQ(store.entries().size(), 1);
    EXPECT_EQ(store.entries().first().message, QStringLiteral("7"));
}

TEST(LogStore, ASlotMayReadTheEntriesWhenTold)
{
    // The change signal comes after the lock is released: a direct slot that reads
    // the list must not deadlock.
    LogStore& store = LogStore::shared();
    store.clear();
    // No list has this size, so a slot that never ran cannot pass for one that saw an empty list.
    qsizetype seen = -1;
    // A direct connection runs the slot inside append itself. A queued one would run later, when
    // the lock is long released, and would prove nothing.
    auto connection = QObject::connect(&store, &LogStore::entriesChanged, &store,
                                       [&] { seen = store.entries().size(); }, Qt::DirectConnection);
    QSignalSpy spy(&store, &LogStore::entriesChanged);
    store.append(entry(1));
    QObject::disconnect(connection);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(spy.count(), 1);
}

// What a mirroring list needs: each change announced as what it did, in the
// order it did it, before the general change signal.
TEST(LogStore, AnnouncesAppendsDropsAndClearsInOrder)
{
    LogStore& store = LogStore::shared();
    store.clear();
    QStringList events;
    const QList<QMetaObject::Connection> connections{
        QObject::connect(&store, &LogStore::appended, &store,
                         [&](const LogEntry& e) { events.append(QStringLiteral("appended ") + e.message); }),
        QObject::connect(&store, &LogStore::oldestDropped, &store,
                         [&](qsizetype count) { events.append(QStringLiteral("dropped %1").arg(count)); }),
        QObject::connect(&store, &LogStore::cleared, &store, [&] { events.append(QStringLiteral("cleared")); }),
        QObject::connect(&store, &LogStore::entriesChanged, &store, [&] { events.append(QStringLiteral("changed")); }),
    };
    for (int i = 1; i <= 500; ++i)
        store.append(entry(i));
    // Two signals for each of the 500 appends, the append itself and the general change.
    EXPECT_EQ(events.size(), 1000);
    EXPECT_FALSE(events.contains(QStringLiteral("dropped 1"))) << "nothing dropped up to the limit";
    events.clear();
    store.append(entry(501));
    store.clear();
    // The list is empty by now, yet this second clear is announced like the first.
    store.clear();
    // The store outlives this test, and the slots write to the local list of events, so they must
    // not stay connected.
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
    // An append past the limit tells of the new entry first and of the drop second, with a single
    // general change for both. A list that mirrors the store therefore holds 501 entries for a
    // moment.
    EXPECT_EQ(events, (QStringList{"appended 501", "dropped 1", "changed", "cleared", "changed", "cleared", "changed"}));
}

} // namespace

// Long entries (a detail of a whole file, lines appended without the
// logger's cut) push the oldest out by their bytes, the newest always kept.
TEST(LogStoreBytes, TheEntriesHeldStayWithinTheByteBound)
{
    LogStore& store = LogStore::shared();
    store.clear();
    // 200 × 1024 characters take 400 KiB, and each entry below holds them twice, as message and as
    // detail. Sixty such entries come to about 47 MiB while staying far below the limit of 500
    // entries, so only the byte bound can drop any.
    const QString long200k = QString(200 * 1024, u'm');
    for (int i = 1; i <= 60; ++i)
        store.append(LogEntry::make(QString::number(i) + long200k, QStringLiteral("test"), LogEntry::Level::info,
                                    long200k, std::nullopt));
    const QList<LogEntry> entries = store.entries();
    qsizetype characters = 0;
    for (const LogEntry& held : entries)
        characters += held.message.size() + held.detail.value_or(QString()).size();
    // The sizes above count UTF-16 units, while the bound is in bytes.
    EXPECT_LE(characters * qsizetype(sizeof(QChar)), LogStore::maxBytes);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.last().message.startsWith(QStringLiteral("60m")));
    EXPECT_GT(entries.size(), 1);

    const QString huge(LogStore::maxBytes, u'h'); // twice the bound alone
    store.append(LogEntry::make(huge, QStringLiteral("test"), LogEntry::Level::info));
    // An entry over the bound by itself drives out all others but stays, being the newest.
    ASSERT_EQ(store.entries().size(), 1);
    EXPECT_EQ(store.entries().first().message, huge);
    // Once a newer entry comes, the huge one is the oldest and goes, however small the newcomer
    // is.
    store.append(entry(1));
    ASSERT_EQ(store.entries().size(), 1);
    EXPECT_EQ(store.entries().first().message, QStringLiteral("1"));
    // Lets go of what the shared store still holds, so nothing is left for a later test.
    store.clear();
}
