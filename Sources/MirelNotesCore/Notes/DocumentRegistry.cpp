#include "DocumentRegistry.h"

#include "PathRemap.h"

DocumentRegistry::DocumentRegistry(UndoHandle::Factory undoHandles)
    : m_undoHandles(std::move(undoHandles))
{
}

std::shared_ptr<UndoHandle> DocumentRegistry::makeUndoHandle() const
{
    return m_undoHandles ? m_undoHandles() : std::make_shared<UndoHandle>();
}

std::shared_ptr<SharedDocument> DocumentRegistry::document(const QUrl& url)
{
    std::lock_guard guard(m_lock);
    const auto entry = m_cache.constFind(url);
    if (entry != m_cache.cend()) {
        if (std::shared_ptr<SharedDocument> live = entry->lock())
            return live;
        m_cache.erase(entry);
    }
    return nullptr;
}

void DocumentRegistry::registerDocument(const std::shared_ptr<SharedDocument>& document)
{
    {
        std::lock_guard guard(m_lock);
        m_cache.insert(document->url(), document);
    }
    emit documentRegistered(document);
}

QList<std::shared_ptr<SharedDocument>> DocumentRegistry::rekeyBeneath(const QUrl& from, const QUrl& to)
{
    QList<std::shared_ptr<SharedDocument>> moved;
    {
        std::lock_guard guard(m_lock);
        for (auto entry = m_cache.begin(); entry != m_cache.end();) {
            const std::optional<QUrl> target = PathRemap::moved(entry.key(), from, to);
            if (!target) {
                ++entry;
                continue;
            }
            if (std::shared_ptr<SharedDocument> live = entry->lock()) {
                live->m_url = *target;
                moved.append(std::move(live));
            }
            entry = m_cache.erase(entry);
        }
        // Entered only once every old entry is gone, so that a document moved
        // onto an address another one leaves is not taken out again.
        for (const std::shared_ptr<SharedDocument>& document : std::as_const(moved))
            m_cache.insert(document->url(), document);
    }
    // Announced once the lock is released, so that a holder may look documents
    // up from its signal handler. A view waiting at the new address for a
    // holder (the note preview window) learns of it as of a new one.
    for (const std::shared_ptr<SharedDocument>& document : std::as_const(moved)) {
        emit document->urlChanged(document->url());
        emit documentRegistered(document);
    }
    return moved;
}

void DocumentRegistry::forgetBeneath(const QUrl& item)
{
    std::lock_guard guard(m_lock);
    m_cache.removeIf([&item](const auto& entry) { return PathRemap::isAtOrBeneath(entry.key(), item); });
}

void DocumentRegistry::flushBeneath(const QUrl& item)
{
    QList<std::shared_ptr<SharedDocument>> live;
    {
        std::lock_guard guard(m_lock);
        for (auto entry = m_cache.cbegin(); entry != m_cache.cend(); ++entry) {
            if (!PathRemap::isAtOrBeneath(entry.key(), item))
                continue;
            if (std::shared_ptr<SharedDocument> document = entry->lock())
                live.append(std::move(document));
        }
    }
    // Outside the lock: a holder's flush may look documents up.
    for (const std::shared_ptr<SharedDocument>& document : std::as_const(live))
        document->requestFlush();
}
