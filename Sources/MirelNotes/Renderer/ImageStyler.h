#pragma once

#include "MirelNotes/Renderer/RenderPass.h"

#include <QSizeF>

#include <optional>

// Markdown images and image embeds. A found image turns its source invisible
// and carries the file's URL, from which the views draw the picture; an image
// not found shows its alt text as a link, an embed not found the broken mark.
namespace ImageStyler {

// "![alt](target)": dim, the alt text a link; away from the caret's
// paragraph the whole source turns clear over a found file, and its paragraph
// takes the image's displayed height once the views have measured it (as an
// embed's does), else everything but the alt text hides.
void applyLink(const Span& span, const QString& target, const RenderPass& pass);

// "![[name|width]]": in the link colour; a found file's source turns clear
// away from the caret, and its paragraph takes the image's displayed height
// once the views have measured it; a missing one is marked broken.
void applyWikilink(const Span& span, const QString& target, const RenderPass& pass);

// The line height an embed reserves: the natural height scaled to the
// narrower of the column and the requested width (never scaled up), rounded
// up to a whole point. None for a size that is not positive.
std::optional<double> embedLineHeight(QSizeF natural, std::optional<double> requestedWidth, double availableWidth);

} // namespace ImageStyler
