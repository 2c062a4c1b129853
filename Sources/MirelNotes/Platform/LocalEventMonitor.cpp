#include "LocalEventMonitor.h"

#include <QCoreApplication>

#include <vector>

LocalEventMonitor::LocalEventMonitor(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LocalEventMonitor::~LocalEventMonitor()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

int LocalEventMonitor::addMonitor(QEvent::Type type, Handler handler)
{
    const int id = m_nextId++;
    m_monitors.emplace(id, Monitor{type, std::move(handler)});
    return id;
}

void LocalEventMonitor::removeMonitor(int id)
{
    m_monitors.erase(id);
}

bool LocalEventMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Input from the window system reaches a top-level window first, then the
    // widget inside it and perhaps its parents, passing this filter each time:
    // taking it only at the window sees each event once.
    if (!watched->isWindowType())
        return false;
    std::vector<int> ids;
    for (const auto& [id, monitor] : m_monitors) {
        if (monitor.type == event->type())
            ids.push_back(id);
    }
    // Looked up again for each: a handler may add or remove monitors.
    for (const int id : ids) {
        const auto found = m_monitors.find(id);
        if (found == m_monitors.end())
            continue;
        const Handler handler = found->second.handler;
        if (handler(*event))
            return true;
    }
    return false;
}
