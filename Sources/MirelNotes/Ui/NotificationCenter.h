#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

// The application-wide message bus between parts that hold no reference to each
// other. Posts happen on the GUI thread and are delivered at once, inside the
// poster's call, to the observers of that name in the order they registered.
// An observer lives as long as its context object. Observers may post, add or
// remove observers while a delivery runs: a delivery reaches the observers that
// were registered when it began and are still registered when their turn comes.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariantMap& userInfo, QObject* sender)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    ~NotificationCenter() override;

    // Returns the observer's id for removeObserver.
    int addObserver(const QString& name, QObject* context, Handler handler);
    void removeObserver(int id);

    void post(const QString& name, const QVariantMap& userInfo = {}, QObject* sender = nullptr);

private:
    struct Observer {
        QString name;
        QPointer<QObject> context;
        QMetaObject::Connection contextDeath;
        Handler handler;
    };

    std::map<int, Observer> m_observers; // keyed by id, so in registration order
    int m_nextId = 1;
};
