/*
 * Turns the screens and three stored numbers into the shade's frames, its resize zones and the
 * outcome of each drag or key step. The constructor reduces unusable numbers to 0, effectiveX and
 * effectiveWidth fill in defaults, and the centre of that span picks the screen whose top line and
 * height the other methods build on. No method changes the object: steps return new values, and a
 * caller that keeps them needs a new object to compute from them. Apart from edgeAt, an optional
 * result is empty exactly when the layout has no screen, so one test at the top of a method covers
 * the dereferences below it.
 */
#include "ShadeGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double defaultWidthMargin = 120;
constexpr double defaultWidthLimit = 900;
constexpr double defaultRightInset = 80;
constexpr double defaultRevealShare = 0.62;
constexpr double screenWidthMargin = 40;
// Shared by the screen clamp, the pull and the key step, so an open shade meets the same height
// limit by each route.
constexpr double revealLimitShare = 0.9;
constexpr double singleTabWidth = 48;
constexpr double singleTabHeight = 18;
constexpr double awningHeight = 18;
constexpr double awningWithTabHeight = 36;
constexpr qint64 maxVisibleGroups = 20;
// Edge drags: the side bands, the corner zones, the bottom hit band above the
// strip, and the floors a drag cannot pass.
constexpr double edgeBand = 6;
constexpr double cornerZone = 14;
// The two heights below count from the widget's bottom and include the 18 px strip: 32 is the
// strip plus the 14 px corner zone, 24 is the strip plus the 6 px edge band. Change them together
// with those values.
constexpr double cornerTop = 32;
constexpr double bottomBandTop = 24;
constexpr double edgeDragMinWidth = 80;
constexpr double edgeDragMinHeight = 20;
// Key steps and pulls of the shade; the sidebar divider; the titled window.
constexpr double minRevealHeight = 20;
constexpr double minStepWidth = 400;
constexpr double minSidebarWidth = 120;
constexpr double maxSidebarWidth = 400;
constexpr double minWindowHeight = 200;
constexpr double windowModeShare = 0.75;
constexpr double windowModeMaxWidth = 1000;
constexpr double windowModeMaxHeight = 700;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// Keeps an extent the window system accepts: finite, at least 1, not absurd.
double windowExtent(double value)
{
    // The finite test comes first because clamp only compares and cannot sort out a NaN. Infinity
    // also becomes 1, not maxExtent.
    return std::isfinite(value) ? std::clamp(value, 1.0, ShadeGeometry::maxExtent) : 1.0;
}

// Keeps a position the window system accepts.
double windowCoordinate(double value)
{
    return std::clamp(finiteOrZero(value), -ShadeGeometry::maxExtent, ShadeGeometry::maxExtent);
}

// At most the upper limit, then at least the lower one: the lower wins when they cross.
double limitThenFloor(double value, double upper, double lower)
{
    // Chained min and max rather than std::clamp, whose result is undefined when the lower limit
    // exceeds the upper one.
    return std::max(std::min(value, upper), lower);
}

// An x that keeps a width on the frame: at most its right edge less the width,
// then at least its left edge.
double keptOn(const QRectF& frame, double x, double width)
{
    // A width of 500 on a frame from 0 to 300 gives an upper limit of -200 and a lower one of 0,
    // so x is 0: what does not fit hangs over the right edge.
    return limitThenFloor(x, frame.x() + frame.width() - width, frame.x());
}

} // namespace

QRect ShadeGeometry::toPixels(const QRectF& frame)
{
    // Position and size are rounded separately, so a frame keeps its pixel size while it moves by
    // fractions. The right edge can therefore differ by a pixel from its own rounding: x 10.4 and
    // width 20.4 end at 30, not 31.
    return QRect(int(std::lround(frame.x())), int(std::lround(frame.y())), int(std::lround(frame.width())),
                 int(std::lround(frame.height())));
}

// A stored NaN or infinity becomes 0 and so counts as "not chosen" in the methods that test for
// it.
ShadeGeometry::ShadeGeometry(ScreenLayout layout, double storedX, double storedWidth, double storedRevealHeight)
    : m_layout(std::move(layout))
    , m_x(finiteOrZero(storedX))
    , m_width(finiteOrZero(storedWidth))
    , m_revealHeight(finiteOrZero(storedRevealHeight))
{
}

std::optional<ScreenArea> ShadeGeometry::referenceScreen() const
{
    if (m_layout.screens.isEmpty())
        return std::nullopt;
    const qsizetype index = m_layout.primary.value_or(0);
    // A primary index outside the list falls back to the first screen. The list is known to be
    // non-empty here, so value() returns a real screen and not a default one.
    return m_layout.screens.value(index >= 0 && index < m_layout.screens.size() ? index : 0);
}

