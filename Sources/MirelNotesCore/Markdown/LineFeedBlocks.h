#pragma once

#include <QtGlobal>

#include <bit>
#include <cstdint>

// Finds the line feeds of a text, and the "|" before each and whether a unit
// that is not ASCII or a carriage return lies before each, for a reader that
// goes through it line by line. The code units are compared 64 at a time,
// independently of where the lines lie, and kept as two masks: the lines
// that end in a block are then found from the masks alone. A search that
// begins where the last ended, as a line-by-line reader's does, would wait
// on its own result at every line.
class LineFeedBlocks {
public:
    // chars up to stop (excluded) are read.
    LineFeedBlocks(const char16_t* chars, qsizetype stop)
        : m_chars(chars)
        , m_stop(stop)
    {
    }

    // The first line-feed code unit at or after pos, or stop when there is
    // none; pipe is set when a "|" lies from pos up to it, and ascii cleared
    // when a unit of 0x80 or more or a carriage return does.
    qsizetype next(qsizetype pos, bool& pipe, bool& ascii)
    {
        for (qsizetype base = pos & ~(blockSize - 1); base < m_stop; base += blockSize) {
            if (base != m_base)
                load(base);
            const std::uint64_t from = pos > base ? ~std::uint64_t{0} << (pos - base) : ~std::uint64_t{0};
            const std::uint64_t lineFeeds = m_lineFeeds & from;
            const std::uint64_t before = throughFirst(lineFeeds);
            if ((m_pipes & from & before) != 0)
                pipe = true;
            if ((m_others & from & before) != 0)
                ascii = false;
            if (lineFeeds != 0)
                return base + std::countr_zero(lineFeeds);
        }
        return m_stop;
    }

    // The line feed ending the line that runs from pos when it lies in the
    // same 64 units and every unit before it is ASCII and no carriage
    // return, with pipe set when a "|" lies there; else -1. A line of a few
    // units is read from the masks alone, without next()'s loop over blocks.
    qsizetype asciiLineEnd(qsizetype pos, bool& pipe)
    {
        const qsizetype base = pos & ~(blockSize - 1);
        if (base != m_base)
            load(base);
        const std::uint64_t from = ~std::uint64_t{0} << (pos - base);
        const std::uint64_t lineFeeds = m_lineFeeds & from;
        const std::uint64_t before = throughFirst(lineFeeds) & from;
        if (lineFeeds == 0 || (m_others & before) != 0)
            return -1;
        pipe = (m_pipes & before) != 0;
        return base + std::countr_zero(lineFeeds);
    }

private:
    static constexpr qsizetype blockSize = 64;

    // The bits up to and including the lowest set bit of bits, or all of
    // them when none is set: those before the first line feed, and its own.
    static constexpr std::uint64_t throughFirst(std::uint64_t bits) { return bits ^ (bits - 1); }

    void load(qsizetype base);

    const char16_t* m_chars;
    qsizetype m_stop;
    qsizetype m_base = -1; // the block the masks hold, -1 for none
    std::uint64_t m_lineFeeds = 0;
    std::uint64_t m_pipes = 0;
    std::uint64_t m_others = 0; // units of 0x80 or more, and carriage returns
};
