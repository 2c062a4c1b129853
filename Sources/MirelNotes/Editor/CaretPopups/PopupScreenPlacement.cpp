/*
 * Picks a screen for a pop-up and clamps its frame to it by rectangle arithmetic. Only
 * currentScreens asks the system; its primary-first order lets screenFrame fall back to the first
 * entry.
 */
#include "PopupScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace PopupScreenPlacement {

QRectF screenFrame(const QRectF& anchor, const QList<QRectF>& screens)
{
    if (screens.isEmpty())
        return fallbackScreen;
    const QPointF centre = anchor.center();
    // Right and bottom edges are excluded, so with screens at 0–1440 and 1440–2880 a centre at x =
    // 1440 belongs to the second alone.
    const auto holding = std::find_if(screens.cbegin(), screens.cend(), [&centre](const QRectF& screen) {
        return centre.x() >= screen.left() && centre.x() < screen.right() && centre.y() >= screen.top()
            && centre.y() < screen.bottom();
    });
    return holding != screens.cend() ? *holding : screens.first();
}

QRectF keptOnScreen(const QRectF& frame, const QRectF& screen)
{
    // A 280-wide frame at 1300 on a 0–1440 screen moves to 1160.
    const double x = std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width()));
    const double y = std::max(screen.top(), std::min(frame.top(), screen.bottom() - frame.height()));
    return {x, y, frame.width(), frame.height()};
}

QList<QRectF> currentScreens()
{
    QList<QRectF> frames;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        frames.append(primary->geometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            frames.append(screen->geometry());
    }
    return frames;
}

} // namespace PopupScreenPlacement
