#pragma once

#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

// Each distinct attribute set kept once, named by a small number: a long
// note's runs repeat a few dozen sets, and a run holding a number instead of
// its own copy costs four bytes instead of a vector and its allocation. Equal
// sets get the same number, so runs compare by number.
class AttributeSetTable {
public:
    using Id = std::uint32_t;

    AttributeSetTable();

    // The number of a set equal to attributes, added if new.
    Id intern(TextAttributes attributes);
    // Stays valid while sets are added; compact() moves them.
    const TextAttributes& at(Id id) const { return m_sets[id]; }
    size_t size() const { return m_sets.size(); }

    // Keeps only the sets numbered in ids (renumbered in place); sets an
    // editing session stopped using go. The empty set stays number 0.
    void compact(std::vector<Id>& ids);

    static constexpr Id empty = 0;

private:
    void clear();

    std::deque<TextAttributes> m_sets;
    std::unordered_multimap<size_t, Id> m_byHash;
};
