#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QList>

class AppPreferences;

// Bindings the Editor tab builds over its settings, for controls that show a
// setting in another form than it is stored.
namespace EditorBindings {

// A size stored as a double, stepped in whole points: it reads truncated
// (13.5 reads 13), and a step moves the stored value by the step's
// difference (13.5 steps up to 14.5), kept within minimum..maximum. A value
// that is not finite reads 0 and is replaced by the step's value.
ValueBinding<qint64> wholePoints(ValueBinding<double> size, qint64 minimum, qint64 maximum);

// A ratio stored as a double, stepped in hundredths: 1.1 reads 110 and 115
// stores 1.15. Values too large to count read as the nearest count.
ValueBinding<qint64> hundredths(ValueBinding<double> ratio);

// True while every one of the settings is; writing stores the value into
// each, in order, one store each.
ValueBinding<bool> allOf(QList<ValueBinding<bool>> settings);

// The four kinds of line that Return continues, in the order "All" writes them.
QList<ValueBinding<bool>> autoContinueSettings(AppPreferences& prefs);

} // namespace EditorBindings
