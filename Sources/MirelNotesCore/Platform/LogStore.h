#pragma once

#include "LogEntry.h"

#include <QList>
#include <QMutex>
#include <QObject>

// The bounded list of recent log entries that the log views show: at most
// maxEntries, holding at most maxBytes of text, the oldest going first (the
// newest stays whatever its size). One instance per process; it lives on the
// GUI thread, where AppLogger appends.
class LogStore : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxEntries = 500;
    // The log window mirrors the list: both together stay within a few
    // megabytes however long the lines a run logs.
    static constexpr qsizetype maxBytes = qsizetype(4) * 1024 * 1024;

    // The bytes an entry's texts take in memory.
    static qsizetype bytesOf(const LogEntry& entry);

    static LogStore& shared();

    QList<LogEntry> entries() const;
    void append(const LogEntry& entry);
    void clear();

Q_SIGNALS:
    // Sent after the lock is released, so a slot may read entries() at once.
    // Each change sends what it did first (an append, then the oldest entries
    // it pushed out; or a clear), then entriesChanged(), so a list that mirrors
    // the entries can follow row by row.
    void entriesChanged();
    void appended(const LogEntry& entry);
    void oldestDropped(qsizetype count);
    void cleared();

private:
    LogStore();

    mutable QMutex lock;
    QList<LogEntry> list;
    qsizetype m_bytes = 0; // of the entries in the list
};
