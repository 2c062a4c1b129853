#include "MirelNotesCore/Markdown/SpanChunks.h"

#include <algorithm>
#include <iterator>

namespace {

// What a thread keeps from one list to the next: the chunks, and the spans
// per code unit of the last long text.
struct Spare {
    std::vector<std::vector<Span>> chunks;
    double spansPerUnit = 0;
};

thread_local Spare spare;

} // namespace

SpanChunks::SpanChunks()
    : m_chunks(std::move(spare.chunks))
{
    if (m_chunks.empty())
        addChunk();
}

// A first chunk reserved for a long text beyond what a thread keeps is let go
// with every chunk after it, and a small one made in its place.
SpanChunks::~SpanChunks()
{
    size_t kept = 0;
    size_t capacity = 0;
    while (kept < m_chunks.size() && capacity + m_chunks[kept].capacity() <= keptCapacity)
        capacity += m_chunks[kept++].capacity();
    m_chunks.resize(kept);
    for (std::vector<Span>& chunk : m_chunks)
        chunk.clear();
    if (m_chunks.empty())
        addChunk();
    spare.chunks = std::move(m_chunks);
}

// An eighth more than predicted absorbs a note that grew a little; a first
// chunk already of about that size (the last call's) is kept as it is.
void SpanChunks::expect(qsizetype units)
{
    m_units = units >= minPredictedUnits ? units : 0;
    const auto wanted = size_t(spare.spansPerUnit * double(m_units) * 9 / 8);
    if (wanted < minHandedOverSpans)
        return;
    std::vector<Span>& first = m_chunks.front();
    if (first.capacity() >= wanted && first.capacity() <= wanted + wanted / 8)
        return;
    std::vector<Span>().swap(first);
    first.reserve(wanted);
}

void SpanChunks::addChunk()
{
    const size_t capacity = m_chunks.empty() ? firstChunkCapacity
                                             : std::clamp(2 * m_chunks.back().capacity(), firstChunkCapacity,
                                                          largestChunkCapacity);
    m_chunks.emplace_back().reserve(capacity);
}

std::vector<Span>& SpanChunks::nextChunk()
{
    if (++m_current == m_chunks.size())
        addChunk();
    return m_chunks[m_current];
}

std::vector<Span> SpanChunks::take()
{
    size_t count = 0;
    for (size_t i = 0; i <= m_current; ++i)
        count += m_chunks[i].size();
    if (m_units > 0)
        spare.spansPerUnit = double(count) / double(m_units);
    m_units = 0;
    if (m_current == 0 && fillsFirstChunk(count))
        return handOverFirstChunk();
    std::vector<Span> spans;
    spans.reserve(count);
    for (size_t i = 0; i <= m_current; ++i) {
        spans.insert(spans.end(), std::make_move_iterator(m_chunks[i].begin()),
                     std::make_move_iterator(m_chunks[i].end()));
        m_chunks[i].clear();
    }
    m_current = 0;
    return spans;
}

bool SpanChunks::fillsFirstChunk(size_t count) const
{
    return count >= minHandedOverSpans && count * 4 >= m_chunks.front().capacity() * 3;
}

// The first chunk's storage leaves with its spans; a small one takes its
// place for what is appended next.
std::vector<Span> SpanChunks::handOverFirstChunk()
{
    std::vector<Span> spans;
    spans.swap(m_chunks.front());
    m_chunks.front().reserve(firstChunkCapacity);
    return spans;
}