std::optional<double> ShadeGeometry::defaultShadeWidth() const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    // A screen 1920 wide gives 900, one 800 wide gives 680. The extent check keeps the result at 1
    // or more on a screen narrower than the margin.
    return windowExtent(std::min(screen->frame.width() - defaultWidthMargin, defaultWidthLimit));
}

std::optional<double> ShadeGeometry::defaultShadeX() const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    // With 1920 from x 0 this is 1920 - 900 - 80 = 940; with 800 it is 800 - 680 - 80 = 40.
    return screen->frame.x() + screen->frame.width() - *defaultShadeWidth() - defaultRightInset;
}

std::optional<double> ShadeGeometry::effectiveWidth() const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    return m_width > 0 ? windowExtent(m_width) : defaultShadeWidth();
}

std::optional<double> ShadeGeometry::effectiveX() const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    // The x cannot serve as its own test, because 0 and negative values are real places, such as
    // the left edge or a screen to the left of the primary one.
    return m_width > 0 ? m_x : defaultShadeX();
}

std::optional<ScreenArea> ShadeGeometry::screenForShade() const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    // effectiveX and effectiveWidth use the reference screen at most, never this method; making
    // them depend on the shade's screen would recurse without end.
    const double centre = *effectiveX() + *effectiveWidth() / 2;
    for (const ScreenArea& screen : m_layout.screens) {
        // The half-open test gives a centre on a shared border to one screen: at 1920, between
        // 0–1920 and 1920–3840, the second one wins. Only x is compared, so of screens stacked
        // vertically the first in the list is taken.
        if (screen.frame.x() <= centre && screen.frame.x() + screen.frame.width() > centre)
            return screen;
    }
    return referenceScreen();
}

std::optional<double> ShadeGeometry::topLine() const
{
    const std::optional<ScreenArea> screen = screenForShade();
    return screen ? std::optional<double>(screen->available.y()) : std::nullopt;
}

std::optional<double> ShadeGeometry::openingRevealHeight() const
{
    const std::optional<ScreenArea> screen = screenForShade();
    if (!screen)
        return std::nullopt;
    // A screen 1080 high gives 669.6. A stored height is returned without an upper limit;
    // clampedToScreen and resizedBy apply that.
    return m_revealHeight > 0 ? m_revealHeight : defaultRevealShare * screen->frame.height();
}

std::optional<QRectF> ShadeGeometry::openFrame(double revealHeight) const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    // A reveal height that is not finite counts as 0 and leaves just the strip, 18 high;
    // windowExtent alone would make it 1.
    const double height = windowExtent(finiteOrZero(revealHeight) + bottomStrip);
    return QRectF(*effectiveX(), *topLine(), *effectiveWidth(), height);
}

std::optional<QRectF> ShadeGeometry::closedFrame() const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    // Shares x, top line and width with openFrame, so going from one to the other changes the
    // height alone.
    return QRectF(*effectiveX(), *topLine(), *effectiveWidth(), 0);
}

PullTabSize ShadeGeometry::pullTabSize(const PullTabSettings& settings)
{
    if (!settings.awningPullTab)
        return {QSizeF(singleTabWidth, singleTabHeight), false};
    const bool withTab = settings.awningStyle == AwningStyle::stripesWithPullTab
        || settings.awningStyle == AwningStyle::stripesWithPullTabAlt;
    // At least one group, so a count of 0 or less still gives a tab with a width. A count of 25 at
    // 30 each is cut to 20 groups, 600 wide, and reported as clamped.
    const qint64 groups = std::clamp<qint64>(settings.tabGroupVisibleCount, 1, maxVisibleGroups);
    const double width = settings.awningTabWidth * double(groups);
    const double safeWidth = windowExtent(width);
    // A NaN tab width is reported too, since NaN differs from every number, including the 1 that
    // replaces it.
    const bool clamped = groups != settings.tabGroupVisibleCount || safeWidth != width;
    return {QSizeF(safeWidth, withTab ? awningWithTabHeight : awningHeight), clamped};
}

std::optional<double> ShadeGeometry::pullTabX(double tabWidth) const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    // A shade at 940, 900 wide, puts a 48 wide tab at 940 + 426 = 1366. A tab wider than the shade
    // sticks out equally on both sides.
    return *effectiveX() + (*effectiveWidth() - tabWidth) / 2;
}

std::optional<QRectF> ShadeGeometry::pullTabFrame(QSizeF tabSize) const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    return QRectF(*pullTabX(tabSize.width()), *topLine(), tabSize.width(), tabSize.height());
}

