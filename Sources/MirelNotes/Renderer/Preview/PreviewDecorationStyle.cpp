/*
 * Turns the rectangle of a text run or segment into the rectangle, line, point or size of a
 * decoration, and picks its colours. Bands, bars, rules, callout icons and language labels are
 * placed across from the inset and the view's width; checkboxes, pills, bullets, emoji and images
 * follow the text's own left edge. Nothing is stored between calls. emojiRect takes its size as
 * given, so the limits of emojiSize hold only when its result is passed on.
 */
#include "MirelNotes/Renderer/Preview/PreviewDecorationStyle.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <algorithm>
#include <cmath>

namespace PreviewDecorationStyle {

double calloutFillAlpha(const QString& calloutType)
{
    return calloutType.isEmpty() ? 0.06 : 0.08;
}

QRectF bandRect(const QRectF& run, double inset, double boundsWidth)
{
    // A view narrower than its two insets gives an empty band, not one of negative width.
    return QRectF(inset, run.top(), std::max(boundsWidth - 2 * inset, 0.0), run.height());
}

QRectF calloutBarRect(const QRectF& run, double inset)
{
    return QRectF(inset + 2, run.top(), 3, run.height());
}

QRectF inlineCodePill(const QRectF& segment, double capHeight)
{
    const double h = std::ceil(capHeight + 4);
    // The pill's middle lies 3.5 below the segment's. For a cap height of 9.2, h is 14; around a
    // middle of 20 the pill runs from 15 to 32.
    return QRectF(segment.left() - 2, segment.center().y() - h / 2 + 2, segment.width() + 4, h + 3);
}

std::pair<QPointF, QPointF> ruleLine(const QRectF& run, double inset, double boundsWidth)
{
    const double y = run.center().y();
    const double left = inset + 8;
    // In a column too narrow for a rule both ends meet at left, so the line never runs backwards.
    return {QPointF(left, y), QPointF(std::max(boundsWidth - inset - 8, left), y)};
}

QRectF checkboxBox(const QRectF& segment)
{
    // Centred, then lowered by 3: in a segment 21 high the box starts 6 below the top.
    return QRectF(segment.left() + 1, segment.top() + (segment.height() - 15) / 2 + 3, 15, 15);
}

int checkboxState(int value)
{
    return value == 1 || value == 2 ? value : 0;
}

QColor checkboxAccent(std::optional<qint64> accentGroup, const QPalette& palette)
{
    if (!accentGroup)
        return palette.color(QPalette::Highlight);
    const auto& colors = AppPreferences::tabGroupColors();
    // Clamped while still signed: a negative group takes the first colour, where a cast to size_t
    // would make it a huge index. The table must hold at least one colour.
    const qint64 index = std::clamp<qint64>(*accentGroup, 0, qint64(colors.size()) - 1);
    QColor accent = QtStyleConversion::toQColor(colors[size_t(index)].normal);
    accent.setAlphaF(1);
    return accent;
}

QColor checkboxColor(CheckboxColorMode mode, const QColor& accent, const QColor& foreground)
{
    return mode == CheckboxColorMode::accent ? accent : foreground;
}

QPointF bulletOrigin(const QRectF& segment, double bulletHeight)
{
    return QPointF(segment.left(), segment.top() + (segment.height() - bulletHeight) / 2);
}

QRectF calloutIconRect(const QRectF& run, double inset)
{
    return QRectF(inset + 8, run.top() + 4, 14, 14);
}

QPointF languageLabelOrigin(const QRectF& run, double inset, double boundsWidth, double labelWidth)
{
    return QPointF(boundsWidth - inset - labelWidth - 8, run.top() + 4);
}

double emojiSize(double requested, const QRectF& segment)
{
    // std::clamp passes NaN through, so a size that is not finite becomes the segment's height
    // first.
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
    // An 800 by 400 image in a view 640 wide with inset 12 gets maxWidth 600, scale 0.75 and a
    // size of 600 by 300. A negative maxWidth gives scale 0, and the inner max avoids dividing by
    // a zero width.
    const double scale = std::clamp(target / std::max(natural.width(), 1.0), 0.0, 1.0);
    return QRectF(run.left(), run.top() + 2, natural.width() * scale, natural.height() * scale);
}

QRectF brokenMarkRect(const QRectF& run)
{
    return QRectF(run.left() + 2, run.top() + 2, 16, 16);
}

std::optional<double> eyeDiameter(const QRectF& image)
{
    // An image 100 by 60 gets 22.8; one 40 high would get 15.2 and so has none.
    const double size = std::min(0.38 * std::min(image.width(), image.height()), 44.0);
    if (size < 16)
        return std::nullopt;
    return size;
}

} // namespace PreviewDecorationStyle
