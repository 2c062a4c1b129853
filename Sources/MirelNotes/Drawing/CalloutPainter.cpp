/*
 * Turns the visible callout background runs into draw items: a rounded band and a narrow bar for
 * each run with an extent, and a tinted icon for runs that name a type. Both paint functions walk
 * the same runs and read the type through the same helper, so band, bar and icon agree on which
 * callout they belong to. Nothing is kept between calls; the icon is the one thing rendered here,
 * into an image, and the rest is queued in the draw list under separate background and icon
 * passes.
 */
#include "CalloutPainter.h"

#include "MirelNotes/Renderer/CalloutStyler.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QString CalloutPainter::typeOf(const StyleStore::Run& run)
{
    // A run without a value, or with a value that is not a string, gives an empty type, which the
    // paint functions treat as a callout without a type.
    const QString* type = run.value ? std::get_if<QString>(&*run.value) : nullptr;
    return type ? *type : QString();
}

void CalloutPainter::paintBackgrounds(const PaintContext& context, DrawList& shapes)
{
    const DecorationLook& look = context.look;
    const QColor plain = look.plainCalloutColor.isValid() ? look.plainCalloutColor : context.settings.gutterAccent;
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::calloutBg)) {
        const QString type = typeOf(run);
        const QColor color = type.isEmpty() ? plain : QtStyleConversion::toQColor(CalloutStyler::calloutColor(type));
        // The room, not the glyphs: an image line in a callout is as tall as its image.
        const std::optional<std::pair<double, double>> extent = context.geometry.roomExtent(run.range);
        if (!extent)
            continue;
        const double y = extent->first;
        const double h = extent->second - extent->first;
        QPainterPath box;
        box.addRoundedRect(QRectF(context.inset.width(), y, context.blockWidth(), h), look.calloutBandRadius,
                           look.calloutBandRadius);
        // withAlpha replaces the colour's own alpha, so a translucent accent still ends up at
        // exactly the look's alpha.
        const double fillAlpha = type.isEmpty() ? look.plainCalloutAlpha : look.typedCalloutAlpha;
        shapes.add(DrawItem::fill(DrawPass::calloutBackgrounds, box, withAlpha(color, fillAlpha)));
        QPainterPath bar;
        // The bar reuses the band's y and h, so the two keep the same height however many lines
        // the callout covers.
        bar.addRoundedRect(QRectF(context.inset.width() + look.calloutBarLeft, y, 3, h), look.calloutBarRadius,
                           look.calloutBarRadius);
        shapes.add(DrawItem::fill(DrawPass::calloutBackgrounds, bar, withAlpha(color, look.calloutBarAlpha)));
    }
}

// Destination-in keeps the colour only where the symbol's image has alpha;
// the symbol is drawn into an image of its own first, so that the clear parts
// of that image clear the colour too.
QImage CalloutPainter::tintedSymbol(const QString& name, const QColor& color, qreal devicePixelRatio, double side)
{
    if (!SymbolIcons::contains(name) || side <= 0)
        return {};
    // Rounded up so that a fractional size is not cut off: side 15 at ratio 1.5 is 22.5, giving 23
    // pixels. The lower bound of 1 keeps the image from being empty.
    const int pixels = std::max(1, qCeil(side * devicePixelRatio));
    QImage symbol(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    symbol.setDevicePixelRatio(devicePixelRatio);
    symbol.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is read as a source below.
        QPainter painter(&symbol);
        painter.setRenderHint(QPainter::Antialiasing, true);
        SymbolIcons::paint(painter, name, QRectF(0, 0, side, side), Qt::black);
    }
    QImage tinted(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(devicePixelRatio);
    // The colour goes in fully opaque, so the result's alpha comes from the symbol alone.
    tinted.fill(withAlpha(color, 1.0));
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QRectF(0, 0, side, side), symbol);
    return tinted;
}

void CalloutPainter::paintIcons(const PaintContext& context, DrawList& shapes)
{
    const DecorationLook& look = context.look;
    const double side = look.calloutIconSide;
    for (const StyleStore::Run& run : context.visibleRuns(AttributeKey::calloutBg)) {
        const QString type = typeOf(run);
        if (type.isEmpty() || run.range.length() <= 0 || run.range.start >= context.geometry.length())
            continue;
        // An empty range at the run's start asks for the first line only; the check above ensures
        // that the start lies inside the text.
        const std::vector<TextGeometry::Line> first = context.geometry.lines({run.range.start, run.range.start});
        const double top = first.empty() ? -1 : first.front().rect.top();
        const double height = first.empty() ? 14 : first.front().rect.height();
        if (top < 0)
            continue;
        const QImage icon = tintedSymbol(CalloutStyler::calloutIconName(type),
                                         QtStyleConversion::toQColor(CalloutStyler::calloutColor(type)),
                                         context.devicePixelRatio, side);
        if (icon.isNull())
            continue;
        const double centring = look.calloutIconCentred ? (height - side) / 2 : 0;
        const QRectF target(context.inset.width() + look.calloutIconLeft, top + centring + look.calloutIconDrop, side,
                            side);
        shapes.add(DrawItem::picture(DrawPass::calloutIcons, icon, target));
    }
}
