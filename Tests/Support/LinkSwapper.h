#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

// Another program's hand on a vault: a thread that keeps renaming a fresh link
// over one path, its target alternating between two, as fast as the file
// system takes it, until it is destroyed. The path always exists; only where
// it leads changes.
class LinkSwapper {
public:
    LinkSwapper(const QString& path, const QString& first, const QString& second)
        : m_path(QFile::encodeName(path))
        , m_spare(QFile::encodeName(QFileInfo(path).path() + QStringLiteral("/.swapping-") + QFileInfo(path).fileName()))
        , m_targets{QFile::encodeName(first), QFile::encodeName(second)}
        , m_thread([this] { run(); })
    {
    }
    ~LinkSwapper()
    {
        m_stop = true;
        m_thread.join();
    }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

    // Links renamed into place so far.
    qint64 swaps() const { return m_swaps.load(); }

private:
    void run()
    {
        for (int turn = 0; !m_stop; turn ^= 1) {
            ::unlink(m_spare.constData());
            if (::symlink(m_targets[turn].constData(), m_spare.constData()) == 0
                && std::rename(m_spare.constData(), m_path.constData()) == 0)
                ++m_swaps;
        }
    }

    const QByteArray m_path;
    const QByteArray m_spare;
    const QByteArray m_targets[2];
    std::atomic_bool m_stop{false};
    std::atomic<qint64> m_swaps{0};
    std::thread m_thread; // last: it starts once the rest exists
};
