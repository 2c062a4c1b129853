#pragma once

#include "PluginWriteCharge.h"

#include <QString>

#include <chrono>
#include <deque>
#include <utility>

// What one plug-in page may write in a minute: each write it made is counted
// with what it cost the disk (PluginWriteCharge) over the last minute, and a
// write that would go past the budget is refused (the page is told why) until
// older writes fall out of it. A page writing in a loop then cannot fill the
// disk nor keep the database's writer busy for the pages and notes beside it.
class PluginWriteBudget {
public:
    using Clock = std::chrono::steady_clock;
    // Thousands of front-matter changes or a few whole notes a minute: more
    // than a page that serves its user needs.
    static constexpr qint64 defaultBytesPerMinute = qint64(8) * 1024 * 1024;
    // The notes and folders a page may make a minute, about what the bytes
    // allow at a block each: every note and folder is an entry the vault's
    // tree, its watchers and its index keep, whatever its size.
    static constexpr int defaultNotesPerMinute = 2000;
    // Of those, the folders: a minute that slides lets twice its count
    // through across its edge (a full minute's at its end, another at the
    // start of the next), so folders, which a page serving its user seldom
    // makes, are held to half the count, and any stretch of up to two minutes
    // makes no more folders than the count.
    static constexpr int defaultFoldersPerMinute = defaultNotesPerMinute / 2;
    static constexpr std::chrono::minutes window{1};

    // Why a write may not start.
    enum class Verdict {
        allowed,
        largerThanBudget, // more than the whole budget: no minute would let it pass
        bytesSpent,
        notesSpent,
        foldersSpent,
    };

    explicit PluginWriteBudget(qint64 bytesPerMinute = defaultBytesPerMinute,
                               int notesPerMinute = defaultNotesPerMinute,
                               int foldersPerMinute = defaultFoldersPerMinute);

    // Whether a write charged `charge` may start at `now`.
    Verdict judge(const PluginWriteCharge& charge, Clock::time_point now = Clock::now());
    // Counts `charge` at `now`.
    void spend(const PluginWriteCharge& charge, Clock::time_point now = Clock::now());
    // What the page is told of a refusal: why, in the budget's own figures.
    QString refusalText(Verdict verdict, const PluginWriteCharge& charge) const;

private:
    void forgetBefore(Clock::time_point now);
    // The notes and folders a write makes.
    static int made(const PluginWriteCharge& charge);

    qint64 m_bytesPerMinute;
    int m_notesPerMinute;
    int m_foldersPerMinute;
    std::deque<std::pair<Clock::time_point, PluginWriteCharge>> m_spent;
    qint64 m_spentBytes = 0;
    int m_spentNotes = 0; // and folders
    int m_spentFolders = 0;
};
