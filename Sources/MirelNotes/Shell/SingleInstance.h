#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One running instance per preferences suite. A second launch stands for a
// click on the running application: it sends "reopen" over a user-only local
// socket in the runtime folder and exits. A lock file around the check makes two
// launches at the same moment end as one instance.
//
// The socket is a plain Unix-domain socket watched by a QSocketNotifier, so it
// needs nothing beyond Qt Core: the file is made owner-only before it listens,
// and a peer of another user is refused by its credentials.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static inline const QByteArray reopenMessage = QByteArrayLiteral("reopen");

    // `name`: the preferences suite; the socket and lock are named after it.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Before the QApplication exists (needs no event loop): takes the lock, and
    // when a running instance answers, sends it "reopen" and returns true.
    bool reopenRunningInstance();
    // Once the event loop can run: removes a stale socket of a crashed run,
    // listens, and releases the lock. False when no socket could be made, or
    // there is no runtime folder (the program then runs without reopen).
    bool listen();

    QString socketPath() const { return m_socketPath; }

signals:
    void reopenRequested();

private:
    void accept();

    QString m_socketPath;
    QLockFile m_lock;
    int m_listener = -1;
    QSocketNotifier* m_notifier = nullptr;
};
