#pragma once

#include "MirelNotesCore/Markdown/AsciiUnits.h"
#include "MirelNotesCore/Markdown/LinkReferences.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <optional>
#include <vector>

// The small per-line tests the block pass asks to decide what a line is. A
// line is a range of the text from a line start to its line feed (excluded)
// or the slice end. Three indentation rules coexist and stay apart: the
// tokenizer's indent (a tab counts 4, countLeadingSpaces), the heading, list
// and rule tests (U+0020 only), and front matter's (a tab counts 2).
namespace MarkdownTokenizer {

struct HeadingMatch {
    int level = 1;
    TextRange content;
    friend bool operator==(const HeadingMatch&, const HeadingMatch&) = default;
};

struct ListItemMatch {
    bool ordered = false;
    int indent = 0; // leading spaces divided by 2
    qsizetype contentStart = 0;
    friend bool operator==(const ListItemMatch&, const ListItemMatch&) = default;
};

struct TaskCheckboxMatch {
    CheckboxState state = CheckboxState::unchecked;
    TextRange box;      // the three characters of the box
    qsizetype textStart = 0; // after the box and its space
    friend bool operator==(const TaskCheckboxMatch&, const TaskCheckboxMatch&) = default;
};

// Leading spaces count 1 and leading tabs 4, up to the first other character.
int countLeadingSpaces(TextRange line, const TextClusters& text);
// An ATX heading: up to three spaces, 1 to 6 "#", then a space or the line end;
// the content without a closing "#" sequence.
std::optional<HeadingMatch> parseHeading(TextRange line, const TextClusters& text);
// The same for a line of ASCII without a carriage return (LineFacts::ascii).
std::optional<HeadingMatch> parseHeading(TextRange line, const AsciiUnits& text);
// "-", "*" or "+", or numeric characters and "." or ")", then a space.
std::optional<ListItemMatch> parseListItem(TextRange line, const TextClusters& text);
// Three or more "-", "*" or "_" (one kind), spaces between them allowed.
bool isHR(TextRange line, const TextClusters& text);
// The same for a line of ASCII without a carriage return (LineFacts::ascii).
bool isHR(TextRange line, const AsciiUnits& text);
// "<!--", or a start or end tag of one of the 36 block elements.
bool isHTMLBlockStart(TextRange line, const TextClusters& text);
// The same for a line of ASCII without a carriage return (LineFacts::ascii).
bool isHTMLBlockStart(TextRange line, const AsciiUnits& text);
// One alignment per non-empty piece of a separator row.
std::vector<ColumnAlign> parseColumnAligns(TextRange line, const TextClusters& text);
// The same into aligns (cleared first), so that a pass reading many tables
// keeps one list's storage.
void parseColumnAligns(TextRange line, const TextClusters& text, std::vector<ColumnAlign>& aligns);
// Whether a line of ASCII without a carriage return is a separator row (as
// isSeparatorRow), with its alignments into aligns when it is (as
// parseColumnAligns; unspecified when it is not), in one read.
bool parseSeparatorRow(TextRange line, const AsciiUnits& text, std::vector<ColumnAlign>& aligns);
// The text after ">" and one space behind it; the whole line without ">".
TextRange blockquoteBody(TextRange line, const TextClusters& text);
// The same for a line of ASCII without a carriage return (LineFacts::ascii).
TextRange blockquoteBody(TextRange line, const AsciiUnits& text);
// "[-] ", "[ ] ", "[x] " or "[X] " at the start of a list item's content.
std::optional<TaskCheckboxMatch> parseTaskCheckbox(TextRange content, const TextClusters& text);
// A table row's cells, each with its column's alignment and the inline
// spans of its content.
std::vector<Span> tableRowCells(TextRange line, const std::vector<ColumnAlign>& aligns, const TextClusters& text,
                                const LinkReferences& linkRefs);
// The same for a line of ASCII without a carriage return (LineFacts::ascii):
// the cells are found by its code units; their contents are read through text.
std::vector<Span> tableRowCells(TextRange line, const std::vector<ColumnAlign>& aligns, const AsciiUnits& units,
                                const TextClusters& text, const LinkReferences& linkRefs);
// A table row span holding those cells.
Span buildTableRow(TextRange line, bool isHeader, const std::vector<ColumnAlign>& aligns, const TextClusters& text,
                   const LinkReferences& linkRefs);
// A line that starts with a checkbox after spaces and tabs: a plain span with
// the checkbox and the inline spans of the rest of the line.
std::optional<Span> parseStandaloneCheckbox(TextRange line, const TextClusters& text, const LinkReferences& linkRefs);

} // namespace MarkdownTokenizer
