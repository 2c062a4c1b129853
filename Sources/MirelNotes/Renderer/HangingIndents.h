#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// The last step of a pass: a plain paragraph that starts with spaces or tabs
// moves right by their width, and a standalone checkbox line wraps under the
// text after its box. Paragraphs another styler already shaped are skipped, so
// this runs after every span of the pass.
namespace HangingIndents {

// Over the whole text, or over the paragraphs that meet within.
void applyHangingIndents(const RenderPass& pass, std::optional<TextRange> within = std::nullopt);

// The leading white space of a line in columns: a tab counts 4, a space 1.
struct LeadingColumns {
    qsizetype columns = 0;
    qsizetype restStart = 0; // the first other character
};
LeadingColumns leadingColumns(QStringView text, qsizetype start, qsizetype end);

} // namespace HangingIndents
