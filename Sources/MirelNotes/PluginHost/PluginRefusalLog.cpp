#include "PluginRefusalLog.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogLine.h"

namespace {

void write(const QString& line)
{
    AppLogger::log(line, QStringLiteral("plugins"), LogEntry::Level::warning);
}

} // namespace

PluginRefusalLog::~PluginRefusalLog()
{
    writeCounted();
}

void PluginRefusalLog::note(const QString& what, const QUrl& url)
{
    if (!m_minute.isValid() || m_minute.hasExpired(minuteMs))
        startMinute();
    const QString line = what.arg(LogLine::address(url));
    if (m_written.contains(line) || m_written.size() >= maxLinesPerMinute) {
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
    write(QStringLiteral("A plug-in page was refused %1 more time(s) in a minute; those refusals were counted, not "
                         "written")
              .arg(m_counted));
    m_counted = 0;
}
