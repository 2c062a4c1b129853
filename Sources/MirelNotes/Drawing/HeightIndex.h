#pragma once

#include <QtGlobal>

#include <vector>

// The heights of a text's paragraphs, for a view that lays out only what it
// shows: a Fenwick tree, so the y of any paragraph, the paragraph at any y and
// a change of one height all cost O(log n) on notes of 100,000 paragraphs.
class HeightIndex {
public:
    HeightIndex() = default;
    explicit HeightIndex(std::vector<double> heights);

    void reset(std::vector<double> heights);
    qsizetype count() const { return static_cast<qsizetype>(m_heights.size()); }

    double height(qsizetype index) const { return m_heights[size_t(index)]; }
    void setHeight(qsizetype index, double height);

    // The sum of the heights before index (0 for the first; the total for count()).
    double top(qsizetype index) const;
    double total() const { return top(count()); }
    // The paragraph whose band [top, top + height) holds y: 0 above the first,
    // the last below the end; -1 without paragraphs. Empty paragraphs (height
    // 0) are never the answer when a later one starts at the same y.
    qsizetype indexAt(double y) const;

private:
    std::vector<double> m_heights;
    std::vector<double> m_tree; // 1-based Fenwick sums
    size_t m_highBit = 0;       // the largest power of two <= count
};
