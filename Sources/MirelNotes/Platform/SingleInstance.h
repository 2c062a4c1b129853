#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalSocket;

// One running instance per preferences suite. A second launch stands for a
// click on the running application: it sends "reopen" over a user-only local
// socket in the runtime folder and exits. A lock file around the check makes two
// launches at the same moment end as one instance.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static inline const QByteArray reopenMessage = QByteArrayLiteral("reopen");

    // `name`: the preferences suite; the socket and lock are named after it.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // Before the QApplication exists (needs no event loop): takes the lock, and
    // when a running instance answers, sends it "reopen" and returns true. A
    // socket that refuses the connection is a crashed run's and is removed.
    bool reopenRunningInstance();
    // Once the event loop can run: listens, and releases the lock. False when
    // something already holds the socket's path, or there is no runtime folder
    // (the program then runs without reopen).
    bool listen();

    QString socketPath() const { return m_socketPath; }

signals:
    void reopenRequested();

private:
    void acceptPeers();
    void readPeer(QLocalSocket* peer);
    void drop(QLocalSocket* peer);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};
