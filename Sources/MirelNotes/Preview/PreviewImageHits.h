#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// Where the last image pass drew an image, and the characters of its embed.
struct PreviewImageRect {
    QRectF rect;
    TextRange charRange;
};

// The pointer's questions about the images of the last pass. An entry is
// valid while its range still fits the text (the text may have changed since
// the pass); invalid entries are passed over everywhere.
namespace PreviewImageHits {

// The image URL of the embed at a character, none when it carries none.
using ImageAt = std::function<std::optional<QUrl>(qsizetype location)>;

bool isValid(const PreviewImageRect& entry, qsizetype textLength);

// The first valid entry, in drawing order, whose rectangle holds the point
// and whose embed still names an image.
std::optional<QUrl> hit(const std::vector<PreviewImageRect>& rects, QPointF point, qsizetype textLength,
                        const ImageAt& imageAt);

// The images to open on a click of `clicked`: every distinct URL of the last
// pass in drawing order, and where `clicked` stands among them (0 when it is
// not there). An empty list becomes `clicked` alone.
struct Opening {
    QList<QUrl> urls;
    int index = 0;
};
Opening opening(const std::vector<PreviewImageRect>& rects, const QUrl& clicked, qsizetype textLength,
                const ImageAt& imageAt);

} // namespace PreviewImageHits
