#pragma once

#include "MirelNotesCore/Markdown/LineFeedBlocks.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <vector>

// The lines of a slice of text as the block pass and the link-reference
// collection see them: where each begins and ends and what its first
// characters rule out, found by one read of its code units. A line runs from
// a line start to its line-feed cluster (excluded) or the slice end.
namespace MarkdownTokenizer {

struct LineFacts {
    TextRange range{-1, -1};
    // The first code unit after the leading spaces and tabs: a line feed
    // when there is none (a blank line), 0 when it is not ASCII.
    char16_t lead = u'\n';
    bool pipe = false;       // holds a "|" code unit
    bool spacesOnly = true;  // no tab before the lead
    int indent = 0;          // as countLeadingSpaces: a space counts 1, a tab 4
    // Only ASCII code units and no carriage return: each unit is a cluster
    // of its own, so the tests may read the units without the cluster table.
    bool ascii = false;
};

// The facts of the line that starts at pos, read up to stop (the slice end).
void scanLine(const TextClusters& text, qsizetype pos, qsizetype stop, LineFacts& facts);

// The lines of a slice in order, found as far as they are asked for (and a
// few more), so a pass that stops early reads little further, and dropped
// once it has read on. The tests look at a line and its neighbours, so the
// line asked for is nearly always next to the last one.
class LineTable {
public:
    LineTable(TextRange slice, const TextClusters& text);
    ~LineTable();
    LineTable(const LineTable&) = delete;
    LineTable& operator=(const LineTable&) = delete;

    // The facts of the line that starts at pos (a line start of the slice).
    const LineFacts& at(qsizetype pos)
    {
        if (m_cursor < m_lines.size() && m_lines[m_cursor].range.start == pos)
            return m_lines[m_cursor];
        if (m_cursor + 1 < m_lines.size() && m_lines[m_cursor + 1].range.start == pos)
            return m_lines[++m_cursor];
        // A pass reading on asks for the line after the last one found.
        if (pos == m_scanned) {
            if (const size_t first = scanNext(); first != noLine) {
                m_cursor = first;
                return m_lines[first];
            }
        }
        if (m_cursor > 0 && m_lines[m_cursor - 1].range.start == pos)
            return m_lines[--m_cursor];
        // A pass looks two lines down after a look back at the line before.
        if (m_cursor + 2 < m_lines.size() && m_lines[m_cursor + 2].range.start == pos)
            return m_lines[m_cursor += 2];
        return seek(pos);
    }

    // The facts of the line that starts at pos, as at(pos) gives them, but
    // the cursor stays when that is the line after it: a test that glances
    // at the next line leaves the table at the line it was offered, which it
    // asks for again.
    const LineFacts& peek(qsizetype pos)
    {
        if (m_cursor + 1 < m_lines.size() && m_lines[m_cursor + 1].range.start == pos)
            return m_lines[m_cursor + 1];
        return at(pos);
    }

    // Every line of the slice, in order, when it has at most maxLines of
    // them (all read, kept until the table is let go); else null.
    const std::vector<LineFacts>* allWithin(size_t maxLines);

    // The lines kept behind the one last asked for, as they are found:
    // enough for a pass that reads on, so that a long text's table does not
    // grow with it (a line no longer kept is read again when asked for).
    static constexpr size_t window = 1 << 14;

private:
    static constexpr size_t noLine = ~size_t{0};
    // Lines read on at once from the last one found, when as many remain.
    static constexpr int linesPerScan = 8;

    const LineFacts& seek(qsizetype pos);
    // Reads on by up to linesPerScan lines; returns the index of the first
    // one, or noLine at the slice end.
    size_t scanNext();
    // The facts of a line whose lead, an ASCII unit other than a tab,
    // follows spaces alone; false, with facts untouched, for any other,
    // which scanAnyLine reads.
    bool scanLedLine(const char16_t* chars, qsizetype pos, qsizetype stop, LineFacts& facts);
    [[gnu::noinline]] void scanAnyLine(const char16_t* chars, qsizetype pos, qsizetype stop, LineFacts& facts);
    // Where a line ends, and its "|" and ASCII facts (see LineFeedBlocks::next).
    struct LineEnd {
        qsizetype end = -1;
        bool pipe = false;
        bool ascii = true; // until a unit says otherwise
    };
    // The end of the line read from pos on.
    [[gnu::noinline]] LineEnd readToLineEnd(const char16_t* chars, qsizetype pos, qsizetype stop);
    void dropBehindCursor();

    TextRange m_slice;
    const TextClusters& m_text;
    std::vector<LineFacts> m_lines;
    size_t m_cursor = 0;
    size_t m_keep = window; // lines kept before any is dropped
    qsizetype m_scanned; // where the next unread line starts
    const char16_t* m_chars; // the text's code units
    LineFeedBlocks m_lineFeeds; // of the slice, for the lines read in order
    LineFacts m_stray;   // a position that starts no line of the table
};

} // namespace MarkdownTokenizer
