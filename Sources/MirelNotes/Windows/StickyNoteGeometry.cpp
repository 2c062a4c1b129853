/*
 * Computes where sticky-note windows go when they are first placed, collapsed, expanded, cascaded
 * or brought back from off screen, and turns frames into text and back. Only
 * StickyScreens::current() asks Qt for the screens; the placement functions work on the value
 * passed in, with y growing downwards. parseFrame accepts whatever numbers the text holds, and
 * usableFrame brings a frame into the range a window can have.
 */
#include "StickyNoteGeometry.h"

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// What a restored frame must share with some screen to count as reachable.
constexpr double reachableSide = 50;
// Where a window goes from a screen's top-left corner when it has no better place.
constexpr double cornerInset = 60;
constexpr double cascadeRestartInset = 40;
constexpr double shadeInset = 40;
constexpr double belowShadeGap = 8;
constexpr double edgeMargin = 20;
// X11 coordinates and sizes are 16-bit.
constexpr double largestLength = 32767;

// Finds the screen with the largest shared area. Starting at 0 with a strict comparison gives null
// for a frame off every screen, and the first screen wins a tie.
const StickyScreen* screenHolding(const StickyScreens& screens, const QRectF& frame)
{
    const StickyScreen* best = nullptr;
    double bestArea = 0;
    for (const StickyScreen& screen : screens.screens) {
        const QRectF common = screen.frame.intersected(frame);
        const double area = common.width() * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    return best;
}

} // namespace

StickyScreens StickyScreens::current()
{
    StickyScreens result;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        result.screens.append({QRectF(screens[i]->geometry()), QRectF(screens[i]->availableGeometry())});
        if (screens[i] == QGuiApplication::primaryScreen())
            result.primary = i;
    }
    return result;
}

const StickyScreen* StickyScreens::primaryScreen() const
{
    if (!primary || *primary < 0 || *primary >= screens.size())
        return nullptr;
    return &screens[*primary];
}

namespace StickyNoteGeometry {

// A given centre wins and the group is then ignored. Otherwise each group step moves the frame
// groupShift right and up from the primary screen's centre; with no primary screen it stays at 0,
// 0.
QRectF initialFrame(const StickyScreens& screens, int groupIndex, std::optional<QPointF> centre, QSizeF size)
{
    QRectF frame(QPointF(0, 0), size);
    if (centre) {
        frame.moveCenter(*centre);
    } else if (const StickyScreen* primary = screens.primaryScreen()) {
        frame.moveCenter(primary->frame.center());
        frame.translate(groupShift * groupIndex, -groupShift * groupIndex);
    }
    return frame;
}

QRectF collapsedFrame(const StickyScreens& screens, const QRectF& frame, bool snapToTop)
{
    double top = frame.top();
    if (snapToTop) {
        const StickyScreen* screen = screenHolding(screens, frame);
        if (!screen)
            screen = screens.primaryScreen();
        if (screen)
            top = screen->available.top();
    }
    return {frame.left(), top, frame.width(), titleBarHeight};
}

// Grows down from the collapsed top, so a note that snapped to the top opens there and not at its
// earlier place.
QRectF expandedFrame(const QRectF& collapsed, double expandedHeight)
{
    return {collapsed.left(), collapsed.top(), collapsed.width(), expandedHeight};
}

QPointF nextCascadeOrigin(const StickyScreens& screens, std::optional<QPointF> lastOrigin, QSizeF size,
                          std::optional<QRectF> shadeFrame)
{
    const StickyScreen* primary = screens.primaryScreen();
    if (lastOrigin) {
        const QPointF candidate = *lastOrigin + cascadeStep;
        if (!primary)
            return candidate;
        const QRectF& v = primary->available;
        // The axes restart separately. With an area of 1920 × 1080 at 0, 0 and a size of 300 ×
        // 200, a candidate at 1700, 500 would end at 2000, so x becomes 40 and y stays 500.
        const double x = candidate.x() + size.width() > v.right() ? v.left() + cascadeRestartInset : candidate.x();
        const double y = candidate.y() + size.height() > v.bottom() ? v.top() + cascadeRestartInset : candidate.y();
        return {x, y};
    }
    if (shadeFrame) {
        const QPointF candidate(shadeFrame->left() + shadeInset, shadeFrame->bottom() + belowShadeGap);
        if (!primary)
            return candidate;
        const QRectF& v = primary->available;
        // In an area 1080 high, a shade ending at 900 proposes y 908; for a height of 200 the
        // limit is 1080 - 20 - 200 = 860, so the note overlaps the shade rather than leave the
        // screen.
        return {std::min(candidate.x(), v.right() - size.width() - edgeMargin),
                std::min(candidate.y(), v.bottom() - edgeMargin - size.height())};
    }
    if (!primary)
        return {100, 400};
    return primary->available.topLeft() + QPointF(cornerInset, cornerInset);
}

QRectF clampedToScreen(const StickyScreens& screens, const QRectF& frame)
{
    // Enough overlap with one screen keeps the frame exactly as it is; parts on several screens
    // are not added up.
    for (const StickyScreen& screen : screens.screens) {
        const QRectF common = screen.available.intersected(frame);
        if (common.width() >= reachableSide && common.height() >= reachableSide)
            return frame;
    }
    const StickyScreen* target = screens.primaryScreen();
    if (!target && !screens.screens.isEmpty())
        target = &screens.screens.first();
    if (!target)
        return frame;
    QRectF moved = frame;
    moved.moveTopLeft(target->available.topLeft() + QPointF(cornerInset, cornerInset));
    return moved;
}

QString frameText(const QRectF& frame)
{
    // The shortest form that reads back as the same double, so saving and loading does not shift a
    // window.
    const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(frame.x()), number(frame.y()), number(frame.width()), number(frame.height()));
}

// Takes the first four numbers and ignores the braces. Missing ones stay 0, and one too large for
// a double becomes 0: "{{10, 20}, {300" gives 10, 20, 300, 0.
QRectF parseFrame(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)"));
    std::array<double, 4> values{};
    qsizetype found = 0;
    for (QRegularExpressionMatchIterator it = number.globalMatch(text); it.hasNext() && found < 4; ++found) {
        const double value = it.next().captured().toDouble();
        values[size_t(found)] = std::isfinite(value) ? value : 0;
    }
    return {values[0], values[1], values[2], values[3]};
}

double usableLength(double value, double fallback)
{
    // Tested before the clamp, which would let NaN through, as its comparisons are false. A finite
    // 0 becomes 1 and 40000 becomes 32767.
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, 1.0, largestLength);
}

QRectF usableFrame(const QRectF& frame)
{
    const auto coordinate = [](double value) { return std::isfinite(value) ? std::clamp(value, -largestLength, largestLength) : 0.0; };
    return {coordinate(frame.x()), coordinate(frame.y()), usableLength(frame.width(), defaultSize.width()),
            usableLength(frame.height(), defaultSize.height())};
}

} // namespace StickyNoteGeometry
