/*
 * Keeps the time at which each bouncing note was first clicked and works out the star's size from
 * it on demand. A URL's presence in the hash is the bounce itself: start() adds it and schedules
 * end(), which removes it, and both announce the change.
 */
#include "StarBounces.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

StarBounces::StarBounces(QObject* parent)
    : QObject(parent)
    , m_scheduler([](int ms, QObject* context, std::function<void()> action) {
        QTimer::singleShot(ms, context, std::move(action));
    })
    , m_clock([] {
        // Shared by every instance and started at the first reading.
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return timer.elapsed();
    })
{
}

void StarBounces::setScheduler(Scheduler scheduler)
{
    m_scheduler = std::move(scheduler);
}

void StarBounces::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void StarBounces::start(const QUrl& url)
{
    // A repeated click keeps the first start time, so the growth doesn't begin again from 1.0.
    if (!m_startedAt.contains(url))
        m_startedAt.insert(url, m_clock());
    m_scheduler(bounceMs, this, [this, url] { end(url); });
    emit changed(url);
}

void StarBounces::end(const QUrl& url)
{
    // Each click schedules a call, so a later one may find the entry already gone and must stay
    // silent.
    if (m_startedAt.remove(url) > 0)
        emit changed(url);
}

bool StarBounces::isBouncing(const QUrl& url) const
{
    return m_startedAt.contains(url);
}

double StarBounces::scale(const QUrl& url) const
{
    const auto found = m_startedAt.constFind(url);
    if (found == m_startedAt.constEnd())
        return 1.0;
    // The clamp holds the star at 1.3 when the timer fires late: 400 ms / 350 ms counts as 1.0.
    const double progress = std::clamp(double(m_clock() - *found) / bounceMs, 0.0, 1.0);
    return 1.0 + (bounceScale - 1.0) * QEasingCurve(QEasingCurve::OutBack).valueForProgress(progress);
}

bool StarBounces::isGrowing() const
{
    // An entry past its 350 ms no longer counts, even if its end() hasn't run yet.
    const qint64 now = m_clock();
    return std::any_of(m_startedAt.cbegin(), m_startedAt.cend(),
                       [now](qint64 startedAt) { return now - startedAt < bounceMs; });
}
