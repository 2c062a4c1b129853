#include "NavigatorFrame.h"

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace NavigatorFrame {

QString formatFrame(const QRectF& frame)
{
    return QStringList{FrontMatterValue::doubleText(frame.x()), FrontMatterValue::doubleText(frame.y()),
                       FrontMatterValue::doubleText(frame.width()), FrontMatterValue::doubleText(frame.height())}
        .join(u',');
}

std::optional<QRectF> parseFrame(const QString& text, const QList<QRectF>& availableScreens)
{
    QList<double> numbers;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = part.toDouble(&ok);
        // toDouble also reads "nan" and "inf", which no frame can hold.
        if (ok && std::isfinite(number))
            numbers.append(number);
    }
    if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    const QRectF frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    for (const QRectF& screen : availableScreens) {
        if (screen.intersects(frame))
            return frame;
    }
    return std::nullopt;
}

std::optional<QRectF> defaultFrame(const std::optional<QRectF>& mainAvailable)
{
    if (!mainAvailable)
        return std::nullopt;
    const double height = std::round(0.8 * mainAvailable->height());
    // A screen narrower than the window would leave its left part, the list,
    // out of reach: the window is never wider than the screen's area.
    const double width = std::min(1400.0, mainAvailable->width());
    const QPointF centre = mainAvailable->center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

std::optional<QRectF> restoredFrame(const QString& stored, const QList<QRectF>& availableScreens,
                                    const std::optional<QRectF>& mainAvailable)
{
    if (std::optional<QRectF> frame = parseFrame(stored, availableScreens))
        return frame;
    return defaultFrame(mainAvailable);
}

} // namespace NavigatorFrame
