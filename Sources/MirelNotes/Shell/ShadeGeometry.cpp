/*
 * Derives window frames from a screen layout and three stored numbers, none of which it changes.
 * Width and x are settled first, their centre then picks the screen, and that screen gives the top
 * line and the reveal height; the effective width and x must therefore not depend on
 * screenForShade(). The optionals are empty only when the layout has no screens, so methods check
 * that once and then dereference each other's results.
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
constexpr double revealLimitShare = 0.9;
constexpr double singleTabWidth = 48;
constexpr double singleTabHeight = 18;
constexpr double awningHeight = 18;
constexpr double awningWithTabHeight = 36;
constexpr qint64 maxVisibleGroups = 20;

// For the width and the reveal height, 0 then reads as not chosen.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// Keeps an extent the window system accepts: finite, at least 1, not absurd.
double windowExtent(double value)
{
    // std::clamp would pass NaN through, hence the test before it. Infinity also ends as 1, not as
    // maxExtent.
    return std::isfinite(value) ? std::clamp(value, 1.0, ShadeGeometry::maxExtent) : 1.0;
}

} // namespace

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
    // A primary index outside the list falls back to the first screen.
    return m_layout.screens.value(index >= 0 && index < m_layout.screens.size() ? index : 0);
}

std::optional<double> ShadeGeometry::defaultShadeWidth() const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    // A screen 1920 wide gives min(1800, 900) = 900; one 800 wide gives 680.
    return windowExtent(std::min(screen->frame.width() - defaultWidthMargin, defaultWidthLimit));
}

std::optional<double> ShadeGeometry::defaultShadeX() const
{
    const std::optional<ScreenArea> screen = referenceScreen();
    if (!screen)
        return std::nullopt;
    // On a screen from 0 to 1920 this is 1920 - 900 - 80 = 940.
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
    // An x of 0 is a valid left edge, so x itself cannot tell whether a place was chosen.
    return m_width > 0 ? m_x : defaultShadeX();
}

std::optional<ScreenArea> ShadeGeometry::screenForShade() const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    const double centre = *effectiveX() + *effectiveWidth() / 2;
    for (const ScreenArea& screen : m_layout.screens) {
        // With screens at 0 to 1920 and 1920 to 3840, a centre of 1920 belongs to the second
        // alone. Height plays no part, so of two stacked screens the first in the list wins.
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
    return m_revealHeight > 0 ? m_revealHeight : defaultRevealShare * screen->frame.height();
}

std::optional<QRectF> ShadeGeometry::openFrame(double revealHeight) const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    // A reveal height of 600 gives 618; a non-finite one leaves just the strip, 18.
    const double height = windowExtent(finiteOrZero(revealHeight) + bottomStrip);
    return QRectF(*effectiveX(), *topLine(), *effectiveWidth(), height);
}

std::optional<QRectF> ShadeGeometry::closedFrame() const
{
    if (m_layout.isEmpty())
        return std::nullopt;
    return QRectF(*effectiveX(), *topLine(), *effectiveWidth(), 0);
}

PullTabSize ShadeGeometry::pullTabSize(const PullTabSettings& settings)
{
    if (!settings.awningPullTab)
        return {QSizeF(singleTabWidth, singleTabHeight), false};
    const bool withTab = settings.awningStyle == AwningStyle::stripesWithPullTab
        || settings.awningStyle == AwningStyle::stripesWithPullTabAlt;
    // Bounding the count first keeps the product sensible: 25 groups at width 30 become 20 groups,
    // 600 wide, and are reported as clamped.
    const qint64 groups = std::clamp<qint64>(settings.tabGroupVisibleCount, 1, maxVisibleGroups);
    const double width = settings.awningTabWidth * double(groups);
    const double safeWidth = windowExtent(width);
    // A NaN width differs from the 1 that replaced it, so it is reported too.
    const bool clamped = groups != settings.tabGroupVisibleCount || safeWidth != width;
    return {QSizeF(safeWidth, withTab ? awningWithTabHeight : awningHeight), clamped};
}

std::optional<double> ShadeGeometry::pullTabX(double tabWidth) const
{
    if (m_layout.isEmpty())
        return std::nullopt;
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
    // A width that was not chosen stays 0, so the default keeps following the screen.
    if (result.width > 0) {
        // The width comes first because the limit on x uses it. On a single screen from 0 to 1920,
        // x 1500 and width 2000 become width 1880 and x 40. The left edge is applied last and
        // wins.
        result.width = std::min(result.width, frame.width() - screenWidthMargin);
        result.x = std::min(result.x, frame.x() + frame.width() - result.width);
        result.x = std::max(result.x, frame.x());
    }
    // On a screen 1000 high, an open shade without a chosen height gets 620, and a stored 1500
    // becomes 900. A closed one keeps its stored height.
    if (open)
        result.revealHeight = std::min(*openingRevealHeight(), revealLimitShare * frame.height());
    return result;
}
