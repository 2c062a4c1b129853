#include "LogStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

LogStore::LogStore() = default;

LogStore& LogStore::shared()
{
    static LogStore* const instance = [] {
        auto* store = new LogStore;
        // A worker may touch the store first; its signals still belong to the GUI thread.
        if (auto* app = QCoreApplication::instance())
            store->moveToThread(app->thread());
        return store;
    }();
    return *instance;
}

QList<LogEntry> LogStore::entries() const
{
    QMutexLocker locker(&lock);
    return list;
}

void LogStore::append(const LogEntry& entry)
{
    qsizetype dropped = 0;
    {
        QMutexLocker locker(&lock);
        list.append(entry);
        dropped = std::max<qsizetype>(list.size() - maxEntries, 0);
        list.remove(0, dropped);
    }
    Q_EMIT appended(entry);
    if (dropped > 0)
        Q_EMIT oldestDropped(dropped);
    Q_EMIT entriesChanged();
}

void LogStore::clear()
{
    {
        QMutexLocker locker(&lock);
        list.clear();
    }
    Q_EMIT cleared();
    Q_EMIT entriesChanged();
}
