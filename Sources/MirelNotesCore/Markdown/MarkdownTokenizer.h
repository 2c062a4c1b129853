#pragma once

#include "MirelNotesCore/Markdown/LineRecognisers.h"
#include "MirelNotesCore/Markdown/LinkReferences.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <vector>

// Turns Markdown text into spans. Pure functions of their arguments: any
// thread may call them at once.
namespace MarkdownTokenizer {

// The inline spans of slice (a range of text on cluster boundaries), in text
// order, never overlapping: escapes, code, wiki embeds and links, images,
// links, task checkboxes, autolinks, emphasis, strikethrough, highlights, web
// and e-mail addresses and emoji shortcodes. Ranges are positions of text.
// Runs in O(n log n) in the slice's length with bounded stack depth, so a
// pasted megabyte line restyles without a freeze.
std::vector<Span> tokenizeInline(TextRange slice, const TextClusters& text, const LinkReferences& linkRefs);

} // namespace MarkdownTokenizer
