#pragma once

#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <cstddef>
#include <vector>

// Where the inline pass collects the spans it finds. A scan's frames share one
// stack: a frame's spans are its top from the frame's first span on, and a
// finished frame's spans leave it as a list of their own, moved out once.
//
// The stack is kept from scan to scan (one per thread), so short paragraphs
// do not allocate. A scan that found many spans, on a stack it filled nearly
// to capacity, hands the stack's storage itself over as its list instead of
// moving every span a second time: for a paragraph of a million delimiters
// that copy was over a tenth of the time. The next large scan reserves what
// the last one's density of spans predicts (a block the allocator keeps once
// freed, see LargeBlockReuse), so that a note restyled again and again fills
// its reservation without growing it.
class SpanStack {
public:
    // Scans that find at least this many spans may take the storage over.
    static constexpr size_t minHandedOverSpans = 4096;
    // Scans over fewer code units neither reserve nor teach the density: a
    // short paragraph's spans move out cheaply, and the stack keeps its
    // storage. Most scans are such, so for them both ends cost no call.
    static constexpr int minPredictedUnits = 16384;

    std::vector<Span>& spans() { return m_spans; }
    size_t size() const { return m_spans.size(); }

    // Readies an empty stack for a scan of units code units.
    void beginScan(int units)
    {
        if (units >= minPredictedUnits && m_spans.empty())
            reserveFor(units);
    }
    // The spans from first on, moved into a list of their exact size. Most
    // emphasis holds no span, so that case costs no call.
    std::vector<Span> takeFrom(size_t first) { return first == m_spans.size() ? std::vector<Span>() : moveOutFrom(first); }
    // The spans of a scan that began at first on a stack of units code units:
    // the stack's own storage where that is all of it and nearly full.
    std::vector<Span> finishScan(size_t first, int units)
    {
        return units < minPredictedUnits ? takeFrom(first) : finishLargeScan(first, units);
    }

private:
    void reserveFor(int units);
    std::vector<Span> moveOutFrom(size_t first);
    std::vector<Span> finishLargeScan(size_t first, int units);
    // Whether a scan's list of count spans may keep the stack's storage.
    bool fillsStorage(size_t count) const;

    std::vector<Span> m_spans;
    // Spans per code unit of the last large scan, for the next reservation.
    double m_spansPerUnit = 0;
};
