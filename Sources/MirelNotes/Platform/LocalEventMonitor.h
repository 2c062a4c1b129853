#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <map>

// Sees input on its way to any of the application's own windows before the
// windows do, through one application-wide event filter. A handler answers
// whether it consumed the event: a consumed event reaches no window.
class LocalEventMonitor : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(QEvent& event)>;

    explicit LocalEventMonitor(QObject* parent = nullptr);
    ~LocalEventMonitor() override;

    // Returns the monitor's id for removeMonitor. Monitors of one type run in
    // the order they were added, until one consumes the event.
    int addMonitor(QEvent::Type type, Handler handler);
    void removeMonitor(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Monitor {
        QEvent::Type type;
        Handler handler;
    };

    std::map<int, Monitor> m_monitors; // keyed by id, so in the order added
    int m_nextId = 1;
};
