#pragma once

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QUrl>

// The log lines of what one plug-in page was refused. A page can be refused
// thousands of times a second, with addresses megabytes long: a line shows
// the address cut as every log line cuts one; within a minute a line already written
// is counted, not written again, and so is every line past maxLinesPerMinute.
// What was counted is told, as a number, with the next line written after
// that minute, or when the log ends.
class PluginRefusalLog {
public:
    static constexpr int maxLinesPerMinute = 20;
    static constexpr int minuteMs = 60000;

    PluginRefusalLog() = default;
    ~PluginRefusalLog();
    PluginRefusalLog(const PluginRefusalLog&) = delete;
    PluginRefusalLog& operator=(const PluginRefusalLog&) = delete;

    // `what` holds "%1" where the address goes.
    void note(const QString& what, const QUrl& url);

private:
    void startMinute();
    void writeCounted();

    QElapsedTimer m_minute; // since the first line of this minute
    QSet<QString> m_written; // in this minute
    int m_counted = 0;
};
