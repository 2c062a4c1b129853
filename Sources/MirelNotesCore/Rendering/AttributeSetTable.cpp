/*
 * Keeps distinct attribute sets in a deque whose positions are their Ids, found again through a
 * hash index that must change together with it.
 */
#include "MirelNotesCore/Rendering/AttributeSetTable.h"

#include <utility>

AttributeSetTable::AttributeSetTable()
{
    clear();
}

void AttributeSetTable::clear()
{
    m_sets.clear();
    m_byHash.clear();
    // The first set added gets number 0, which is what keeps the constant empty valid.
    intern(TextAttributes());
}

AttributeSetTable::Id AttributeSetTable::intern(TextAttributes attributes)
{
    const size_t hash = qHash(attributes);
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        // Different sets may share a hash, so equality decides.
        if (m_sets[it->second] == attributes)
            return it->second;
    }
    const Id id = static_cast<Id>(m_sets.size());
    m_sets.push_back(std::move(attributes));
    m_byHash.emplace(hash, id);
    return id;
}

void AttributeSetTable::compact(std::vector<Id>& ids)
{
    constexpr Id unused = ~Id(0);
    std::vector<Id> renumbered(m_sets.size(), unused);
    std::deque<TextAttributes> kept = std::exchange(m_sets, {});
    clear();
    renumbered[empty] = empty;
    for (Id& id : ids) {
        // A set is moved out at its first use only; later uses read its new number. With non-empty
        // sets, ids 5, 3, 5 become 1, 2, 1.
        if (renumbered[id] == unused)
            renumbered[id] = intern(std::move(kept[id]));
        id = renumbered[id];
    }
}
