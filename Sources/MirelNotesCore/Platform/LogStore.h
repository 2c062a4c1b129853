#pragma once

#include "LogEntry.h"

#include <QList>
#include <QMutex>
#include <QObject>

// The bounded list of recent log entries that the log views show. One instance
// per process; it lives on the GUI thread, where AppLogger appends.
class LogStore : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxEntries = 500;

    static LogStore& shared();

    QList<LogEntry> entries() const;
    void append(const LogEntry& entry);
    void clear();

Q_SIGNALS:
    // Sent after the lock is released, so a slot may read entries() at once.
    void entriesChanged();

private:
    LogStore();

    mutable QMutex lock;
    QList<LogEntry> list;
};
