#include "AppIconPainter.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace AppIconPainter {

namespace {

constexpr int iconSize = 512;
constexpr int shadowBlurPasses = 3;
constexpr int shadowBlurRadius = 9; // three box passes of this radius come close to a 26-px blur

QColor colour(const PaletteColor& value, double alpha = 1)
{
    return QColor::fromRgbF(float(value.r), float(value.g), float(value.b), float(alpha));
}

// A gradient across a rectangle along an angle (degrees, counter-clockwise from
// the x axis in the y-up drawing space), from edge to edge as the angle runs.
QLinearGradient angledGradient(const QRectF& rect, double degrees, const QColor& from, const QColor& to)
{
    const double radians = degrees * std::numbers::pi / 180;
    const QPointF direction(std::cos(radians), std::sin(radians));
    const double half = (std::abs(rect.width() * direction.x()) + std::abs(rect.height() * direction.y())) / 2;
    QLinearGradient gradient(rect.center() - half * direction, rect.center() + half * direction);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// The panel hanging from the top with both lower corners rounded by 130. The
// painter's y is flipped, and arcTo measures angles for y down: its angles are
// the negated y-up ones.
QPainterPath shadePath()
{
    QPainterPath path;
    path.moveTo(76, 476);
    path.lineTo(436, 476);
    path.lineTo(436, 276);
    path.arcTo(QRectF(306 - 130, 276 - 130, 260, 260), 0, 90);
    path.lineTo(206, 146);
    path.arcTo(QRectF(206 - 130, 276 - 130, 260, 260), 90, 90);
    path.closeSubpath();
    return path;
}

QPainterPath arrowPath()
{
    QPainterPath path;
    path.moveTo(236.56, 337.4);
    for (const QPointF point : {QPointF(275.44, 337.4), QPointF(275.44, 275.624), QPointF(328, 275.624),
                                QPointF(256, 218.6), QPointF(184, 275.624), QPointF(236.56, 275.624)})
        path.lineTo(point);
    path.closeSubpath();
    return path;
}

// The mean of each pixel's window of up to 2r + 1 pixels along one row or
// column, clipped at the ends. A running sum keeps the cost independent of the
// radius: the icon is drawn again at every group switch.
void blurLine(const QRgb* source, QRgb* target, int length, qsizetype step, int radius)
{
    int sum[4] = {0, 0, 0, 0};
    int count = 0;
    const auto take = [&](QRgb p, int sign) {
        sum[0] += sign * qRed(p), sum[1] += sign * qGreen(p), sum[2] += sign * qBlue(p), sum[3] += sign * qAlpha(p);
        count += sign;
    };
    for (int k = 0; k < std::min(length, radius + 1); ++k)
        take(source[k * step], 1);
    for (int i = 0; i < length; ++i) {
        target[i * step] = qRgba(sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count);
        if (i + radius + 1 < length)
            take(source[(i + radius + 1) * step], 1);
        if (i - radius >= 0)
            take(source[(i - radius) * step], -1);
    }
}

// A box blur of every channel of a premultiplied image: the rows, then the columns.
void boxBlur(QImage& image, int radius)
{
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (const bool rows : {true, false}) {
        const QImage source = image.copy();
        const auto* in = reinterpret_cast<const QRgb*>(source.constBits());
        auto* out = reinterpret_cast<QRgb*>(image.bits());
        const int lines = rows ? image.height() : image.width();
        for (int line = 0; line < lines; ++line) {
            const qsizetype start = rows ? line * stride : line;
            blurLine(in + start, out + start, rows ? image.width() : image.height(), rows ? 1 : stride, radius);
        }
    }
}

// The shade's shadow: black at 0.55, 10 below the shape, blurred; drawn in the y-up space.
QImage shadeShadow(const QPainterPath& shade)
{
    QImage shadow(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, iconSize);
    painter.scale(1, -1);
    painter.fillPath(shade.translated(0, -10), QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.end();
    for (int pass = 0; pass < shadowBlurPasses; ++pass)
        boxBlur(shadow, shadowBlurRadius);
    return shadow;
}

void drawBackground(QPainter& painter)
{
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, iconSize, iconSize), 89.6, 89.6);
    painter.fillPath(square, angledGradient(QRectF(0, 0, iconSize, iconSize), 100, QColor::fromRgbF(0.09f, 0.09f, 0.13f),
                                            QColor::fromRgbF(0.14f, 0.15f, 0.20f)));
}

void drawShade(QPainter& painter, const PaletteColor& normal, const PaletteColor& hover)
{
    const QPainterPath shade = shadePath();
    painter.save();
    painter.resetTransform();
    painter.drawImage(0, 0, shadeShadow(shade));
    painter.restore();
    const QColor from = QColor::fromRgbF(float(0.95 * normal.r), float(0.85 * normal.g), float(0.6 * normal.b));
    painter.fillPath(shade, angledGradient(shade.boundingRect(), 80, from, colour(hover)));
    const QRectF gloss(84, 412, 344, 52);
    painter.fillRect(gloss, angledGradient(gloss, 90, QColor::fromRgbF(1, 1, 1, 0.28f), QColor::fromRgbF(1, 1, 1, 0)));
    painter.fillPath(arrowPath(),
                     QColor::fromRgbF(float(0.3 * normal.r), float(0.15 * normal.g), float(0.05 * normal.b), 0.62f));
}

} // namespace

QImage makeDevFallbackAppIcon(const PaletteColor& normal, const PaletteColor& hover)
{
    QImage icon(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, iconSize); // the artwork is measured from the lower left, y up
    painter.scale(1, -1);
    drawBackground(painter);
    drawShade(painter, normal, hover);
    return icon;
}

QImage withBadge(const QImage& base, const PaletteColor& accent)
{
    QImage icon = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double w = icon.width();
    const double h = icon.height();
    const double diameter = 0.22 * w;
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour(accent));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.85f), 0.04 * w));
    // 22 % of the height from the bottom is 78 % from the top.
    painter.drawEllipse(QPointF(0.78 * w, 0.78 * h), diameter / 2, diameter / 2);
    return icon;
}

QImage loadBase(const QString& resource)
{
    QImageReader reader(resource);
    reader.setAllocationLimit(allocationLimitMB);
    return reader.read();
}

QImage makeAppIcon(const Inputs& inputs)
{
    QImage base = loadBase(inputs.resource);
    if (base.isNull())
        base = makeDevFallbackAppIcon(inputs.shadeNormal, inputs.shadeHover);
    if (inputs.activeGroup == 0)
        return base;
    return withBadge(base, inputs.accent);
}

} // namespace AppIconPainter
