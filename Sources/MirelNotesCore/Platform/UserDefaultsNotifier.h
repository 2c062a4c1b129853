#pragma once

#include <QObject>
#include <QString>

// Tells views that a key of one settings domain was written or removed, by
// whichever handle and thread. Signals are emitted on the thread of the
// application object (the GUI thread): at once for a write made there, queued
// for a write made elsewhere. One per domain, shared by all its handles.
class UserDefaultsNotifier : public QObject {
    Q_OBJECT

public:
    UserDefaultsNotifier();

    // Called by the domain after each write or removal, from any thread.
    void announce(const QString& key);

signals:
    void keyChanged(const QString& key);
};
