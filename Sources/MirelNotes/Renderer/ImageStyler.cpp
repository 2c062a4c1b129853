#include "MirelNotes/Renderer/ImageStyler.h"

#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Notes/ImageSizeCache.h"
#include "MirelNotesCore/Rendering/ImageEmbedTarget.h"
#include "MirelNotes/Ui/SystemColors.h"

#include <cmath>

namespace ImageStyler {

namespace {

std::optional<ImageFile> resolveLink(const QString& target, const RenderPass& pass)
{
    return pass.images ? pass.images->resolveImageURL(target) : std::nullopt;
}

std::optional<ImageFile> resolveEmbed(const QString& name, const RenderPass& pass)
{
    return pass.images ? pass.images->resolveEmbed(name) : std::nullopt;
}

// A file the loader tried and could not decode (no picture, or one too large
// to decode) would be a blank line: its text shows instead, with the mark of
// a missing picture.
bool isUnreadable(const ImageFile& file, const RenderPass& pass)
{
    if (!pass.loader)
        return false;
    const std::shared_ptr<const LoadedImage> loaded = pass.loader->cached(file);
    return loaded && !loaded->isValid();
}

void markBroken(TextRange r, const RenderPass& pass)
{
    pass.add(r, pass.colored(SystemColors::tertiaryLabel()).set(AttributeKey::wikiImageBroken, true));
}

TextAttributes drawnImage(const ImageFile& file, const RenderPass& pass)
{
    return TextAttributes()
        .set(AttributeKey::font, pass.palette.baseFont())
        .set(AttributeKey::foreground, RenderPalette::clearColor())
        .set(AttributeKey::wikiImage, file.url);
}

void applyEmbedHeight(TextRange r, const ImageFile& file, std::optional<double> width, const RenderPass& pass)
{
    if (!pass.loader)
        return;
    const std::optional<QSizeF> natural = pass.loader->sizes().size(file);
    if (!natural)
        return;
    const std::optional<double> height = embedLineHeight(*natural, width, pass.availableWidth);
    if (!height)
        return;
    const ParagraphRange paragraph = paragraphRangeAt(pass.text, r.start);
    ParagraphStyle style;
    style.minimumLineHeight = *height;
    style.maximumLineHeight = *height;
    pass.add({paragraph.start, paragraph.end}, TextAttributes().set(AttributeKey::paragraphStyle, style));
}

void applyFoundEmbed(TextRange r, const ImageFile& file, std::optional<double> width, const RenderPass& pass)
{
    TextAttributes attrs = pass.isFocused(r) ? TextAttributes().set(AttributeKey::wikiImage, file.url)
                                             : drawnImage(file, pass);
    if (width)
        attrs.set(AttributeKey::wikiImageWidth, *width);
    pass.add(r, attrs);
    applyEmbedHeight(r, file, width, pass);
}

} // namespace

std::optional<double> embedLineHeight(QSizeF natural, std::optional<double> requestedWidth, double availableWidth)
{
    const double w0 = natural.width();
    const double h0 = natural.height();
    if (!(w0 > 0) || !(h0 > 0) || !std::isfinite(w0) || !std::isfinite(h0))
        return std::nullopt;
    const double shown = std::min(availableWidth, requestedWidth.value_or(w0));
    const double scale = std::min(shown / w0, 1.0);
    if (!(scale > 0))
        return std::nullopt;
    return std::ceil(h0 * scale);
}

void applyLink(const Span& span, const QString& target, const RenderPass& pass)
{
    const std::optional<TextRange> guarded = pass.guarded(span);
    if (!guarded)
        return;
    const TextRange r = *guarded;
    pass.store.removeAttribute(r, AttributeKey::wikiImageBroken);
    pass.add(r, pass.dimmed());
    const QStringView source = QStringView(pass.text).mid(r.start, r.length());
    const qsizetype open = source.indexOf(u'[');
    const qsizetype close = source.indexOf(u']');
    if (open < 0 || close < 0)
        return;
    const TextRange alt{r.start + open + 1, r.start + close};
    if (alt.length() >= 1)
        pass.add(alt, pass.colored(pass.palette.cLink()).set(AttributeKey::link, linkValue(target)));
    if (pass.isFocused(r))
        return;
    if (const std::optional<ImageFile> file = resolveLink(target, pass)) {
        if (isUnreadable(*file, pass)) {
            markBroken(r, pass);
            return;
        }
        // Drawn with room of its own, as an embed is: the lines below move
        // down instead of lying under the picture.
        pass.add(r, drawnImage(*file, pass));
        applyEmbedHeight(r, *file, std::nullopt, pass);
        return;
    }
    pass.add({r.start, r.start + open + 1}, pass.hidden());
    pass.add({r.start + close, r.end}, pass.hidden());
}

void applyWikilink(const Span& span, const QString& target, const RenderPass& pass)
{
    const std::optional<TextRange> guarded = pass.guarded(span);
    if (!guarded || guarded->length() < 5)
        return;
    const TextRange r = *guarded;
    pass.add(r, pass.colored(pass.palette.cLink()));
    pass.add({r.start + 3, r.end - 2}, pass.colored(pass.palette.cLink()));
    pass.store.removeAttribute(r, AttributeKey::wikiImageBroken);
    const ImageEmbedTarget embed = ImageEmbedTarget::parse(target);
    const std::optional<ImageFile> file = resolveEmbed(embed.name, pass);
    if (file && !isUnreadable(*file, pass)) {
        applyFoundEmbed(r, *file, embed.width, pass);
        return;
    }
    if (!pass.isFocused(r))
        markBroken(r, pass);
}

} // namespace ImageStyler
