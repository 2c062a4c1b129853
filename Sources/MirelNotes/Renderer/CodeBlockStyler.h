#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// A fenced code block: the code lines in the code font on the code-block
// background mark, laid out by the code-block settings and coloured by the
// highlighter; the fence lines invisible (the opening one may carry the
// language header) unless the caret's paragraph lies in the block.
namespace CodeBlockStyler {

void applyCodeBlock(const Span& span, const std::optional<QString>& language, const RenderPass& pass);

// One line of a block: its text and, with its break, its full extent.
struct CodeLine {
    TextRange text;
    TextRange full;
};

// The lines of range, split at LF, CR and CR LF (one break).
std::vector<CodeLine> splitLines(TextRange range, const QString& text);

// The block's lines sorted into fence lines and code lines with the
// tokenizer's own fence tests, so fences indented by up to three spaces count.
// Lines before the opening fence and after the closing one are neither.
struct BlockLines {
    std::vector<TextRange> fences;
    std::vector<CodeLine> code;
};
BlockLines classify(TextRange range, const QString& text);

// The code paragraph style from the code-block settings.
ParagraphStyle codeParagraph(const RenderPass& pass);

} // namespace CodeBlockStyler
