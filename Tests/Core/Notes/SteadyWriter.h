#pragma once

// Another program that never lets a note settle: twenty times a second it
// writes the note's first line over in place, as a status line or a clock
// would: "tick 0000", "tick 0001" and so on, each the same length, so that
// the other lines are never touched. The note must start with such a line.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

class SteadyWriter {
public:
    explicit SteadyWriter(QString path) : m_path(std::move(path)) {}
    ~SteadyWriter() { stop(); }
    SteadyWriter(const SteadyWriter&) = delete;
    SteadyWriter& operator=(const SteadyWriter&) = delete;

    void start()
    {
        m_thread = std::thread([this] {
            using namespace std::chrono_literals;
            for (int serial = 0; !m_stop; ++serial) {
                writeFirstLine(QStringLiteral("tick %1").arg(serial % 10000, 4, 10, QLatin1Char('0')));
                m_writes = serial + 1;
                std::this_thread::sleep_for(50ms);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool isRunning() const { return m_thread.joinable() && !m_stop; }
    int writes() const { return m_writes; }

private:
    void writeFirstLine(const QString& line) const
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            file.write(line.toUtf8());
    }

    const QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_writes{0};
};
