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

// The line height a code block is laid out with for a stored one. The
// setting keeps whatever number was typed; the layout gets the default for
// a value that is not finite or not positive, and a finite one limited to
// what a line can be drawn with (a huge value would overflow the layout's
// percentage, a tiny one would stack every line on the first).
inline constexpr double defaultCodeLineHeight = 1.1;
inline constexpr double minimumCodeLineHeight = 0.25;
inline constexpr double maximumCodeLineHeight = 10;
double usableLineHeight(double stored);

} // namespace CodeBlockStyler
