#include "MirelNotesCore/Markdown/SpanChunks.h"

#include <algorithm>
#include <iterator>

namespace {

thread_local std::vector<std::vector<Span>> spareChunks;

} // namespace

SpanChunks::SpanChunks()
    : m_chunks(std::move(spareChunks))
{
    if (m_chunks.empty())
        addChunk();
}

SpanChunks::~SpanChunks()
{
    size_t kept = 0;
    size_t capacity = 0;
    while (kept < m_chunks.size() && capacity + m_chunks[kept].capacity() <= keptCapacity)
        capacity += m_chunks[kept++].capacity();
    m_chunks.resize(std::max<size_t>(kept, 1));
    for (std::vector<Span>& chunk : m_chunks)
        chunk.clear();
    spareChunks = std::move(m_chunks);
}

void SpanChunks::addChunk()
{
    const size_t capacity = m_chunks.empty() ? firstChunkCapacity
                                             : std::min(2 * m_chunks.back().capacity(), largestChunkCapacity);
    m_chunks.emplace_back().reserve(capacity);
}

std::vector<Span>& SpanChunks::room()
{
    if (m_chunks[m_current].size() < m_chunks[m_current].capacity())
        return m_chunks[m_current];
    if (++m_current == m_chunks.size())
        addChunk();
    return m_chunks[m_current];
}

std::vector<Span> SpanChunks::take()
{
    size_t count = 0;
    for (size_t i = 0; i <= m_current; ++i)
        count += m_chunks[i].size();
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
