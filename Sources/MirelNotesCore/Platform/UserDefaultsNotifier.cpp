#include "UserDefaultsNotifier.h"

#include <QCoreApplication>
#include <QThread>

UserDefaultsNotifier::UserDefaultsNotifier()
{
    // A domain may first be opened on a worker thread; its listeners are views.
    if (const QCoreApplication* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

void UserDefaultsNotifier::announce(const QString& key)
{
    if (QThread::currentThread() == thread()) {
        emit keyChanged(key);
        return;
    }
    QMetaObject::invokeMethod(this, [this, key] { emit keyChanged(key); }, Qt::QueuedConnection);
}
