#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Another program writing a file, in a process of its own (python3), driven
// step by step so that a test decides exactly where its reads and saves fall
// between the writer's steps: open the file (a mode of Python's open(): "w"
// empties it, "a" appends), write bytes through that handle, close it. Each
// step returns once the writer has done it (and flushed what it wrote).
class OtherProcessWriter {
public:
    explicit OtherProcessWriter(const QString& path)
    {
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-c"), script(), path});
        EXPECT_TRUE(m_process.waitForStarted(stepLimitMs));
    }
    ~OtherProcessWriter()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    OtherProcessWriter(const OtherProcessWriter&) = delete;
    OtherProcessWriter& operator=(const OtherProcessWriter&) = delete;

    void open(const char* mode) { step(QByteArray("open ") + mode); }
    void write(const QByteArray& bytes) { step("write " + bytes.toHex()); }
    void close() { step("close"); }
    qint64 pid() const { return m_process.processId(); }

private:
    // Generous: the interpreter's start on a loaded machine comes within it.
    static constexpr int stepLimitMs = 30'000;

    void step(const QByteArray& command)
    {
        m_process.write(command + '\n');
        ASSERT_TRUE(m_process.waitForReadyRead(stepLimitMs)) << m_process.readAllStandardError().toStdString();
        while (!m_process.canReadLine())
            ASSERT_TRUE(m_process.waitForReadyRead(stepLimitMs));
        ASSERT_EQ(m_process.readLine().trimmed(), QByteArray("ok")) << command.toStdString();
    }

    static QString script()
    {
        return QStringLiteral("import sys\n"
                              "path, handle = sys.argv[1], None\n"
                              "for line in sys.stdin:\n"
                              "    verb, _, rest = line.strip().partition(' ')\n"
                              "    if verb == 'open': handle = open(path, rest + 'b', buffering=0)\n"
                              "    elif verb == 'write': handle.write(bytes.fromhex(rest))\n"
                              "    elif verb == 'close': handle.close(); handle = None\n"
                              "    print('ok', flush=True)\n");
    }

    QProcess m_process;
};
