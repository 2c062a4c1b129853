#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QList>

#include <optional>

// The awning's geometry as plain numbers: which groups it shows, which tab
// lies under a point, how high each part is in each form, and how its colours
// and opacities follow the hover and the form. Sizes are logical pixels.
namespace AwningLayout {

inline constexpr double fullH = 18;
inline constexpr double compactH = 6;
inline constexpr double stripFullH = 18;
inline constexpr double stripCompactH = 2;
inline constexpr double shadowOpacity = 0.35;

// How many tabs the awning is wide: the visible count, at least one.
int groupCount(qint64 visibleCount);
// The groups in display order: the first n entries of the order (fewer when it is shorter).
QList<qint64> visibleOrder(qint64 visibleCount, const QList<qint64>& order);
// The entry under x: x ÷ tabWidth truncated and clamped to 0 … count − 1.
// None when the width is not a positive finite number, x is not finite or
// there are no entries.
std::optional<int> tabIndex(double x, double tabWidth, int count);
// The group under x among the first n entries of the order; none when the
// entry does not exist.
std::optional<qint64> groupAt(double x, double tabWidth, qint64 visibleCount, const QList<qint64>& order);

// The heights of one style's parts in both forms.
struct Metrics {
    double rowFull = fullH;
    double rowCompact = compactH;
    bool strip = false; // a pull-tab strip below the row
    bool band = false;  // a pull-tab band behind the row
    double bandFull = 0;
    double bandCompact = 0;
    // Whether the row changes to its hover colour while compact too.
    bool hoverWhileCompact = true;
    // The row's shadow while expanded (none in any form when 0).
    double rowShadow = shadowOpacity;
    bool dimsInactive = false;
};
Metrics metrics(AwningStyle style);

// The opacity setting, clamped to 0 … 1 (0 when not a number).
double inactiveOpacity(double setting);
// A tab's opacity: inactive groups of the alternative styles fade while compact.
double tabOpacity(const Metrics& metrics, bool compact, bool active, double inactiveSetting);
// Whether the tabs show their hover colour.
bool showsHover(const Metrics& metrics, bool hovering, bool compact);

} // namespace AwningLayout
