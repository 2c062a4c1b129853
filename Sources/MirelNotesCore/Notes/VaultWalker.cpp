#include "VaultWalker.h"

#include "SaveLeftovers.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <mutex>

// Shared with the walks in flight: a walk hands its result back only while
// the walker lives; the lock keeps it from posting while the walker goes.
// The walker's end also stops the walks still listing: the quit waits on the
// thread pool, and a walk of a large vault would hold it for a minute.
struct VaultWalker::Lifetime {
    std::mutex mutex;
    VaultWalker* owner = nullptr;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
};

VaultWalker::VaultWalker(Walked walked, QObject* parent)
    : QObject(parent)
    , m_walked(std::move(walked))
    , m_lifetime(std::make_shared<Lifetime>())
{
    m_lifetime->owner = this;
}

VaultWalker::~VaultWalker()
{
    stop();
}

void VaultWalker::stop()
{
    m_lifetime->stopped->store(true);
    std::lock_guard lock(m_lifetime->mutex);
    m_lifetime->owner = nullptr;
}

quint64 VaultWalker::walk(const QString& vaultPath, const std::optional<FolderScanSettings>& settings)
{
    const quint64 number = ++m_number;
    QThreadPool::globalInstance()->start([vaultPath, settings, number, lifetime = m_lifetime] {
        QElapsedTimer timer;
        timer.start();
        // The walk clears the leftovers of killed saves as it lists each folder.
        const DirectoryScanner scanner(settings, lifetime->stopped);
        Walk walk{number, scanner.scanWithImages(fileUrl(vaultPath), SaveLeftovers::remover()), 0};
        walk.nanoseconds = timer.nsecsElapsed();
        std::lock_guard lock(lifetime->mutex);
        if (VaultWalker* owner = lifetime->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, walk = std::move(walk)]() mutable { owner->m_walked(walk); }, Qt::QueuedConnection);
        }
    });
    return number;
}
