/*
 * Keeps paragraph heights beside a Fenwick tree of their partial sums, which reset builds,
 * setHeight adjusts by the difference and top and indexAt walk. Both arrays must change together,
 * or positions drift from heights.
 */
#include "MirelNotes/Drawing/HeightIndex.h"

#include <algorithm>

HeightIndex::HeightIndex(std::vector<double> heights)
{
    reset(std::move(heights));
}

// Built in O(n): each node adds itself to its parent once.
void HeightIndex::reset(std::vector<double> heights)
{
    m_heights = std::move(heights);
    m_tree.assign(m_heights.size() + 1, 0.0);
    for (size_t i = 1; i <= m_heights.size(); ++i) {
        m_tree[i] += m_heights[i - 1];
        // i & (~i + 1) is the lowest set bit of i: for 6 it is 2, so the parent is 8.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= m_heights.size())
            m_tree[parent] += m_tree[i];
    }
    m_highBit = 1;
    while (m_highBit * 2 <= m_heights.size())
        m_highBit *= 2;
}

void HeightIndex::setHeight(qsizetype index, double height)
{
    const double delta = height - m_heights[size_t(index)];
    if (delta == 0)
        return;
    m_heights[size_t(index)] = height;
    for (size_t i = size_t(index) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

double HeightIndex::top(qsizetype index) const
{
    double sum = 0;
    for (size_t i = size_t(std::clamp<qsizetype>(index, 0, count())); i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

// Descends the tree for the last paragraph whose top is at or above y.
qsizetype HeightIndex::indexAt(double y) const
{
    if (m_heights.empty())
        return -1;
    size_t position = 0;
    double remaining = y;
    for (size_t step = m_highBit; step > 0; step /= 2) {
        const size_t next = position + step;
        // Equality moves on past empty paragraphs: with heights 10, 0, 20, y = 10 gives index 2.
        if (next <= m_heights.size() && m_tree[next] <= remaining) {
            position = next;
            remaining -= m_tree[next];
        }
    }
    // A y past the end takes in every height and leaves position at the count, hence the cap.
    return std::min<qsizetype>(qsizetype(position), count() - 1);
}
