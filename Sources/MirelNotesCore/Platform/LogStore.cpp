#include "LogStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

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
    {
        QMutexLocker locker(&lock);
        list.append(entry);
        if (list.size() > maxEntries)
            list.remove(0, list.size() - maxEntries);
    }
    Q_EMIT entriesChanged();
}

void LogStore::clear()
{
    {
        QMutexLocker locker(&lock);
        list.clear();
    }
    Q_EMIT entriesChanged();
}
