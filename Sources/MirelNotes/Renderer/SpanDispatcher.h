#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// Hands each span of a pass to its styler. Both entry points only add
// attributes over the base set the pass has just written, so restyling a
// region twice gives the same result.
namespace SpanDispatcher {

// The rendered view: markers hide away from the caret and show, dimmed, near it.
void apply(const Span& span, const RenderPass& pass);

// Raw mode: every character stays visible in the base font; constructs are
// only coloured, children over their parents.
void applyRaw(const Span& span, const RenderPass& pass);

} // namespace SpanDispatcher
