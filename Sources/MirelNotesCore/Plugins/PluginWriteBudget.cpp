/*
 * Limits how much a plug-in writes within a sliding window, counting bytes, new items and new
 * folders. Each charge is kept with its time, and running sums spare adding them up again. Judging
 * reserves nothing: the caller has to report a write through spend, or it never counts.
 */
#include "PluginWriteBudget.h"

#include <utility>

namespace {

QString mebibytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString kibibytes(qint64 bytes)
{
    return QStringLiteral("%1 KiB").arg(bytes / 1024);
}

// A write's size against the budget's, in mebibytes unless both round to the
// same figure (a write a block over the budget): then in kibibytes, whole
// blocks, so that the page reads which is larger.
std::pair<QString, QString> apart(qint64 write, qint64 budget)
{
    // With a budget of 10240 KiB, a write of 10244 KiB would also read "10.0 MiB"; the pair then
    // becomes "10244 KiB" and "10240 KiB".
    if (mebibytes(write) != mebibytes(budget))
        return {mebibytes(write), mebibytes(budget)};
    return {kibibytes(write), kibibytes(budget)};
}

} // namespace

PluginWriteBudget::PluginWriteBudget(qint64 bytesPerMinute, int notesPerMinute, int foldersPerMinute)
    : m_bytesPerMinute(bytesPerMinute)
    , m_notesPerMinute(notesPerMinute)
    , m_foldersPerMinute(foldersPerMinute)
{
}

PluginWriteBudget::Verdict PluginWriteBudget::judge(const PluginWriteCharge& charge, Clock::time_point now)
{
    // Tested first because waiting cannot help such a write. The limits are inclusive: with 60 of
    // 100 spent, 40 more pass and 41 do not.
    if (charge.bytes > m_bytesPerMinute)
        return Verdict::largerThanBudget;
    forgetBefore(now);
    if (m_spentBytes + charge.bytes > m_bytesPerMinute)
        return Verdict::bytesSpent;
    if (m_spentNotes + made(charge) > m_notesPerMinute)
        return Verdict::notesSpent;
    if (m_spentFolders + charge.foldersCreated > m_foldersPerMinute)
        return Verdict::foldersSpent;
    return Verdict::allowed;
}

void PluginWriteBudget::spend(const PluginWriteCharge& charge, Clock::time_point now)
{
    // Checks no limit itself, so the sums may exceed the budget.
    forgetBefore(now);
    m_spent.emplace_back(now, charge);
    m_spentBytes += charge.bytes;
    m_spentNotes += made(charge);
    m_spentFolders += charge.foldersCreated;
}

QString PluginWriteBudget::refusalText(Verdict verdict, const PluginWriteCharge& charge) const
{
    const QString budget = mebibytes(m_bytesPerMinute);
    switch (verdict) {
    case Verdict::allowed: return {};
    case Verdict::largerThanBudget: {
        const auto [write, whole] = apart(charge.bytes, m_bytesPerMinute);
        return QStringLiteral("Write budget exceeded: this write takes %1 on disk, more than the %2 a plug-in may "
                              "write in a minute")
            .arg(write, whole);
    }
    case Verdict::bytesSpent:
        return QStringLiteral("Write budget exceeded: the plug-in wrote its %1 of the last minute").arg(budget);
    case Verdict::notesSpent:
        return QStringLiteral("Write budget exceeded: the plug-in made its %1 new notes and folders of the last minute")
            .arg(m_notesPerMinute);
    case Verdict::foldersSpent:
        return QStringLiteral("Write budget exceeded: the plug-in made its %1 new folders of the last minute")
            .arg(m_foldersPerMinute);
    }
    return {};
}

void PluginWriteBudget::forgetBefore(Clock::time_point now)
{
    // Stops at the first charge still young enough, so charges must be spent in time order. One
    // exactly a window old is dropped.
    while (!m_spent.empty() && now - m_spent.front().first >= window) {
        m_spentBytes -= m_spent.front().second.bytes;
        m_spentNotes -= made(m_spent.front().second);
        m_spentFolders -= m_spent.front().second.foldersCreated;
        m_spent.pop_front();
    }
}

int PluginWriteBudget::made(const PluginWriteCharge& charge)
{
    // Folders count twice: 2 notes and 1 folder use 3 of the notes limit and 1 of the folders
    // limit.
    return charge.notesCreated + charge.foldersCreated;
}
