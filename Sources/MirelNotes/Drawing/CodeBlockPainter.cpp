/*
 * Queues the bands behind code blocks and the language labels in their header lines. headers()
 * decides which fence lines count as headers and blockWidth() how wide a block is; both paint
 * functions use the two, so a label lines up with the right edge of its band. Whether the look
 * follows the settings changes three things: the width limit, whether the header setting is
 * obeyed, and whether header bands are painted at all.
 */
#include "CodeBlockPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>

double CodeBlockPainter::codeWidth(double blockWidth, double charWidth, qint64 maxCharacters)
{
    // Zero or a negative count means no limit. Otherwise 80 characters of width 8 give 640, cut to
    // 600 in a block 600 wide.
    if (maxCharacters <= 0)
        return blockWidth;
    return std::min(blockWidth, charWidth * double(maxCharacters));
}

QFont CodeBlockPainter::labelFont(bool fixedPitch)
{
    QFont font = fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPixelSize(labelPixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QString CodeBlockPainter::languageOf(const StyleStore::Run& run)
{
    const QString* language = run.value ? std::get_if<QString>(&*run.value) : nullptr;
    return language ? *language : QString();
}

// The fence lines that name a language, with the room of their lines: a
// header line is taller than its glyphs, and its band fills all of it.
std::vector<std::pair<QString, std::pair<double, double>>> CodeBlockPainter::headers(const PaintContext& context)
{
    std::vector<std::pair<QString, std::pair<double, double>>> found;
    // An empty result drops the header bands and the labels together, as both read this list. A
    // look that does not follow the settings keeps its labels whatever the setting says.
    if (context.look.codeBlockFollowsSettings && !context.settings.codeBlockShowLangHeader)
        return found;
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::codeBlockLang)) {
        const QString language = languageOf(run);
        if (language.isEmpty())
            continue;
        if (const std::optional<std::pair<double, double>> extent = context.geometry.roomExtent(run.range))
            found.emplace_back(language, *extent);
    }
    return found;
}

double CodeBlockPainter::blockWidth(const PaintContext& context)
{
    if (!context.look.codeBlockFollowsSettings)
        return context.blockWidth();
    return codeWidth(context.blockWidth(), context.settings.codeCharWidth, context.settings.codeBlockMaxWidth);
}

void CodeBlockPainter::paintBackgrounds(const PaintContext& context, DrawList& shapes)
{
    const DecorationLook& look = context.look;
    const double width = blockWidth(context);
    const auto band = [&](std::pair<double, double> extent) {
        QPainterPath path;
        path.addRoundedRect(QRectF(context.inset.width(), extent.first, width, extent.second - extent.first),
                            look.codeBlockRadius, look.codeBlockRadius);
        return path;
    };
    QColor background = context.settings.cFenceCodeBg;
    // Multiplied, so the theme's own translucency counts: 0.8 with a look alpha of 0.5 gives 0.4.
    // The header tint below has its alpha replaced instead.
    background.setAlphaF(float(background.alphaF() * look.codeBlockAlpha));
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::codeBlockBg)) {
        if (const std::optional<std::pair<double, double>> extent = context.geometry.roomExtent(run.range))
            shapes.add(DrawItem::fill(DrawPass::codeBlockBackgrounds, band(*extent), background));
    }
    if (!look.codeBlockFollowsSettings)
        return; // the language shows as a label only
    QColor header = context.settings.dim;
    header.setAlphaF(float(headerAlpha));
    for (const auto& [language, extent] : headers(context)) {
        // A header takes two layers over the same room, the block's background first and the dim
        // tint after it.
        shapes.add(DrawItem::fill(DrawPass::codeBlockBackgrounds, band(extent), background));
        shapes.add(DrawItem::fill(DrawPass::codeBlockBackgrounds, band(extent), header));
    }
}

void CodeBlockPainter::paintLanguageLabels(const PaintContext& context, DrawList& shapes)
{
    const DecorationLook& look = context.look;
    const double width = blockWidth(context);
    const QFont font = labelFont(look.languageLabelFixedPitch);
    const QColor color = look.languageLabelColor.isValid() ? look.languageLabelColor : context.settings.cFenceCode;
    const QFontMetricsF metrics(font);
    for (const auto& [language, extent] : headers(context)) {
        const QSizeF size(metrics.horizontalAdvance(language), metrics.height());
        // Centred, a label 14 high in a room from 100 to 130 starts at 108. Otherwise it sits a
        // fixed drop below the room's top, however tall the line is.
        const double top = look.languageLabelCentred ? extent.first + (extent.second - extent.first - size.height()) / 2
                                                     : extent.first + look.languageLabelDrop;
        // Aligned right: the measured text width is taken off, so a longer name grows to the left
        // and the gap to the band's edge stays labelInset.
        const QPointF topLeft(context.inset.width() + width - size.width() - labelInset, top);
        // The text position is its baseline, hence the ascent added to the top; the rectangle
        // keeps the unshifted corner and covers the whole label.
        shapes.add(DrawItem::label(DrawPass::languageLabels, language, font, color,
                                   topLeft + QPointF(0, metrics.ascent()), QRectF(topLeft, size)));
    }
}
