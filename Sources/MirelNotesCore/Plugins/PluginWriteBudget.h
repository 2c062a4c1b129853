#pragma once

#include <QtGlobal>

#include <chrono>
#include <deque>
#include <utility>

// What one plug-in page may write in a minute: each write it made is counted
// with its bytes over the last minute, and a write that would go past the
// budget is refused (the page is told) until older writes fall out of it. A
// page writing in a loop then cannot fill the disk nor keep the database's
// writer busy for the pages and notes beside it.
class PluginWriteBudget {
public:
    using Clock = std::chrono::steady_clock;
    // Thousands of front-matter changes or a few whole notes a minute: more
    // than a page that serves its user needs.
    static constexpr qint64 defaultBytesPerMinute = qint64(8) * 1024 * 1024;
    static constexpr std::chrono::minutes window{1};

    explicit PluginWriteBudget(qint64 bytesPerMinute = defaultBytesPerMinute);

    // Whether a write of `bytes` more may start at `now`.
    bool allows(qint64 bytes, Clock::time_point now = Clock::now());
    // Counts `bytes` written at `now`.
    void spend(qint64 bytes, Clock::time_point now = Clock::now());

private:
    void forgetBefore(Clock::time_point now);

    qint64 m_bytesPerMinute;
    std::deque<std::pair<Clock::time_point, qint64>> m_spent;
    qint64 m_spentTotal = 0;
};
