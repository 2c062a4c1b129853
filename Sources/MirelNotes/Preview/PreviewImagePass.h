#pragma once

#include "MirelNotes/Preview/PreviewImageHits.h"
#include "MirelNotes/Preview/PreviewPainter.h"

#include <QImage>
#include <QRectF>
#include <QUrl>

#include <optional>
#include <vector>

class ImageLoader;
class VisiblePartTextView;
class QPainter;

// The newer preview's images: each embed drawn at its display size once the
// view's loader has it (nothing until then: the loader decodes off the GUI
// thread and the view repaints when it arrives), the hover eye on the image
// under the pointer, a warning mark on broken embeds, and where each image
// went for the pointer. Only files the renderer's resolver still accepts are
// asked for.
class PreviewImagePass {
public:
    struct Outcome {
        std::vector<PreviewImageRect> rects; // in drawing order
        bool recordedNewSize = false;        // a natural size went into the size cache
    };

    PreviewImagePass(VisiblePartTextView& view, ImageLoader& loader);

    Outcome paint(QPainter& painter, const std::vector<PreviewPainter::Run>& images,
                  const std::vector<PreviewPainter::Run>& broken, const std::optional<QUrl>& hovered);

    // The hover eye: a dark disc with the "eye" symbol in white, centred on
    // the image; nothing on images too small for it.
    static void paintEye(QPainter& painter, const QRectF& image, qreal devicePixelRatio);
    // The symbol in colour, keeping only the symbol's shape: the colour fills
    // a square of side `side`, then the symbol is drawn over it as
    // destination-in. A null image for a symbol we do not have.
    static QImage tintedSymbol(const QString& name, double side, const QColor& color, qreal devicePixelRatio);

private:
    std::optional<PreviewImageRect> paintImage(QPainter& painter, const PreviewPainter::Run& run, bool& recorded);

    VisiblePartTextView& m_view;
    ImageLoader& m_loader;
};