std::optional<ShadeGeometry::Stored> ShadeGeometry::clampedToScreen(bool open) const
{
    const std::optional<ScreenArea> screen = screenForShade();
    if (!screen)
        return std::nullopt;
    const QRectF frame = screen->frame;
    Stored result = stored();
    // Without a stored width, x and width come from the defaults, which follow the layout by
    // themselves, so nothing needs fitting.
    if (result.width > 0) {
        // The width goes first because the limit on x depends on it. On a screen 1280 wide from x
        // 0, a stored x of 600 and width of 1500 become 40 and 1240.
        result.width = std::min(result.width, frame.width() - screenWidthMargin);
        result.x = std::min(result.x, frame.x() + frame.width() - result.width);
        result.x = std::max(result.x, frame.x());
    }
    // For an open shade the result holds a concrete height even when none was stored; for a closed
    // one the stored value passes through, 0 included.
    if (open)
        result.revealHeight = std::min(*openingRevealHeight(), revealLimitShare * frame.height());
    return result;
}

std::optional<ShadeGeometry::Edge> ShadeGeometry::edgeAt(QPointF point, QSizeF size)
{
    const double x = point.x();
    const double y = point.y();
    const double w = size.width();
    const double h = size.height();
    if (y > h - bottomStrip)
        return std::nullopt;
    // The corners must be tested before the sides, whose bands contain them; otherwise a press
    // there would resize the width alone.
    if (x < edgeBand && y > h - cornerTop)
        return Edge::bottomLeft;
    if (x > w - edgeBand && y > h - cornerTop)
        return Edge::bottomRight;
    if (x < edgeBand)
        return Edge::left;
    if (x > w - edgeBand)
        return Edge::right;
    if (y > h - bottomBandTop)
        return Edge::bottom;
    return std::nullopt;
}

QRegion ShadeGeometry::hitRegion(QSize size)
{
    // Whole pixels: rows 0 … h - 18 in the side bands (x < 6, x > w - 6) and
    // rows h - 23 … h - 18 across, as edgeAt decides for integer points.
    const int w = size.width();
    const int h = size.height();
    // edgeAt uses strict comparisons, hence the added ones. A size of 400 x 300 gives rows 0 to
    // 282, a left band of 6 columns, a right band of 5 from x 395, and a bottom band of 6 rows
    // from 277.
    const int rows = std::max(0, h - int(bottomStrip) + 1);
    const int band = int(edgeBand);
    QRegion region;
    region += QRect(0, 0, std::min(band, w), rows);
    region += QRect(std::max(0, w - band + 1), 0, std::min(band - 1, w), rows);
    const int bandTop = std::max(0, h - int(bottomBandTop) + 1);
    region += QRect(0, bandTop, w, std::max(0, rows - bandTop));
    return region;
}

QRectF ShadeGeometry::zone(Edge edge, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // The side zones end where the corner zones begin, and the bottom zone runs between the
    // corners. At 400 x 300 the left zone is 268 high, the corners span y 268 to 282 and the
    // bottom zone y 276 to 282, just above the strip.
    switch (edge) {
    case Edge::left:
        return QRectF(0, 0, edgeBand, h - cornerTop);
    case Edge::right:
        return QRectF(w - edgeBand, 0, edgeBand, h - cornerTop);
    case Edge::bottom:
        return QRectF(cornerZone, h - bottomBandTop, w - 2 * cornerZone, edgeBand);
    case Edge::bottomLeft:
        return QRectF(0, h - cornerTop, cornerZone, cornerZone);
    case Edge::bottomRight:
        return QRectF(w - cornerZone, h - cornerTop, cornerZone, cornerZone);
    }
    return {};
}

QPolygonF ShadeGeometry::gripTriangle(Edge edge, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // A right-angled triangle with 10 px legs, its square corner at the outer bottom, 3 px from
    // the side and 3 px above the strip.
    if (edge == Edge::bottomLeft)
        return QPolygonF({QPointF(3, h - 21), QPointF(13, h - 21), QPointF(3, h - 31)});
    if (edge == Edge::bottomRight)
        return QPolygonF({QPointF(w - 3, h - 21), QPointF(w - 13, h - 21), QPointF(w - 3, h - 31)});
    return {};
}

QRectF ShadeGeometry::edgeDragFrame(Edge edge, const QRectF& start, QPointF travel, bool shift, double topLine)
{
    double x = start.x();
    double y = start.y();
    double width = start.width();
    double height = start.height();
    const double dx = travel.x();
    // Travel counts from the press and is applied to the start frame, so repeated steps do not add
    // up rounding errors. With Shift the opposite edge moves as well, so the width changes by
    // twice the travel.
    const double factor = shift ? 2 : 1;
    if (edge == Edge::left || edge == Edge::bottomLeft) {
        // Dragging left by 50 turns width 900 into 950 and moves x by -50, so the right edge
        // stays; with Shift the width is 1000 and the centre stays. Width and x must change
        // together or not at all.
        if (const double wanted = width - factor * dx; wanted >= edgeDragMinWidth) {
            width = wanted;
            x += dx;
        }
    } else if (edge == Edge::right || edge == Edge::bottomRight) {
        if (const double wanted = width + factor * dx; wanted >= edgeDragMinWidth) {
            width = wanted;
            x -= shift ? dx : 0;
        }
    }
    // The corners pass through both blocks, which is why this is not another else branch.
    if (edge == Edge::bottom || edge == Edge::bottomLeft || edge == Edge::bottomRight) {
        height = std::max(height + travel.y(), edgeDragMinHeight);
        y = topLine;
    }
    return QRectF(windowCoordinate(x), windowCoordinate(y), windowExtent(width), windowExtent(height));
}

