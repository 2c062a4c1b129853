#include "MirelNotesCore/Markdown/SpanStack.h"

#include <iterator>

namespace {

// A stack grown past 32 MB by a huge paragraph is given back rather than kept;
// up to that size, reuse saves the page faults of fresh memory. (A short scan
// cannot grow it that far.)
constexpr size_t keptCapacity = (size_t(32) << 20) / sizeof(Span);

} // namespace

void SpanStack::reserveFor(int units)
{
    if (m_spansPerUnit == 0)
        return;
    // An eighth more than predicted absorbs a note that grew a little. Storage
    // far beyond that (left by a denser scan) would fail fillsStorage, so it
    // is exchanged too; the stack is empty, so nothing moves.
    const auto wanted = size_t(m_spansPerUnit * units * 9 / 8) + 1;
    const size_t capacity = m_spans.capacity();
    if (capacity >= wanted && capacity <= wanted + wanted / 8)
        return;
    std::vector<Span>().swap(m_spans);
    m_spans.reserve(wanted);
}

std::vector<Span> SpanStack::moveOutFrom(size_t first)
{
    const auto from = m_spans.begin() + std::ptrdiff_t(first);
    std::vector<Span> spans(std::make_move_iterator(from), std::make_move_iterator(m_spans.end()));
    m_spans.erase(from, m_spans.end());
    return spans;
}

std::vector<Span> SpanStack::finishLargeScan(size_t first, int units)
{
    const size_t count = m_spans.size() - first;
    m_spansPerUnit = double(count) / units;
    if (first == 0 && fillsStorage(count)) {
        std::vector<Span> spans;
        spans.swap(m_spans);
        return spans;
    }
    std::vector<Span> spans = takeFrom(first);
    if (m_spans.empty() && m_spans.capacity() > keptCapacity)
        std::vector<Span>().swap(m_spans);
    return spans;
}

// At most a quarter of the storage may go unused: the list lives on in the
// document model, and a copy costs less than keeping that much spare.
bool SpanStack::fillsStorage(size_t count) const
{
    return count >= minHandedOverSpans && count * 4 >= m_spans.capacity() * 3;
}
