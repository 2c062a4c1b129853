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
class SpanChunks {
public:
    SpanChunks();
    ~SpanChunks();
    SpanChunks(const SpanChunks&) = delete;
    SpanChunks& operator=(const SpanChunks&) = delete;

    // The chunk to append the next span to (by emplaceSpan or push_back): it
    // has room for one more without growing. Valid until the next call.
    std::vector<Span>& room();
    // Every span appended, in order, moved out; the list is empty after.
    std::vector<Span> take();

    static constexpr size_t firstChunkCapacity = 1 << 8;
    static constexpr size_t largestChunkCapacity = 1 << 12;
    // Enough for a note of some megabytes; the chunks beyond are let go.
    static constexpr size_t keptCapacity = 1 << 16;

private:
    void addChunk();

    std::vector<std::vector<Span>> m_chunks;
    size_t m_current = 0;
};
