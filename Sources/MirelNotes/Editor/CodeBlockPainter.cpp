/*
 * Turns code block runs into draw items: background bands in one pass, language labels in another.
 * Both take their width from codeWidth and their header lines from headers, so a label lines up
 * with the band behind it. Runs come from the visible part of the text, and their vertical extent
 * from the geometry.
 */
#include "CodeBlockPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>

double CodeBlockPainter::codeWidth(double blockWidth, double charWidth, qint64 maxCharacters)
{
    // Zero or less means no limit. Otherwise 80 characters of 8 px give 640, or the block width if
    // that is smaller.
    if (maxCharacters <= 0)
        return blockWidth;
    return std::min(blockWidth, charWidth * double(maxCharacters));
}

QFont CodeBlockPainter::labelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(labelPixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QString CodeBlockPainter::languageOf(const StyleStore::Run& run)
{
    // The value may be absent or hold another type; both give an empty name, which headers skips.
    const QString* language = run.value ? std::get_if<QString>(&*run.value) : nullptr;
    return language ? *language : QString();
}

// The fence lines that name a language, with their vertical extent.
std::vector<std::pair<QString, std::pair<double, double>>> CodeBlockPainter::headers(const PaintContext& context)
{
    std::vector<std::pair<QString, std::pair<double, double>>> found;
    // With the setting off the list is empty, which drops the header bands and the labels
    // together; the blocks' own backgrounds still appear.
    if (!context.settings.codeBlockShowLangHeader)
        return found;
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::codeBlockLang)) {
        const QString language = languageOf(run);
        if (language.isEmpty())
            continue;
        // A run the geometry gives no extent for has no place to be drawn.
        if (const std::optional<std::pair<double, double>> extent = context.geometry.verticalExtent(run.range))
            found.emplace_back(language, *extent);
    }
    return found;
}

void CodeBlockPainter::paintBackgrounds(const PaintContext& context, DrawList& shapes)
{
    const DrawingSettings& settings = context.settings;
    const double width = codeWidth(context.blockWidth(), settings.codeCharWidth, settings.codeBlockMaxWidth);
    // Each band spans the whole code width from the left inset, however short its text is.
    const auto band = [&](std::pair<double, double> extent) {
        QPainterPath path;
        path.addRect(QRectF(context.inset.width(), extent.first, width, extent.second - extent.first));
        return path;
    };
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::codeBlockBg)) {
        if (const std::optional<std::pair<double, double>> extent = context.geometry.verticalExtent(run.range))
            shapes.add(DrawItem::fill(DrawPass::codeBlockBackgrounds, band(*extent), settings.cFenceCodeBg));
    }
    QColor header = settings.dim;
    header.setAlphaF(float(headerAlpha));
    // The code background goes under the tint, so a header line has its base colour even where no
    // codeBlockBg run covers it. Swapping the two would hide the tint.
    for (const auto& [language, extent] : headers(context)) {
        shapes.add(DrawItem::fill(DrawPass::codeBlockBackgrounds, band(extent), settings.cFenceCodeBg));
        shapes.add(DrawItem::fill(DrawPass::codeBlockBackgrounds, band(extent), header));
    }
}

void CodeBlockPainter::paintLanguageLabels(const PaintContext& context, DrawList& shapes)
{
    const DrawingSettings& settings = context.settings;
    const double width = codeWidth(context.blockWidth(), settings.codeCharWidth, settings.codeBlockMaxWidth);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    for (const auto& [language, extent] : headers(context)) {
        const QSizeF size(metrics.horizontalAdvance(language), metrics.height());
        // Right-aligned, labelInset in from the band's right edge, and centred in height: a 14 px
        // label in a band from 100 to 120 starts at 103.
        const QPointF topLeft(context.inset.width() + width - size.width() - labelInset,
                              extent.first + (extent.second - extent.first - size.height()) / 2);
        // The text is placed by its baseline, hence the added ascent, while the rectangle keeps
        // the true top left.
        shapes.add(DrawItem::label(DrawPass::languageLabels, language, font, settings.cFenceCode,
                                   topLeft + QPointF(0, metrics.ascent()), QRectF(topLeft, size)));
    }
}
