/*
 * Keeps one shared slot per version, filled through its once flag. m_lock guards the map and the
 * results but is not held during a read, so a slow read does not block other versions.
 */
#include "MirelNotes/HistoryPanels/RevisionTextCache.h"

std::shared_ptr<RevisionTextCache::Slot> RevisionTextCache::slot(const QString& revisionID)
{
    const std::lock_guard locker(m_lock);
    std::shared_ptr<Slot>& found = m_slots[revisionID];
    if (!found)
        found = std::make_shared<Slot>();
    return found;
}

std::optional<QString> RevisionTextCache::text(const QString& revisionID, const Reader& read)
{
    const std::shared_ptr<Slot> target = slot(revisionID);
    // The reader must not ask for the same version again, as it would wait for itself. If it
    // throws, the next caller tries again.
    std::call_once(target->once, [&] {
        std::optional<QString> result = read();
        const std::lock_guard locker(m_lock);
        target->text = std::move(result);
        target->done = true;
    });
    const std::lock_guard locker(m_lock);
    return target->text;
}

bool RevisionTextCache::hasText(const QString& revisionID) const
{
    return knownText(revisionID).has_value();
}

std::optional<QString> RevisionTextCache::knownText(const QString& revisionID) const
{
    const std::lock_guard locker(m_lock);
    const auto found = m_slots.constFind(revisionID);
    if (found == m_slots.constEnd() || !(*found)->done)
        return std::nullopt;
    return (*found)->text;
}
