#include "ChromeShadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box-blur pass over the alpha of every row (or column) of the image.
void boxBlurAlpha(QImage& image, int radius, bool horizontal)
{
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    std::vector<int> alpha(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? line : i))[horizontal ? i : line];
        };
        for (int i = 0; i < length; ++i)
            alpha[std::size_t(i)] = qAlpha(pixel(i));
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? alpha[std::size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(0, 0, 0, sum / (2 * radius + 1));
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? alpha[std::size_t(in)] : 0) - (out >= 0 ? alpha[std::size_t(out)] : 0);
        }
    }
}

} // namespace

namespace ChromeShadow {

void paint(QPainter& painter, const QPainterPath& shape, QPointF offset, double radius, double opacity)
{
    if (!(opacity > 0) || shape.isEmpty())
        return;
    const int margin = int(std::ceil(radius)) + 1;
    const QRect bounds = shape.boundingRect().translated(offset).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.translate(offset - QPointF(bounds.topLeft()));
        shadow.fillPath(shape, QColor::fromRgbF(0, 0, 0, float(std::clamp(opacity, 0.0, 1.0))));
    }
    // Three box passes approach a Gaussian.
    const int box = std::max(1, int(std::lround(radius / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(image, box, true);
        boxBlurAlpha(image, box, false);
    }
    painter.drawImage(bounds.topLeft(), image);
}

void clear(QPainter& painter, const QRect& area)
{
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(mode);
}

} // namespace ChromeShadow
