/*
 * Decides which pieces of the shade show, whether a plug-in page replaces the editor, and what
 * shape the body has. The functions keep no state and depend on their arguments alone, plus what
 * the plug-in pages report. bodyRect is the base of the geometry: outline, border and visible
 * region all derive from it, so a change to the strip moves them together.
 */
#include "ShadeLayoutRules.h"

#include "PluginPages.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"

#include <QPolygon>

#include <algorithm>

namespace ShadeLayoutRules {

ShadePresence presence(const ShadeLayoutInput& input)
{
    // divider and buildInfo keep their default of true, as no input affects them.
    ShadePresence result;
    result.toolbar = !input.isMinimized;
    result.tabBar = input.tabCount >= 2;
    result.sidebar = input.sidebarVisible && !input.isMinimized;
    // Covers the minimized case in which the tab bar is absent; from two tabs on, the bar stays
    // even while minimized.
    result.restoreControl = input.isMinimized && input.tabCount <= 1;
    result.pullTab = !input.isWindowMode;
    result.bottomRadius = input.isWindowMode ? 0 : bodyRadius;
    result.bottomStrip = input.isWindowMode ? 0 : stripHeight;
    result.border = input.chromeBorderWidth > 0;
    result.keyboardShortcuts = input.showKeyboardShortcuts;
    result.themePicker = input.showThemePicker;
    result.altTabSwitcher = input.showAltTabSwitcher;
    return result;
}

std::optional<QString> pluginPane(const std::optional<QUrl>& selected, const PluginPages* pages)
{
    if (!selected || !TabAddress::isPluginTab(*selected))
        return std::nullopt;
    const std::optional<QString> id = TabAddress::pluginID(*selected);
    if (!id || !pages)
        return std::nullopt;
    // Composed and decomposed spellings of one identifier, such as é as one or two code points,
    // become equal here. The caller gets the normalized form as well.
    const QString normalized = id->normalized(QString::NormalizationForm_C);
    if (!pages->isInstalled(normalized))
        return std::nullopt;
    return normalized;
}

QRectF bodyRect(const QSizeF& size, bool windowMode)
{
    const double strip = windowMode ? 0 : stripHeight;
    return QRectF(0, 0, std::max(0.0, size.width()), std::max(0.0, size.height() - strip));
}

namespace {

// Square top corners, bottom corners of `radius` (shrunk to fit a small rect).
QPainterPath squareTopRounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    // Two corners share the width but only one takes up the height, so a body 16 wide and 40 high
    // gets radius 8.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height()}));
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - r);
    // Qt counts angles anticlockwise from three o'clock, so -90 continues the clockwise outline
    // from the right side to the bottom.
    path.arcTo(QRectF(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(rect.left() + r, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath bodyOutline(const QSizeF& size, bool windowMode)
{
    return squareTopRounded(bodyRect(size, windowMode), windowMode ? 0 : bodyRadius);
}

std::optional<double> borderWidth(double width, const QSizeF& size, bool windowMode)
{
    if (!(width > 0))
        return std::nullopt;
    const QRectF body = bodyRect(size, windowMode);
    const double limit = std::min(body.width(), body.height()) / 2;
    // A window no taller than the strip has a body of height 0 and so no border.
    if (!(limit > 0))
        return std::nullopt;
    return std::min(width, limit);
}

std::optional<QPainterPath> borderPath(double width, const QSizeF& size, bool windowMode)
{
    const std::optional<double> stroke = borderWidth(width, size, windowMode);
    if (!stroke)
        return std::nullopt;
    const double half = *stroke / 2;
    const QRectF inset = bodyRect(size, windowMode).adjusted(half, half, -half, -half);
    // The radius shrinks with the inset so that the stroke's outer edge follows the body's curve:
    // a stroke of 4 is inset by 2 and drawn with radius 10.
    return squareTopRounded(inset, std::max(0.0, (windowMode ? 0 : bodyRadius) - half));
}

QRegion visibleRegion(const QSize& size, bool windowMode, const QRect& pullTab)
{
    // The curves become line segments and then whole-pixel points, because a region holds only
    // integer coordinates.
    const QPolygon polygon = bodyOutline(QSizeF(size), windowMode).toFillPolygon().toPolygon();
    QRegion region(polygon);
    if (!windowMode && !pullTab.isEmpty())
        region += pullTab;
    return region;
}

} // namespace ShadeLayoutRules
