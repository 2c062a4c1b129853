#pragma once

#include "MirelNotesCore/Platform/LogEntry.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QUrl>

// The log lines of what one plug-in page was refused, or said. A page can be
// refused thousands of times a second, with addresses megabytes long, and
// write as many console lines: a line shows the address cut as every log
// line cuts one, or a text cut to maxTextChars; within a minute a line
// already written is counted, not written again, and so is every line past
// the minute's bound. What was counted is told, as a number, with the next
// line written after that minute, or when the log ends.
class PluginRefusalLog {
public:
    static constexpr int maxLinesPerMinute = 20;
    static constexpr int minuteMs = 60000;
    static constexpr qsizetype maxTextChars = 300;

    // The log of refusals, as warnings.
    PluginRefusalLog();
    // `countedLine` holds "%1" where the number of lines counted goes.
    PluginRefusalLog(QString countedLine, LogEntry::Level level, int linesPerMinute);
    ~PluginRefusalLog();
    PluginRefusalLog(const PluginRefusalLog&) = delete;
    PluginRefusalLog& operator=(const PluginRefusalLog&) = delete;

    // `what` holds "%1" where the address goes.
    void note(const QString& what, const QUrl& url);
    // `what` holds "%1" where `text`, cut to maxTextChars, goes.
    void noteText(const QString& what, QStringView text);
    // Adds lines counted elsewhere to those this one counted.
    void addCounted(qint64 count);

private:
    // Whether a line may be written in this minute; counts it otherwise.
    bool roomForLine();
    void noteLine(const QString& line);
    void startMinute();
    void writeCounted();
    void write(const QString& line) const;

    QString m_countedLine;
    LogEntry::Level m_level;
    int m_linesPerMinute;
    QElapsedTimer m_minute; // since the first line of this minute
    QSet<QString> m_written; // in this minute
    qint64 m_counted = 0;
};
