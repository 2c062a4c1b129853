#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

// The front-matter block: monospaced and dimmed, with keys in the heading
// colour, values coloured by their kind and the delimiter lines hidden unless
// the caret's paragraph touches the block. Only coloured, never parsed.
namespace FrontMatterStyler {

void applyYAMLBlock(const Span& span, const RenderPass& pass);

// The colour of a value by its kind: quoted, flow list, boolean, null,
// number (integer, C-locale float) or date, else a plain string.
PaletteColor yamlValueColor(const QString& value, const RenderPalette& palette);

enum class LineClass { delimiter, listItem, comment, keyValue, other };
// The class of a line, decided on the line trimmed of white space.
LineClass classifyLine(QStringView trimmedLine);

} // namespace FrontMatterStyler
