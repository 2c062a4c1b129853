/*
 * Exercises a NotificationCenter by posting names and recording which observers run. Each test
 * builds its own center, registers lambdas through addObserver under a name and a context object,
 * calls post, and compares what the lambdas wrote into local variables. Those locals are read
 * right after post returns, with no event loop run in between, so the tests rely on delivery
 * inside the call. The later tests end observers by id or by destroying the context, first between
 * posts and then from within a running delivery.
 */
#include "MirelNotes/Ui/NotificationCenter.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString ping = QStringLiteral("test.ping");
const QString pong = QStringLiteral("test.pong");

TEST(NotificationCenter, DeliversInRegistrationOrderOnlyToThatName)
{
    NotificationCenter center;
    QObject context;
    QStringList calls;
    center.addObserver(ping, &context, [&](const QVariantMap&, QObject*) { calls << QStringLiteral("first"); });
    center.addObserver(pong, &context, [&](const QVariantMap&, QObject*) { calls << QStringLiteral("other name"); });
    center.addObserver(ping, &context, [&](const QVariantMap&, QObject*) { calls << QStringLiteral("second"); });
    center.post(ping);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(NotificationCenter, PassesUserInfoAndSenderInsideThePostersCall)
{
    NotificationCenter center;
    QObject context;
    QObject sender;
    QVariantMap received;
    QObject* receivedSender = nullptr;
    center.addObserver(ping, &context, [&](const QVariantMap& info, QObject* from) {
        // Copies the map, so the values can still be checked after post has returned.
        received = info;
        receivedSender = from;
    });
    center.post(ping, {{QStringLiteral("ms"), 1.5}}, &sender);
    EXPECT_EQ(received.value(QStringLiteral("ms")), QVariant(1.5));
    EXPECT_EQ(receivedSender, &sender);
}

TEST(NotificationCenter, AnObserverEndsWithItsContext)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(ping, context.get(), [&](const QVariantMap&, QObject*) { ++calls; });
    // Destroys the context before the post. The counter outlives it, so a call made by mistake
    // would show up as a count of 1.
    context.reset();
    center.post(ping);
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, RemovedObserverIsNotCalled)
{
    NotificationCenter center;
    QObject context;
    int calls = 0;
    const int id = center.addObserver(ping, &context, [&](const QVariantMap&, QObject*) { ++calls; });
    center.removeObserver(id);
    // Removing an id that is already gone must do no harm.
    center.removeObserver(id);
    center.post(ping);
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, ObserversMayPostAddAndRemoveDuringADelivery)
{
    NotificationCenter center;
    QObject context;
    QStringList calls;
    // Captured by reference because the first observer is registered before this id exists; it is
    // filled in before the first post, which is when the lambda reads it.
    int laterId = 0;
    auto victim = std::make_unique<QObject>();
    center.addObserver(ping, &context, [&](const QVariantMap&, QObject*) {
        calls << QStringLiteral("ping 1");
        // The nested post finishes before this observer goes on, which puts "pong" directly after
        // "ping 1".
        center.post(pong);
        center.removeObserver(laterId);
        center.addObserver(ping, &context, [&](const QVariantMap&, QObject*) { calls << QStringLiteral("added"); });
        victim.reset();
    });
    laterId = center.addObserver(ping, &context, [&](const QVariantMap&, QObject*) { calls << QStringLiteral("removed"); });
    center.addObserver(ping, victim.get(), [&](const QVariantMap&, QObject*) { calls << QStringLiteral("dead"); });
    center.addObserver(pong, &context, [&](const QVariantMap&, QObject*) { calls << QStringLiteral("pong"); });
    center.post(ping);
    // The first observer removed one later observer, destroyed the context of another and added a
    // third. None of the three may run in the delivery already under way.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("ping 1"), QStringLiteral("pong")}));
    calls.clear();
    center.post(ping);
    // The first observer runs again and registers another "added", but only the one from the first
    // post was there when this delivery began, so the count is 1 and not 2.
    EXPECT_EQ(calls.count(QStringLiteral("added")), 1);
}

TEST(NotificationCenter, AnObserverMayRemoveItselfWhileItRuns)
{
    NotificationCenter center;
    QObject context;
    int calls = 0;
    int id = 0;
    const QString captured = QStringLiteral("kept alive");
    // The id is captured by reference, since addObserver returns it only after the lambda is made.
    // The string is captured by value so that it lives inside the callback, which must therefore
    // survive its own removal until it returns.
    id = center.addObserver(ping, &context, [&, captured](const QVariantMap&, QObject*) {
        center.removeObserver(id);
        calls += captured.isEmpty() ? 0 : 1; // reads its own capture after the removal
    });
    center.post(ping);
    center.post(ping);
    EXPECT_EQ(calls, 1);
}

} // namespace
