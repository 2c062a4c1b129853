/*
 * Writes log lines up to a limit per minute and counts the rest. Each note first passes
 * roomForLine(), which opens a new minute when the last has run out, and then noteLine(), which
 * writes a text once a minute and counts its repeats. No timer runs: the count is written when the
 * next note or addCounted() opens a minute, or on destruction.
 */
#include "PluginRefusalLog.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogLine.h"

#include <utility>

PluginRefusalLog::PluginRefusalLog()
    : PluginRefusalLog(QStringLiteral("A plug-in page was refused %1 more time(s) in a minute; those refusals were "
                                      "counted, not written"),
                       LogEntry::Level::warning, maxLinesPerMinute)
{
}

PluginRefusalLog::PluginRefusalLog(QString countedLine, LogEntry::Level level, int linesPerMinute)
    : m_countedLine(std::move(countedLine))
    , m_level(level)
    , m_linesPerMinute(linesPerMinute)
{
}

PluginRefusalLog::~PluginRefusalLog()
{
    writeCounted();
}

void PluginRefusalLog::note(const QString& what, const QUrl& url)
{
    if (roomForLine())
        noteLine(what.arg(LogLine::address(url)));
}

// The text is cut only when a line may still be written: a page that floods
// costs a count.
void PluginRefusalLog::noteText(const QString& what, QStringView text)
{
    if (roomForLine())
        noteLine(what.arg(LogLine::cut(text, maxTextChars)));
}

void PluginRefusalLog::addCounted(qint64 count)
{
    if (!m_minute.isValid() || m_minute.hasExpired(minuteMs))
        startMinute();
    m_counted += count;
}

bool PluginRefusalLog::roomForLine()
{
    if (!m_minute.isValid() || m_minute.hasExpired(minuteMs))
        startMinute();
    // Only distinct written lines fill the limit. Once it is reached, repeats are counted here
    // too, before their text is built.
    if (m_written.size() < m_linesPerMinute)
        return true;
    ++m_counted;
    return false;
}

void PluginRefusalLog::noteLine(const QString& line)
{
    if (m_written.contains(line)) {
        ++m_counted;
        return;
    }
    m_written.insert(line);
    write(line);
}

void PluginRefusalLog::startMinute()
{
    writeCounted();
    m_written.clear();
    m_minute.start();
}

void PluginRefusalLog::writeCounted()
{
    if (m_counted == 0)
        return;
    // exchange() returns the count and sets it to zero, so the same refusals are not reported
    // again.
    write(m_countedLine.arg(std::exchange(m_counted, 0)));
}

void PluginRefusalLog::write(const QString& line) const
{
    AppLogger::log(line, QStringLiteral("plugins"), m_level);
}
