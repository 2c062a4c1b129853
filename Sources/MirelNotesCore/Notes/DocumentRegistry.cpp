#include "DocumentRegistry.h"

#include "PathRemap.h"

namespace {

void announce(const QList<std::shared_ptr<SharedDocument>>& documents)
{
    for (const std::shared_ptr<SharedDocument>& document : documents)
        emit document->urlChanged(document->url());
}

} // namespace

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

QList<std::shared_ptr<SharedDocument>> DocumentRegistry::rekeyBeneath(const QUrl& from, const QUrl& to)
{
    const QList<std::shared_ptr<SharedDocument>> moved =
        moveEntries([&](const QUrl& url) { return PathRemap::moved(url, from, to); });
    announce(moved);
    return moved;
}

void DocumentRegistry::forgetBeneath(const QUrl& item)
{
    std::lock_guard guard(m_lock);
    m_cache.removeIf([&item](const auto& entry) { return PathRemap::isAtOrBeneath(entry.key(), item); });
}

QList<std::shared_ptr<SharedDocument>>
DocumentRegistry::moveEntries(const std::function<std::optional<QUrl>(const QUrl&)>& newURL)
{
    std::lock_guard guard(m_lock);
    QList<std::shared_ptr<SharedDocument>> moved;
    for (auto entry = m_cache.begin(); entry != m_cache.end();) {
        const std::optional<QUrl> target = newURL(entry.key());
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
    // Entered only once every old entry is gone, so that a document moved onto
    // an address another one leaves is not taken out again.
    for (const std::shared_ptr<SharedDocument>& document : std::as_const(moved))
        m_cache.insert(document->url(), document);
    return moved;
}
