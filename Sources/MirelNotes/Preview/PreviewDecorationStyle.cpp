#include "MirelNotes/Preview/PreviewDecorationStyle.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <algorithm>
#include <cmath>

namespace PreviewDecorationStyle {

CheckboxMarks checkboxMarks()
{
    CheckboxMarks marks;
    marks.outlineInset = 1;
    marks.cornerRadius = 3;
    marks.borderWidth = 1;
    marks.markWidth = 1.5;
    marks.tick = {QPointF(3.5, 7.5), QPointF(6, 11.5), QPointF(12, 3.5)};
    marks.dashLength = 15 - 2 * 4;
    marks.dashThickness = 1.5;
    marks.dashRadius = 0;
    marks.solid = true;
    return marks;
}

DecorationLook look(const QColor& quote, const QColor& dim)
{
    DecorationLook preview;
    preview.calloutBandRadius = 0;
    preview.typedCalloutAlpha = 0.08;
    preview.plainCalloutAlpha = 0.06;
    preview.plainCalloutColor = quote;
    preview.calloutBarLeft = 2;
    preview.calloutBarRadius = 0;
    preview.calloutBarAlpha = 0.6;
    preview.calloutIconSide = 14;
    preview.calloutIconLeft = 8;
    preview.calloutIconDrop = 4;
    preview.calloutIconCentred = false;
    preview.codeBlockFollowsSettings = false;
    preview.codeBlockRadius = 4;
    preview.codeBlockAlpha = 0.5;
    preview.languageLabelFixedPitch = false;
    preview.languageLabelColor = dim;
    preview.languageLabelCentred = false;
    preview.languageLabelDrop = 4;
    preview.ruleInset = 8;
    preview.checkbox = checkboxMarks();
    return preview;
}

QColor checkboxAccent(std::optional<qint64> colorIndex, const QPalette& palette)
{
    if (!colorIndex)
        return palette.color(QPalette::Highlight);
    const auto& colors = AppPreferences::tabGroupColors();
    const qint64 index = std::clamp<qint64>(*colorIndex, 0, qint64(colors.size()) - 1);
    QColor accent = QtStyleConversion::toQColor(colors[size_t(index)].normal);
    accent.setAlphaF(1);
    return accent;
}

double emojiSize(double requested, const QRectF& segment)
{
    const double finite = std::isfinite(requested) ? requested : segment.height();
    return std::clamp(finite, 1.0, std::max(segment.height(), 1.0));
}

QRectF emojiRect(const QRectF& segment, double size)
{
    return QRectF(segment.left(), segment.top(), 1.2 * size, segment.height());
}

QRectF imageRect(const QRectF& run, QSizeF natural, std::optional<double> requestedWidth, double inset,
                 double boundsWidth)
{
    const double maxWidth = boundsWidth - 2 * inset - 16;
    const double requested = requestedWidth && std::isfinite(*requestedWidth) ? *requestedWidth : natural.width();
    const double target = std::min(maxWidth, requested);
    const double scale = std::clamp(target / std::max(natural.width(), 1.0), 0.0, 1.0);
    return QRectF(run.left(), run.top() + 2, natural.width() * scale, natural.height() * scale);
}

QRectF brokenMarkRect(const QRectF& run)
{
    return QRectF(run.left() + 2, run.top() + 2, 16, 16);
}

std::optional<double> eyeDiameter(const QRectF& image)
{
    const double size = std::min(0.38 * std::min(image.width(), image.height()), 44.0);
    if (size < 16)
        return std::nullopt;
    return size;
}

} // namespace PreviewDecorationStyle
