#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

// Hands `call` to the application's thread, where it runs on `target` if that
// object still exists then: the way back for the results of work done on the
// pool, for an object that may be gone by the time they come. Nothing is
// posted once the application object is gone.
template <typename Target, typename Call>
void callOnGuiThread(const QPointer<Target>& target, Call call)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [target, call = std::move(call)] {
            if (target)
                call(*target);
        },
        Qt::QueuedConnection);
}
