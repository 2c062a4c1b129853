#include "DocumentRegistry.h"

DocumentRegistry& DocumentRegistry::shared()
{
    static DocumentRegistry registry;
    return registry;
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
    std::lock_guard guard(m_lock);
    m_cache.insert(document->url(), document);
}

std::shared_ptr<SharedDocument> DocumentRegistry::rekey(const QUrl& from, const QUrl& to)
{
    std::lock_guard guard(m_lock);
    std::shared_ptr<SharedDocument> live = m_cache.take(from).lock();
    if (live) {
        live->m_url = to;
        m_cache.insert(to, live);
    }
    return live;
}

