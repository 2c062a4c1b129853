/*
 * The constructor files each unquoted comma's position under its bracket depth, and items() then
 * cuts a range at one depth's commas, trimming the pieces without scanning for brackets or quotes
 * again.
 */
#include "FrontMatterFlowTable.h"

#include "FrontMatterSyntax.h"

#include <algorithm>

FrontMatterFlowTable::FrontMatterFlowTable(const TextClusters& clusters, TextRange range)
    : m_clusters(clusters)
{
    int depth = 0;
    bool singleQuoted = false;
    bool doubleQuoted = false;
    for (qsizetype pos = range.start; pos < range.end; pos = clusters.next(pos)) {
        // Inside double quotes an apostrophe is plain text: after "it's", the next comma still
        // separates.
        if (clusters.isChar(pos, u'\'') && !doubleQuoted)
            singleQuoted = !singleQuoted;
        else if (clusters.isChar(pos, u'"') && !singleQuoted)
            doubleQuoted = !doubleQuoted;
        else if (singleQuoted || doubleQuoted)
            continue;
        else if (clusters.isChar(pos, u'['))
            ++depth;
        else if (clusters.isChar(pos, u']'))
            --depth;
        else if (clusters.isChar(pos, u','))
            m_commas[depth].push_back(pos);
    }
}

std::vector<TextRange> FrontMatterFlowTable::items(TextRange inside, int depth) const
{
    std::vector<TextRange> items;
    qsizetype itemStart = inside.start;
    if (const auto found = m_commas.find(depth); found != m_commas.end()) {
        const std::vector<qsizetype>& commas = found->second;
        // Sibling arrays share a depth's list, so the search skips commas before this range. In
        // [[a,b],[c,d]] depth 2 holds 3 and 9; the second inside, 7 to 10, uses only 9.
        auto comma = std::lower_bound(commas.begin(), commas.end(), inside.start);
        for (; comma != commas.end() && *comma < inside.end; ++comma) {
            items.push_back(FrontMatterSyntax::trimmed(m_clusters, {itemStart, *comma}));
            itemStart = m_clusters.next(*comma);
        }
    }
    const TextRange last = FrontMatterSyntax::trimmed(m_clusters, {itemStart, inside.end});
    // An empty or blank inside therefore gives no items.
    if (!last.isEmpty())
        items.push_back(last);
    return items;
}
