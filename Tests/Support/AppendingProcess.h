#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Another program appending to a file through one handle it keeps open, as
// `cmd >> file` does: numbered lines ("a0", "a1", ...), each one write,
// with a pause between them, until it has written `lines` or is stopped. It
// runs in a process of its own (python3), so its writes race ours as a real
// logger's do.
class AppendingProcess {
public:
    AppendingProcess(const QString& path, double pauseSeconds, int lines)
    {
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-c"), script(), path,
                                                    QString::number(pauseSeconds), QString::number(lines)});
        EXPECT_TRUE(m_process.waitForStarted(limitMs));
        EXPECT_TRUE(m_process.waitForReadyRead(limitMs) && m_process.readLine().trimmed() == "appending")
            << m_process.readAllStandardError().toStdString();
    }
    ~AppendingProcess()
    {
        if (m_process.state() != QProcess::NotRunning)
            stop();
    }
    AppendingProcess(const AppendingProcess&) = delete;
    AppendingProcess& operator=(const AppendingProcess&) = delete;

    bool isAppending() { return !m_process.waitForFinished(0); }

    // Stops it after its current write; returns how many lines it appended.
    int stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            EXPECT_TRUE(m_process.waitForFinished(limitMs)) << m_process.readAllStandardError().toStdString();
        }
        return m_process.readAllStandardOutput().trimmed().toInt();
    }

    static QByteArray line(int serial) { return "a" + QByteArray::number(serial) + '\n'; }

private:
    // Generous: the interpreter's start on a loaded machine comes within it.
    static constexpr int limitMs = 30'000;

    static QString script()
    {
        return QStringLiteral("import os, signal, sys, time\n"
                              "stopped = False\n"
                              "def stop(*_):\n"
                              "    global stopped\n"
                              "    stopped = True\n"
                              "signal.signal(signal.SIGTERM, stop)\n"
                              "path, pause, lines = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])\n"
                              "fd = os.open(path, os.O_WRONLY | os.O_APPEND)\n"
                              "print('appending', flush=True)\n"
                              "serial = 0\n"
                              "while not stopped and serial < lines:\n"
                              "    os.write(fd, b'a%d\\n' % serial)\n"
                              "    serial += 1\n"
                              "    time.sleep(pause)\n"
                              "os.close(fd)\n"
                              "print(serial, flush=True)\n");
    }

    QProcess m_process;
};
