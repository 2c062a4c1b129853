/*
 * Works out a row's change badge, or that it has none, from the row's flags and the secondary
 * colour. The delegate calls of() once to measure and again to paint, so the result must depend on
 * its arguments alone.
 */
#include "NavigatorRowBadge.h"

#include "NavigatorRow.h"

namespace {

// The colour at `opacity` of its own opacity.
QColor navigatorBadgeFaded(QColor colour, double opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

} // namespace

std::optional<NavigatorRowBadge> NavigatorRowBadge::of(const NavigatorRow& row, const QColor& secondary)
{
    if (!row.isTracked || !row.fileExists)
        return std::nullopt;
    // A note that has a count does not spin, even while a scan runs.
    const bool counting = !row.diffCount && row.diffScanActive;
    // Nothing to tell: no changed line, or no count and none coming.
    if (!row.isNew && !counting && row.diffCount.value_or(0) <= 0)
        return std::nullopt;
    NavigatorRowBadge badge;
    badge.highlighted = row.isChanged || row.isNew;
    // New wins over a count: a new note with 5 changed lines reads "new", not "±5", and shows no
    // spinner.
    if (row.isNew)
        badge.label = QStringLiteral("new");
    else if (row.diffCount)
        badge.label = QStringLiteral("±") + QString::number(*row.diffCount);
    else
        badge.label = QStringLiteral("±");
    badge.spinner = !row.isNew && counting;
    const QColor white(Qt::white);
    if (row.isSelected) {
        badge.fill = badge.highlighted ? white : navigatorBadgeFaded(white, 0.15);
        badge.text = badge.highlighted ? row.accentColor : navigatorBadgeFaded(white, 0.7);
    } else {
        badge.fill = badge.highlighted ? row.accentColor : navigatorBadgeFaded(secondary, 0.15);
        badge.text = badge.highlighted ? white : secondary;
    }
    return badge;
}
