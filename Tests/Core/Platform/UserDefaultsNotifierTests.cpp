/*
 * Checks how a change to a stored setting is announced through the keyChanged signal of its
 * domain's notifier. Handles on one domain share one notifier, so a spy attached through one
 * handle sees what another handle writes. A change made on the GUI thread must be announced before
 * the call returns, while one made on a worker is queued and arrives once the event loop runs.
 */
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsNotifier.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QPointF>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The random suffix gives each caller a domain of its own, so no value or announcement from
// another test can change the counts.
std::shared_ptr<UserDefaults> freshSuiteForNotifier()
{
    return UserDefaults::suite(MirelTest::settings(),
                               QStringLiteral("notifier.") + QUuid::createUuid().toString(QUuid::Id128)).defaults;
}

TEST(UserDefaultsNotifier, AWriteOrRemovalOnTheGuiThreadIsAnnouncedAtOnceToEveryHandle)
{
    const std::shared_ptr<UserDefaults> writer = freshSuiteForNotifier();
    const std::shared_ptr<UserDefaults> reader = UserDefaults::suite(MirelTest::settings(), writer->domain()).defaults;
    ASSERT_EQ(&writer->notifier(), &reader->notifier()) << "one notifier per domain";
    QSignalSpy changed(&reader->notifier(), &UserDefaultsNotifier::keyChanged);

    writer->set(QStringLiteral("width"), 320.5);
    ASSERT_EQ(changed.count(), 1) << "announced before set() returns";
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("width"));
    EXPECT_EQ(reader->real(QStringLiteral("width")), 320.5) << "the new value is readable when it is announced";

    writer->remove(QStringLiteral("width"));
    writer->remove(QStringLiteral("never.stored"));
    ASSERT_EQ(changed.count(), 2) << "removing an absent key changes nothing and says nothing";
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("width"));

    EXPECT_FALSE(writer->set(QStringLiteral("refused"), QVariant(QPointF(1, 2))));
    EXPECT_EQ(changed.count(), 2) << "a value that cannot be stored is not announced";
}

TEST(UserDefaultsNotifier, AWriteFromAnotherThreadIsAnnouncedOnTheGuiThread)
{
    const std::shared_ptr<UserDefaults> defaults = freshSuiteForNotifier();
    QThread* announcedOn = nullptr;
    QString announcedKey;
    // As the context object of the connection, this makes the lambda run on the test's thread. It
    // is declared after the variables the lambda writes, so it is destroyed before them and takes
    // the connection with it.
    QObject receiver;
    QObject::connect(&defaults->notifier(), &UserDefaultsNotifier::keyChanged, &receiver, [&](const QString& key) {
        announcedOn = QThread::currentThread();
        announcedKey = key;
    });
    // The join means the write is over before announcedOn is read, and no events have been
    // processed in between.
    std::thread([defaults] { defaults->set(QStringLiteral("from.worker"), true); }).join();
    EXPECT_EQ(announcedOn, nullptr) << "queued, not run on the worker";
    // qWaitFor processes events while it waits, which is what delivers the queued announcement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return announcedOn != nullptr; }));
    EXPECT_EQ(announcedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(announcedKey, QStringLiteral("from.worker"));
}

TEST(UserDefaultsNotifier, ADomainFirstOpenedOnAWorkerStillAnnouncesOnTheGuiThread)
{
    const QString name = QStringLiteral("notifier.worker.") + QUuid::createUuid().toString(QUuid::Id128);
    std::shared_ptr<UserDefaults> opened;
    // The worker has ended by the time the notifier is used, so a notifier that belonged to that
    // thread could never deliver a queued call.
    std::thread([&opened, name] { opened = UserDefaults::suite(MirelTest::settings(), name).defaults; }).join();
    EXPECT_EQ(opened->notifier().thread(), QCoreApplication::instance()->thread());
    QSignalSpy changed(&opened->notifier(), &UserDefaultsNotifier::keyChanged);
    opened->set(QStringLiteral("key"), qint64(3));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
