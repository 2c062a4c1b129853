#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// A callout ("> [!tip] Title"): a quote marked with its type for the view's
// tinted box and icon, its ">" and type markers hidden away from the caret and
// its title in the type's colour.
namespace CalloutStyler {

// Styles the callout, then its children. The title is found again in the text.
void applyCallout(const Span& span, const QString& calloutType, const RenderPass& pass);

// The colour and the symbol name ("lightbulb.fill", …) of a type, looked up by
// the whole name lower-cased (full case mapping, nothing trimmed); any other
// name, the empty one included, is a note.
PaletteColor calloutColor(const QString& type);
QString calloutIconName(const QString& type);

} // namespace CalloutStyler
