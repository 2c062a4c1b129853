#pragma once

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

// A one-pass, line-level map of a note's text: where each line starts, the
// block regions (fences, callouts, tables, blockquotes, front matter), the
// headings with their section ends, and the link-reference definitions. The
// renderer cuts windows of lines with it; the outline panels list its headings.
// Plain values: any thread may scan, any number may read one structure.
//
// The scan is deliberately coarser than the tokenizer (for example a fence
// without a closing line runs to the end here but covers one line there); the
// two share only the line tests of BlockLines.

namespace BlockKinds {
struct CodeFence {
    std::optional<QString> language;
    friend bool operator==(const CodeFence&, const CodeFence&) = default;
};
struct Callout {
    QString type; // lower-cased, possibly empty, not checked against known types
    friend bool operator==(const Callout&, const Callout&) = default;
};
template <int Tag>
struct Bare {
    friend bool operator==(const Bare&, const Bare&) = default;
};
using Table = Bare<0>;
using Blockquote = Bare<1>;
using YamlFrontMatter = Bare<2>;
} // namespace BlockKinds

using BlockKind = std::variant<BlockKinds::CodeFence, BlockKinds::Callout, BlockKinds::Table,
                               BlockKinds::Blockquote, BlockKinds::YamlFrontMatter>;

struct BlockRegion {
    BlockKind kind;
    qsizetype startLine = 0;
    qsizetype endLine = 0; // included; may lie before startLine (see scan)

    friend bool operator==(const BlockRegion&, const BlockRegion&) = default;
};

struct HeadingEntry {
    int level = 1;
    qsizetype line = 0;           // the line holding the heading text
    qsizetype charOffset = 0;     // that line's start, in UTF-16 units
    QString text;
    qsizetype sectionEndLine = 0; // the next heading of the same or a smaller level, or lineCount

    friend bool operator==(const HeadingEntry&, const HeadingEntry&) = default;
};

struct HeadingNode {
    HeadingEntry entry;
    std::vector<HeadingNode> children;

    friend bool operator==(const HeadingNode&, const HeadingNode&) = default;
};

struct DocumentStructure {
    std::vector<BlockRegion> blocks;     // sorted by startLine (stable)
    std::vector<HeadingEntry> headings;  // in text order
    std::vector<qsizetype> lineStarts;   // ascending from 0; no entry for the end of the text
    LinkReferences linkRefs;

    static DocumentStructure scan(const QString& text);
    static DocumentStructure scan(const TextClusters& text);

    qsizetype lineCount() const { return static_cast<qsizetype>(lineStarts.size()); }
    // The start of line, clamped to the existing lines; 0 without line starts.
    qsizetype indexForLine(qsizetype line) const;
    // The last line starting at or before index; 0 when there is none.
    qsizetype lineForIndex(qsizetype index) const;
    // The last region starting at or before line, when it reaches line. Only
    // that one candidate is checked: a line inside an earlier region that a
    // later-starting region overlaps is not found.
    std::optional<BlockRegion> block(qsizetype line) const;
    // The headings nested by level: each is a child of the nearest earlier
    // heading of a smaller level; levels may skip.
    std::vector<HeadingNode> headingTree() const;

    friend bool operator==(const DocumentStructure&, const DocumentStructure&) = default;
};