std::optional<double> ShadeGeometry::pulledRevealHeight(double startHeight, double deltaY) const
{
    const std::optional<ScreenArea> screen = screenForShade();
    if (!screen)
        return std::nullopt;
    // The strip is not part of this height; pulledFrame adds it, so the floor of 20 becomes a
    // frame 38 high.
    return limitThenFloor(startHeight + deltaY, revealLimitShare * screen->frame.height(), minRevealHeight);
}

std::optional<QRectF> ShadeGeometry::pulledFrame(double revealHeight) const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    const double x = m_x > 0 ? m_x : *defaultShadeX();
    return QRectF(windowCoordinate(x), *topLine(), *effectiveWidth(), windowExtent(revealHeight + bottomStrip));
}

double ShadeGeometry::sidebarDragWidth(double startWidth, double deltaX)
{
    return limitThenFloor(startWidth + deltaX, maxSidebarWidth, minSidebarWidth);
}

double ShadeGeometry::toolbarDragX(double startX, double deltaX)
{
    return windowCoordinate(startX + deltaX);
}

std::optional<double> ShadeGeometry::pullTabDragX(double startX, double deltaX, double tabWidth) const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    // The coordinate check runs first so that a NaN becomes 0 before the limits compare it. A 48
    // wide tab on a screen from 0 to 1920 stops at 1872.
    return keptOn(screen->frame, windowCoordinate(startX + deltaX), tabWidth);
}

std::optional<ShadeGeometry::Stored> ShadeGeometry::centredOnPullTab(double tabX, double tabWidth) const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    const double width = m_width == 0 ? *defaultShadeWidth() : m_width;
    // The inverse of pullTabX: a tab at 1366, 48 wide, over a width of 900 gives x 940. Near a
    // screen edge the limit wins: a tab at 1872 asks for 1446 but gets 1020, and pullTabX then
    // puts the tab at 1446.
    const double x = keptOn(screen->frame, tabX - (width - tabWidth) / 2, width);
    return Stored{x, width, m_revealHeight};
}

std::optional<ShadeGeometry::Stored> ShadeGeometry::resizedBy(double deltaW, double deltaH) const
{
    const std::optional<ScreenArea> screen = screenForShade();
    if (!screen)
        return std::nullopt;
    const double width = std::min(std::max(*effectiveWidth() + deltaW, minStepWidth), maxExtent);
    const double reveal =
        limitThenFloor(*openingRevealHeight() + deltaH, revealLimitShare * screen->frame.height(), minRevealHeight);
    // Half the step goes to each side: x 500 and width 900 grown by 40 become 480 and 940, with
    // the centre still at 950.
    const double x = m_x > 0 ? m_x - deltaW / 2 : *defaultShadeX();
    return Stored{keptOn(screen->frame, windowCoordinate(x), width), width, reveal};
}

QRectF ShadeGeometry::windowResizedBy(const QRectF& frame, double deltaW, double deltaH)
{
    // A frame already below the floor is raised to it even by a small step: 300 plus 20 gives 400.
    const double width = std::min(std::max(frame.width() + deltaW, minStepWidth), maxExtent);
    const double height = std::min(std::max(frame.height() + deltaH, minWindowHeight), maxExtent);
    return QRectF(frame.x(), frame.y(), width, height);
}

std::optional<QRectF> ShadeGeometry::windowModeFrame() const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    const QRectF frame = screen->frame;
    // A 1920 x 1080 screen reaches both limits, 1000 x 700; a 1280 x 720 one gives 960 x 540.
    // Share and centre use the whole frame, panels included.
    const double width = windowExtent(std::min(windowModeShare * frame.width(), windowModeMaxWidth));
    const double height = windowExtent(std::min(windowModeShare * frame.height(), windowModeMaxHeight));
    const QPointF centre = frame.center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

std::optional<QRectF> ShadeGeometry::windowModeExitFrame() const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    // closedFrame is no substitute here: it takes the top line of the shade's own screen, which
    // can be another one.
    return QRectF(*effectiveX(), screen->available.y(), *effectiveWidth(), 0);
}
