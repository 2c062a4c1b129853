#include "MirelNotes/Preview/PreviewImageHits.h"

#include <algorithm>

namespace PreviewImageHits {

bool isValid(const PreviewImageRect& entry, qsizetype textLength)
{
    return entry.charRange.start >= 0 && entry.charRange.start <= entry.charRange.end
        && entry.charRange.end <= textLength;
}

std::optional<QUrl> hit(const std::vector<PreviewImageRect>& rects, QPointF point, qsizetype textLength,
                        const ImageAt& imageAt)
{
    for (const PreviewImageRect& entry : rects) {
        if (!isValid(entry, textLength) || !entry.rect.contains(point))
            continue;
        if (std::optional<QUrl> url = imageAt(entry.charRange.start))
            return url;
    }
    return std::nullopt;
}

Opening opening(const std::vector<PreviewImageRect>& rects, const QUrl& clicked, qsizetype textLength,
                const ImageAt& imageAt)
{
    Opening result;
    for (const PreviewImageRect& entry : rects) {
        if (!isValid(entry, textLength))
            continue;
        const std::optional<QUrl> url = imageAt(entry.charRange.start);
        if (url && !result.urls.contains(*url))
            result.urls.append(*url);
    }
    if (result.urls.isEmpty())
        result.urls.append(clicked);
    result.index = std::max<int>(int(result.urls.indexOf(clicked)), 0);
    return result;
}

} // namespace PreviewImageHits
