#pragma once

#include "LogEntry.h"

#include <QList>
#include <QString>

#include <optional>

// Which lines of a stream of refusals are written: a line the same as the one
// before it (message, category and level) is counted, not written again; the
// count is owed until the stream moves on to another line or the owner asks
// for it. A page that repeats a refused request thousands of times then
// leaves a few lines, each saying how many it stands for.
class LogRepeats {
public:
    struct Line {
        QString message;
        QString category;
        LogEntry::Level level = LogEntry::Level::info;

        bool operator==(const Line&) const = default;
    };

    // What to write now for `line`: the count owed for the line before when
    // there is one, then the line itself; nothing when it repeats that line.
    QList<Line> take(const Line& line);
    // The count owed for the latest line, which is then owed no more; none
    // when nothing was repeated since it was last told.
    std::optional<Line> takeCount();
    qint64 repeatsOwed() const { return m_repeats; }

private:
    std::optional<Line> countLine() const;

    std::optional<Line> m_last;
    qint64 m_repeats = 0;
};
