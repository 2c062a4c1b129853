#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace MirelTest {

// Waits until `done` holds or `timeoutMs` passed, with the event loop running
// all the while, as it does in the application. QTest::qWaitFor sleeps between
// its turns of the loop: the web engine does its own work from the loop, and
// under a page that paints every frame it falls further behind with each such
// wait, until the page's messages reach the application seconds late.
template <typename Predicate>
bool waitInLoop(Predicate done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets `ms` pass with the event loop running, as a user's pause would.
inline void pauseInLoop(int ms)
{
    waitInLoop([] { return false; }, ms);
}

} // namespace MirelTest
