#pragma once

#include "MirelNotesCore/Markdown/LinkReferences.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct DocumentStructure;

// The entry points of the Markdown tokenizer and its block pass. Each entry
// builds one cluster table for its text and returns the top-level (block)
// spans in text order, with the inline spans of their content as children.
// Pure functions: any thread may call them at once.
namespace MarkdownTokenizer {

// A half-open range of line numbers, counted from 0.
struct LineRange {
    qsizetype lower = 0;
    qsizetype upper = 0;
};

// The spans of the whole text.
std::vector<Span> tokenize(const QString& text);

// The spans of the blocks that begin before the character (grapheme cluster)
// at maxCharOffset; a block that begins before it is completed. A leading
// front-matter block is always kept.
std::vector<Span> tokenize(const QString& text, qsizetype maxCharOffset);

// The spans of the blocks that begin in lineRange, its start widened to the
// first line of a region of structure that holds it. structure should be the
// scan of text; one from another or an older text still yields spans inside
// text, only not the right ones.
std::vector<Span> tokenize(const QString& text, LineRange lineRange, const DocumentStructure& structure);

// The cells of a table row tokenized before, for the row on `line` under these
// column alignments: exactly the cells tokenizing the row would give, or none.
// A splice hands in the rows of the tables it replaces, so an edit of one row
// of a wide table does not tokenize every other row again.
using EarlierRowCells =
    std::function<std::optional<std::vector<Span>>(TextRange line, const std::vector<ColumnAlign>& aligns)>;

// The block pass over slice: no block begins at or after cutoff. Front matter
// is recognised only when slice begins the text. The cells of each table row
// are asked of earlierRows first, when given.
std::vector<Span> tokenizeBlocks(TextRange slice, const TextClusters& text, const LinkReferences& linkRefs,
                                 std::optional<qsizetype> cutoff, const EarlierRowCells& earlierRows = {});

} // namespace MarkdownTokenizer
