#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

#include <vector>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::~NotificationCenter()
{
    for (const auto& [id, observer] : m_observers)
        disconnect(observer.contextDeath);
}

int NotificationCenter::addObserver(const QString& name, QObject* context, Handler handler)
{
    Q_ASSERT(context);
    const int id = m_nextId++;
    Observer& observer = m_observers[id];
    observer.name = name;
    observer.context = context;
    observer.handler = std::move(handler);
    observer.contextDeath = connect(context, &QObject::destroyed, this, [this, id] { removeObserver(id); });
    return id;
}

void NotificationCenter::removeObserver(int id)
{
    const auto found = m_observers.find(id);
    if (found == m_observers.end())
        return;
    disconnect(found->second.contextDeath);
    m_observers.erase(found);
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, QObject* sender)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    std::vector<int> recipients;
    for (const auto& [id, observer] : m_observers) {
        if (observer.name == name)
            recipients.push_back(id);
    }
    for (const int id : recipients) {
        const auto found = m_observers.find(id);
        if (found == m_observers.end() || !found->second.context)
            continue;
        // A copy: the observer may remove itself (and so its handler) while it runs.
        const Handler handler = found->second.handler;
        handler(userInfo, sender);
    }
}
