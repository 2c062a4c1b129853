/*
 * Folds runs of equal lines into a count: A, A, A, B gives A, nothing, nothing, then "2 more
 * time(s): A" and B.
 */
#include "LogRepeats.h"

#include <utility>

QList<LogRepeats::Line> LogRepeats::take(const Line& line)
{
    if (m_last && *m_last == line) {
        ++m_repeats;
        return {};
    }
    QList<Line> written;
    // Taken before m_last is replaced, because the count's text is built from the old line.
    if (std::optional<Line> count = takeCount())
        written.append(std::move(*count));
    written.append(line);
    m_last = line;
    return written;
}

std::optional<LogRepeats::Line> LogRepeats::takeCount()
{
    std::optional<Line> count = countLine();
    m_repeats = 0;
    return count;
}

std::optional<LogRepeats::Line> LogRepeats::countLine() const
{
    if (!m_last || m_repeats == 0)
        return std::nullopt;
    return Line{QStringLiteral("%1 more time(s): %2").arg(m_repeats).arg(m_last->message), m_last->category,
                m_last->level};
}
