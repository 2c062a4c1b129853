/*
 * Runs the waits on one single-shot timer whose timeout is the due signal; another wait starts
 * only when schedule is called again.
 */
#include "SaveRetry.h"

#include <algorithm>

SaveRetry::SaveRetry(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SaveRetry::due);
}

void SaveRetry::setDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_first = first;
    m_longest = std::max(first, longest);
    m_next = first;
}

void SaveRetry::schedule()
{
    if (m_timer.isActive())
        return;
    m_timer.start(m_next);
    // With the defaults the waits are 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut to the
    // longest.
    m_next = std::min(m_next * 2, m_longest);
}

void SaveRetry::reset()
{
    m_timer.stop();
    m_next = m_first;
}

std::optional<std::chrono::milliseconds> SaveRetry::delay() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.intervalAsDuration();
}
