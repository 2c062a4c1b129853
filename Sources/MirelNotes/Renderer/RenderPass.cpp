/*
 * Sorts notes into size tiers by line count and gives the stylers their range tests and common
 * attribute sets, which reach the store only when a caller passes them to add.
 */
#include "MirelNotes/Renderer/RenderPass.h"

#include <algorithm>

RenderTier renderTierForLineCount(qsizetype lineCount)
{
    if (lineCount < 3000)
        return RenderTier::full;
    if (lineCount < 6000)
        return RenderTier::noTableOverlay;
    return RenderTier::codeColourOff;
}

qsizetype renderLineCount(QStringView text)
{
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Text "a\nb\r\nc" therefore counts as 2 lines, and empty text as 1.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            ++lines;
    }
    return lines;
}

std::optional<TextRange> RenderPass::guarded(const Span& span) const
{
    const TextRange range = span.range;
    if (range.start < 0 || range.length() < 1 || range.end > len)
        return std::nullopt;
    return range;
}

bool RenderPass::isFocused(TextRange range) const
{
    // Ranges that only touch are not focused: for 0 to 5 and 5 to 9 the overlap is 0.
    return std::min(range.end, focusedPara.end) - std::max(range.start, focusedPara.start) > 0;
}

TextAttributes RenderPass::hidden() const
{
    return TextAttributes()
        .set(AttributeKey::font, RenderPalette::microFont())
        .set(AttributeKey::foreground, RenderPalette::clearColor());
}

TextAttributes RenderPass::dimmed() const
{
    return colored(palette.cDim());
}

TextAttributes RenderPass::colored(const PaletteColor& color) const
{
    return TextAttributes().set(AttributeKey::foreground, color);
}

QUrl linkValue(const QString& address)
{
    // Strict mode turns a malformed address into the null link instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !address.isEmpty() ? url : QUrl();
}
