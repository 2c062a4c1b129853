/*
 * Holds the recent entries and their running byte total under one mutex, and announces changes by
 * signals once it is released. Appending also trims from the front, and the total follows each
 * change, so bytesOf() must give the same figure when an entry enters and when it leaves.
 */
#include "LogStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>


LogStore::LogStore() = default;

LogStore& LogStore::shared()
{
    static LogStore* const instance = [] {
        // Never deleted, so references from shared() stay valid until the process ends.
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

qsizetype LogStore::bytesOf(const LogEntry& entry)
{
    const qsizetype characters =
        entry.message.size() + entry.category.size() + (entry.detail ? entry.detail->size() : 0);
    return characters * qsizetype(sizeof(QChar)) + qsizetype(sizeof(LogEntry));
}

void LogStore::append(const LogEntry& entry)
{
    qsizetype dropped = 0;
    {
        QMutexLocker locker(&lock);
        list.append(entry);
        m_bytes += bytesOf(entry);
        // The list keeps its size during the loop while dropped counts ahead: with 501 short
        // entries it stops at 1, and one remove() then takes them out.
        while (dropped < list.size() - 1 && (list.size() - dropped > maxEntries || m_bytes > maxBytes))
            m_bytes -= bytesOf(list.at(dropped++));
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
        m_bytes = 0;
    }
    Q_EMIT cleared();
    Q_EMIT entriesChanged();
}
