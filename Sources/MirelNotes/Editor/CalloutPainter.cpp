#include "CalloutPainter.h"

#include "MirelNotes/Renderer/CalloutStyler.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Shell/SymbolIcons.h"

#include <QPainter>
#include <QtMath>

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QString CalloutPainter::typeOf(const StyleStore::Run& run)
{
    const QString* type = run.value ? std::get_if<QString>(&*run.value) : nullptr;
    return type ? *type : QString();
}

void CalloutPainter::paintBackgrounds(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::calloutBg)) {
        const QString type = typeOf(run);
        const QColor color =
            type.isEmpty() ? context.settings.gutterAccent : QtStyleConversion::toQColor(CalloutStyler::calloutColor(type));
        const std::optional<std::pair<double, double>> extent = context.geometry.verticalExtent(run.range);
        if (!extent)
            continue;
        const double y = extent->first;
        const double h = extent->second - extent->first;
        QPainterPath box;
        box.addRoundedRect(QRectF(context.inset.width(), y, context.blockWidth(), h), 4, 4);
        shapes.add(DrawItem::fill(DrawPass::calloutBackgrounds, box, withAlpha(color, 0.08)));
        QPainterPath bar;
        bar.addRoundedRect(QRectF(context.inset.width(), y, 3, h), 1.5, 1.5);
        shapes.add(DrawItem::fill(DrawPass::calloutBackgrounds, bar, withAlpha(color, 0.8)));
    }
}

// Destination-in keeps the colour only where the symbol's image has alpha;
// the symbol is drawn into an image of its own first, so that the clear parts
// of that image clear the colour too.
QImage CalloutPainter::tintedSymbol(const QString& name, const QColor& color, qreal devicePixelRatio)
{
    if (!SymbolIcons::contains(name))
        return {};
    const int side = qCeil(iconSide * devicePixelRatio);
    QImage symbol(side, side, QImage::Format_ARGB32_Premultiplied);
    symbol.setDevicePixelRatio(devicePixelRatio);
    symbol.fill(Qt::transparent);
    {
        QPainter painter(&symbol);
        painter.setRenderHint(QPainter::Antialiasing, true);
        SymbolIcons::paint(painter, name, QRectF(0, 0, iconSide, iconSide), Qt::black);
    }
    QImage tinted(side, side, QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(devicePixelRatio);
    tinted.fill(withAlpha(color, 1.0));
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QRectF(0, 0, iconSide, iconSide), symbol);
    return tinted;
}

void CalloutPainter::paintIcons(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::calloutBg)) {
        const QString type = typeOf(run);
        if (type.isEmpty() || run.range.length() <= 0 || run.range.start >= context.geometry.length())
            continue;
        const std::vector<TextGeometry::Line> first = context.geometry.lines({run.range.start, run.range.start});
        const double top = first.empty() ? -1 : first.front().rect.top();
        const double height = first.empty() ? 14 : first.front().rect.height();
        if (top < 0)
            continue;
        const QImage icon = tintedSymbol(CalloutStyler::calloutIconName(type),
                                         QtStyleConversion::toQColor(CalloutStyler::calloutColor(type)),
                                         context.devicePixelRatio);
        if (icon.isNull())
            continue;
        const QRectF target(context.inset.width() + 6, top + (height - iconSide) / 2 + 2, iconSide, iconSide);
        shapes.add(DrawItem::picture(DrawPass::calloutIcons, icon, target));
    }
}
