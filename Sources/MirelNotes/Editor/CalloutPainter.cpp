/*
 * Draws the decoration of callouts into a DrawList: a faint rounded box with a stronger bar at its
 * left edge, and an icon beside the first line. Both paint methods walk the visible calloutBg runs
 * and read the type name from the run's value, which then picks colour and icon. They add to
 * separate draw passes and share no state, so neither depends on the other having run.
 */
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
    // The value is optional and can hold other types than a string; get_if returns null for those,
    // so they give an empty type just as a missing value does.
    const QString* type = run.value ? std::get_if<QString>(&*run.value) : nullptr;
    return type ? *type : QString();
}

void CalloutPainter::paintBackgrounds(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::calloutBg)) {
        const QString type = typeOf(run);
        // A run without a type name still gets its box and bar, in the gutter accent; paintIcons
        // skips such a run.
        const QColor color =
            type.isEmpty() ? context.settings.gutterAccent : QtStyleConversion::toQColor(CalloutStyler::calloutColor(type));
        const std::optional<std::pair<double, double>> extent = context.geometry.verticalExtent(run.range);
        if (!extent)
            continue;
        const double y = extent->first;
        // The extent is a top and a bottom, not a height: 40 and 100 give a box 60 high from y 40.
        const double h = extent->second - extent->first;
        QPainterPath box;
        box.addRoundedRect(QRectF(context.inset.width(), y, context.blockWidth(), h), 4, 4);
        shapes.add(DrawItem::fill(DrawPass::calloutBackgrounds, box, withAlpha(color, 0.08)));
        QPainterPath bar;
        bar.addRoundedRect(QRectF(context.inset.width(), y, 3, h), 1.5, 1.5);
        shapes.add(DrawItem::fill(DrawPass::calloutBackgrounds, bar, withAlpha(color, 0.8)));
    }
}

QImage CalloutPainter::tintedSymbol(const QString& name, const QColor& color, qreal devicePixelRatio)
{
    if (!SymbolIcons::contains(name))
        return {};
    // Rounded up so that a fractional pixel ratio does not cut the symbol's edge. Once the ratio
    // is set on the image, the painter below works in logical units, hence the plain iconSide
    // rectangle.
    const int side = qCeil(iconSide * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(withAlpha(color, 1.0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // DestinationIn keeps the colour already filled in and multiplies it by the alpha of what is
    // drawn, so the symbol acts as a stencil and its black never shows. The fill has to come
    // first.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    SymbolIcons::paint(painter, name, QRectF(0, 0, iconSide, iconSide), Qt::black);
    return image;
}

void CalloutPainter::paintIcons(const PaintContext& context, DrawList& shapes)
{
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::calloutBg)) {
        const QString type = typeOf(run);
        if (type.isEmpty() || run.range.length() <= 0 || run.range.start >= context.geometry.length())
            continue;
        // An empty range at the run's start asks for the first line alone, so the icon stays there
        // when the callout spans several lines. No line gives a top of -1, which is skipped below.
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
