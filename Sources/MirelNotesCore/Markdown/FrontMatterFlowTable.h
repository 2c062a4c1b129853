#pragma once

#include "TextClusters.h"

#include <unordered_map>
#include <vector>

// The item separators of a flow value, found in one pass: for each bracket
// depth, the commas outside quotes at that depth, in text order. Every level of
// a nested flow array finds its items here by index, so that reading any
// nesting costs time and memory linear in the value's size (a level that
// copied and scanned its inside again cost the whole text per level). Quotes
// toggle as the reader's splitter toggles them, and a level's splitter starts
// where the outer one stands, so its commas are exactly those at its depth.
class FrontMatterFlowTable {
public:
    // Scans range of the clusters' text, depth 0 at its start. The clusters
    // must outlive the table.
    FrontMatterFlowTable(const TextClusters& clusters, TextRange range);

    // The trimmed items of an inside whose commas lie at depth: empty items
    // are kept, but not an empty last one (a trailing comma adds none).
    std::vector<TextRange> items(TextRange inside, int depth) const;

private:
    const TextClusters& m_clusters;
    std::unordered_map<int, std::vector<qsizetype>> m_commas; // by depth
};
