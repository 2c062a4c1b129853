#include "MirelNotesCore/Markdown/SpanChunks.h"

#include <iterator>

namespace {

thread_local std::vector<std::vector<Span>> spareChunks;

} // namespace

SpanChunks::SpanChunks()
    : m_chunks(std::move(spareChunks))
{
    if (m_chunks.empty())
        m_chunks.emplace_back().reserve(chunkCapacity);
}

SpanChunks::~SpanChunks()
{
    if (m_chunks.size() > keptChunks)
        m_chunks.resize(keptChunks);
    for (std::vector<Span>& chunk : m_chunks)
        chunk.clear();
    spareChunks = std::move(m_chunks);
}

std::vector<Span>& SpanChunks::room()
{
    if (m_chunks[m_current].size() < chunkCapacity)
        return m_chunks[m_current];
    if (++m_current == m_chunks.size())
        m_chunks.emplace_back().reserve(chunkCapacity);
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
