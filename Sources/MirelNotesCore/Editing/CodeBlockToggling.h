#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

// The code-block command: it wraps the caret's line or the selected lines in
// fences, removes the fences of the block around the caret, or gives the
// lines selected inside a block a block of their own. Lines are line ranges
// (see CodeFences); only a line feed of its own counts as a line's trailing
// break, which is taken off and put back after the block.
namespace CodeBlockToggling {

// With a caret: unfence the closed block around it, or make its line a block
// (an empty line becomes an empty block) with the caret on the line inside.
// With a selection: split when its lines lie between the fences of a block,
// otherwise wrap its lines and select the new block. The caret or selection
// is placed also when the view refuses the change, but for the unfence.
EditStep toggleCodeBlock(const QString& text, TextSelection selection);

// The block (as enclosingCodeFence gives it) replaced by its content, which
// is selected without its last line feed; placed only when applied.
EditStep unfenceAndSelect(const QString& text, const TextRange& block);

// The block rewritten as up to three blocks, for the content before the
// selected lines (when there is any, a blank line too), the selected lines
// and the content after them (likewise), each opened by the block's trimmed
// opening line and separated by blank lines; the caret at the end of the
// last closing fence.
EditStep splitFence(const QString& text, const TextRange& fenceRange, const TextRange& selectedLines);

} // namespace CodeBlockToggling
