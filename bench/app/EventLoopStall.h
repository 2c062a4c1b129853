#pragma once

// How long the window would not answer: the longest gap between the ticks of
// a 5 ms timer while the event loop runs for a while, where work a view left
// for later shows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace EventLoopStall {

// The longest gap, in milliseconds, while the loop runs for at least `ms`
// and then until `done()` holds.
template <typename Done>
double longestMsUntil(int ms, Done done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    while (clock.elapsed() < ms || !done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    longest = std::max(longest, clock.elapsed() - last);
    return double(longest);
}

// The longest gap, in milliseconds, while the loop runs for `ms`.
inline double longestMs(int ms)
{
    return longestMsUntil(ms, [] { return true; });
}

} // namespace EventLoopStall
