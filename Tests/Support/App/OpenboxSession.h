#pragma once

#include "Support/App/X11TestClient.h"
#include "Support/XvfbServer.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

// openbox managing the test's X server while the object lives: windows get
// frames, focus on click and stacking in layers, as on a desktop.
class OpenboxSession {
public:
    OpenboxSession(const QByteArray& displayName, const X11TestClient& client)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(displayName));
        m_process.setProcessEnvironment(environment);
        // No autostart programs: only the window manager itself.
        m_process.start(QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("true")});
        // A managing window manager names its check window on the root; a
        // window manager stopped before may have left the name of its own
        // window, which is gone.
        m_managing = m_process.waitForStarted() && waitUntil([&client] {
            const QList<quint32> check = client.property32(client.root(), "_NET_SUPPORTING_WM_CHECK");
            return !check.isEmpty() && client.frame(xcb_window_t(check.first())).has_value();
        }, 20000);
    }
    ~OpenboxSession()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    OpenboxSession(const OpenboxSession&) = delete;
    OpenboxSession& operator=(const OpenboxSession&) = delete;

    bool isManaging() const { return m_managing; }

private:
    QProcess m_process;
    bool m_managing = false;
};

// The test's own X client of the server and openbox managing it, as a test
// on a desktop starts: whether openbox manages the server.
inline bool startManagedDesktop(const QByteArray& displayName, std::unique_ptr<X11TestClient>& client,
                                std::unique_ptr<OpenboxSession>& openbox)
{
    client = std::make_unique<X11TestClient>(displayName);
    openbox = std::make_unique<OpenboxSession>(displayName, *client);
    return openbox->isManaging();
}
