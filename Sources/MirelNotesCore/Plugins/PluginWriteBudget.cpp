#include "PluginWriteBudget.h"

PluginWriteBudget::PluginWriteBudget(qint64 bytesPerMinute)
    : m_bytesPerMinute(bytesPerMinute)
{
}

bool PluginWriteBudget::allows(qint64 bytes, Clock::time_point now)
{
    forgetBefore(now);
    return m_spentTotal + bytes <= m_bytesPerMinute;
}

void PluginWriteBudget::spend(qint64 bytes, Clock::time_point now)
{
    forgetBefore(now);
    m_spent.emplace_back(now, bytes);
    m_spentTotal += bytes;
}

void PluginWriteBudget::forgetBefore(Clock::time_point now)
{
    while (!m_spent.empty() && now - m_spent.front().first >= window) {
        m_spentTotal -= m_spent.front().second;
        m_spent.pop_front();
    }
}
