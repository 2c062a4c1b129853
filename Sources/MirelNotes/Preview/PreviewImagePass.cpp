#include "MirelNotes/Preview/PreviewImagePass.h"

#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Preview/PreviewDecorationStyle.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/ImageSizeCache.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QPainter>

#include <cmath>

namespace {
// Decodes are asked for the drawn width; the height follows the image.
constexpr int unboundedHeight = 1 << 20;
} // namespace

PreviewImagePass::PreviewImagePass(VisiblePartTextView& view, ImageLoader& loader)
    : m_view(view)
    , m_loader(loader)
{
}

PreviewImagePass::Outcome PreviewImagePass::paint(QPainter& painter, const std::vector<PreviewPainter::Run>& images,
                                                  const std::vector<PreviewPainter::Run>& broken,
                                                  const std::optional<QUrl>& hovered)
{
    Outcome outcome;
    for (const PreviewPainter::Run& run : images) {
        const std::optional<PreviewImageRect> drawn = paintImage(painter, run, outcome.recordedNewSize);
        if (!drawn)
            continue;
        outcome.rects.push_back(*drawn);
        if (hovered && std::get<QUrl>(run.value) == *hovered)
            paintEye(painter, drawn->rect, m_view.devicePixelRatioF());
    }
    QColor mark = QtStyleConversion::toQColor(palette(m_view.prefs().theme()).foreground);
    mark.setAlphaF(1);
    for (const PreviewPainter::Run& run : broken)
        SymbolIcons::paint(painter, QStringLiteral("exclamationmark.triangle"),
                           PreviewDecorationStyle::brokenMarkRect(run.rect), mark);
    return outcome;
}

std::optional<PreviewImageRect> PreviewImagePass::paintImage(QPainter& painter, const PreviewPainter::Run& run,
                                                             bool& recorded)
{
    const QUrl* url = std::get_if<QUrl>(&run.value);
    if (!url || !url->isLocalFile())
        return std::nullopt;
    const std::optional<ImageFile> file = m_view.renderer().resolveImageURL(url->toLocalFile());
    if (!file)
        return std::nullopt;
    const double inset = m_view.inset().x();
    const double width = m_view.viewport()->width();
    const double* requested = m_view.styles().value<double>(run.range.start, AttributeKey::wikiImageWidth);
    const double target = std::min(width - 2 * inset - 16, requested ? *requested : width);
    const int askedWidth = std::max(1, int(std::ceil(std::max(target, 1.0) * m_view.devicePixelRatioF())));
    const std::shared_ptr<const LoadedImage> loaded = m_loader.image(*file, QSize(askedWidth, unboundedHeight));
    if (!loaded || !loaded->isValid())
        return std::nullopt;
    const QRectF rect = PreviewDecorationStyle::imageRect(
        run.rect, loaded->naturalSize, requested ? std::optional<double>(*requested) : std::nullopt, inset, width);
    ImageSizeCache& sizes = m_loader.sizes();
    if (!sizes.size(*file)) {
        sizes.record(*file, loaded->naturalSize);
        recorded = true;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect, loaded->image);
    painter.restore();
    return PreviewImageRect{rect, run.range};
}

void PreviewImagePass::paintEye(QPainter& painter, const QRectF& image, qreal devicePixelRatio)
{
    const std::optional<double> diameter = PreviewDecorationStyle::eyeDiameter(image);
    if (!diameter)
        return;
    const QPointF centre = image.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.48f));
    painter.drawEllipse(centre, *diameter / 2, *diameter / 2);
    const double side = 0.4 * *diameter;
    const QImage eye = tintedSymbol(QStringLiteral("eye"), side, QColor::fromRgbF(1, 1, 1, 0.92f), devicePixelRatio);
    if (!eye.isNull())
        painter.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), eye);
    painter.restore();
}

QImage PreviewImagePass::tintedSymbol(const QString& name, double side, const QColor& color, qreal devicePixelRatio)
{
    if (!SymbolIcons::contains(name) || side <= 0)
        return {};
    const int pixels = std::max(1, int(std::ceil(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(color);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    SymbolIcons::paint(painter, name, QRectF(0, 0, side, side), Qt::black);
    return image;
}
