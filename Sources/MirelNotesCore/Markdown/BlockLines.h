#pragma once

#include "MirelNotesCore/Markdown/AsciiUnits.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include "MirelNotesCore/Markdown/LineTable.h"
#include "MirelNotesCore/Markdown/LinkReferences.h"

#include <QString>

#include <optional>
#include <vector>

// Line tests that the block tokenizer and the document-structure scan share:
// fences, setext underlines, table separator rows and link-reference
// definitions. Each takes one line (without its line feed) of a text whose
// cluster table the caller already built, and counts and compares characters
// by grapheme cluster.
namespace MarkdownTokenizer {

struct FenceInfo {
    char16_t fenceChar = u'`'; // a grave accent or a tilde
    qsizetype length = 3;      // the run of fence characters, at least 3
    std::optional<QString> language; // the trimmed info text, absent when empty

    friend bool operator==(const FenceInfo&, const FenceInfo&) = default;
};

struct LinkRefDef {
    QString label; // as written
    QString destination;

    friend bool operator==(const LinkRefDef&, const LinkRefDef&) = default;
};

// Up to three spaces, a run of at least three grave accents or tildes, and an
// info text; a grave-accent fence refuses an info text holding a grave accent.
std::optional<FenceInfo> parseFenceOpening(TextRange line, const TextClusters& text);
// Up to three spaces, a run of at least minLength fenceChar, then only white space.
bool isClosingFence(TextRange line, const TextClusters& text, char16_t fenceChar, qsizetype minLength);
// The length of the fenceChar run when line could close such a fence, else 0.
qsizetype closingFenceRun(TextRange line, const TextClusters& text, char16_t fenceChar);
// 1 for a trimmed line of only "=", 2 for one of only "-".
std::optional<int> parseSetextUnderline(TextRange line, const TextClusters& text);
// The same for a line of ASCII without a carriage return (LineFacts::ascii).
std::optional<int> parseSetextUnderline(TextRange line, const AsciiUnits& text);
// A trimmed line of "|", "-", ":" and spaces holding at least one "-".
bool isSeparatorRow(TextRange line, const TextClusters& text);
// The same for a line of ASCII without a carriage return (LineFacts::ascii).
bool isSeparatorRow(TextRange line, const AsciiUnits& text);

struct LinkRefDefRanges {
    TextRange label;
    TextRange destination;
};

// "[label]: destination" after any spaces; a title after the destination is ignored.
std::optional<LinkRefDef> parseLinkRefDef(TextRange line, const TextClusters& text);
// The same test, giving where label and destination lie instead of copies.
std::optional<LinkRefDefRanges> findLinkRefDef(TextRange line, const TextClusters& text);
// The same for a line of a line table, whose facts tell whether it is ASCII.
std::optional<LinkRefDefRanges> findLinkRefDef(const LineFacts& line, const TextClusters& text);
// The lines found to define a link reference, in text order, for a pass that
// asks about lines in that order too: it need not read them again.
class DefinitionLines {
public:
    void add(TextRange line) { m_lines.push_back(line); }
    // Whether line is one of them. A line asked about behind the last one
    // asked about is not found (the caller then reads it).
    bool holds(TextRange line)
    {
        while (m_next < m_lines.size() && m_lines[m_next].start < line.start)
            ++m_next;
        return m_next < m_lines.size() && m_lines[m_next] == line;
    }

private:
    std::vector<TextRange> m_lines;
    size_t m_next = 0;
};

// The definitions of every line of slice outside fenced code; a later
// definition of a label replaces an earlier one. The lines that hold them
// are added to found, if given.
LinkReferences collectLinkRefs(TextRange slice, const TextClusters& text, DefinitionLines* found = nullptr);
// The same over the lines of a slice already found.
LinkReferences collectLinkRefs(const std::vector<LineFacts>& lines, const TextClusters& text,
                               DefinitionLines* found = nullptr);

// The position after at most maxCount spaces (U+0020) from pos, before end.
qsizetype skipSpaces(const TextClusters& text, qsizetype pos, qsizetype end, qsizetype maxCount);
// The start of the line after the one ending at lineEnd (a line feed or limit).
qsizetype nextLineStart(const TextClusters& text, qsizetype lineEnd, qsizetype limit);
// True when line, trimmed, reads exactly literal.
bool trimmedEquals(const TextClusters& text, TextRange line, QStringView literal);

} // namespace MarkdownTokenizer
