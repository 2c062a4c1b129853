#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <thread>

// Another program's hand on a vault: a thread that keeps exchanging a folder
// with a link beside it (one atomic rename each), as fast as the file system
// takes it, until it is destroyed. The path is a folder and a link by turns,
// and always exists.
class FolderLinkExchanger {
public:
    FolderLinkExchanger(const QString& path, const QString& link)
        : m_path(QFile::encodeName(path))
        , m_link(QFile::encodeName(link))
        , m_thread([this] { run(); })
    {
    }
    ~FolderLinkExchanger()
    {
        m_stop = true;
        m_thread.join();
    }
    FolderLinkExchanger(const FolderLinkExchanger&) = delete;
    FolderLinkExchanger& operator=(const FolderLinkExchanger&) = delete;

    // Exchanges made so far.
    qint64 swaps() const { return m_swaps.load(); }

private:
    void run()
    {
        while (!m_stop) {
            if (::renameat2(AT_FDCWD, m_path.constData(), AT_FDCWD, m_link.constData(), RENAME_EXCHANGE) == 0)
                ++m_swaps;
        }
    }

    const QByteArray m_path;
    const QByteArray m_link;
    std::atomic_bool m_stop{false};
    std::atomic<qint64> m_swaps{0};
    std::thread m_thread; // last: it starts once the rest exists
};
