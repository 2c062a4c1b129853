#pragma once

#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <vector>

// A list of spans built one after another and handed over at the end as one
// vector of their exact number. The spans are built in place in chunks that
// never grow, so none is moved while the list grows: each is moved once,
// into the vector handed over, whatever the number, and a pass costs the
// same per span on a short note as on a huge one. The chunks double in size
// up to a largest one, so a short note needs one small chunk. They are kept
// per thread from one list to the next (up to a bound), so a restyle touches
// the memory the last one did instead of fresh pages.
//
// A pass over a long text that the last one predicts many spans for (by its
// density of spans per code unit) gets a first chunk of that size, and when
// its spans nearly fill it, that chunk's storage itself is handed over: a
// note of a million blocks restyled again is neither moved a second time nor
// held twice at once, which took twice the memory of its spans and, past
// what the allocator keeps (see LargeBlockReuse), fresh pages at every call.
class SpanChunks {
public:
    SpanChunks();
    ~SpanChunks();
    SpanChunks(const SpanChunks&) = delete;
    SpanChunks& operator=(const SpanChunks&) = delete;

    // Readies the empty list for the spans found in units code units. Only
    // a long text (minPredictedUnits or more) reserves or teaches the density.
    void expect(qsizetype units);
    // The chunk to append the next span to (by emplaceSpan or push_back): it
    // has room for one more without growing. Valid until the next call.
    std::vector<Span>& room()
    {
        std::vector<Span>& current = m_chunks[m_current];
        return current.size() < current.capacity() ? current : nextChunk();
    }
    // Every span appended, in order, moved out (or in the storage they were
    // built in, see above); the list is empty after.
    std::vector<Span> take();

    static constexpr size_t firstChunkCapacity = 1 << 8;
    static constexpr size_t largestChunkCapacity = 1 << 12;
    // Enough for a note of some megabytes; the chunks beyond are let go.
    static constexpr size_t keptCapacity = 1 << 16;
    static constexpr qsizetype minPredictedUnits = 1 << 14;
    // Lists of at least this many spans may be handed over in their storage.
    static constexpr size_t minHandedOverSpans = 1 << 12;

private:
    // The chunk after the full current one, made when there is none.
    std::vector<Span>& nextChunk();
    void addChunk();
    // Whether the spans, all in the first chunk, may keep its storage: at most
    // a quarter of it goes unused (the list lives on in the document model).
    bool fillsFirstChunk(size_t count) const;
    std::vector<Span> handOverFirstChunk();

    std::vector<std::vector<Span>> m_chunks;
    size_t m_current = 0;
    // The code units the spans are found in, 0 when too few to predict from.
    qsizetype m_units = 0;
};
